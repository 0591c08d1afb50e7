// `vindra fileinfo FILE`: a file's version resource as the program reads it.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>

#include "app/cli/CliContext.h"
#include "app/cli/JsonText.h"
#include "app/cli/TextLayout.h"
#include "factory/Repository.h"
#include "platform/Environment.h"
#include "platform/files/FileSystem.h"
#include "platform/pe/PeReader.h"
#include "repository/FileVersionInformation.h"

namespace quarn::app {
namespace {

namespace repository = shortcut::repository;

// Why the file cannot be opened at all; empty when it can (it may still hold no version resource, which is an
// answer, not an error). A Windows path is resolved through the environment's drives, as the reader does.
std::string OpenFailure(const platform::Environment& environment, const std::string& file) {
  // Without a file system in the environment the path is taken as a host path unchanged. With one,
  // Resolve may return nothing, which the next line reports as an unmapped drive.
  const auto host = environment.files ? environment.files->Resolve(file) : std::optional<std::filesystem::path>(file);
  if (!host) return "no such file (no drive is mapped for it)";
  namespace pe = platform::pe;
  // The source is a temporary, constructed only to ask for its error code. The version resource is
  // read separately, through the factory, once this check has passed.
  switch (pe::FileSource(*host).Error()) {
    case pe::ERROR_SUCCESS: return {};
    case pe::ERROR_FILE_NOT_FOUND:
    case pe::ERROR_PATH_NOT_FOUND: return "no such file";
    case pe::ERROR_FILE_TOO_LARGE: return "too large to be a program file";
    default: return "cannot be opened (not a readable regular file)";
  }
}

}  // namespace

// Two kinds of failure are kept apart. A file that cannot be opened throws and ends the command
// with an error; a file without a readable version resource is a normal result, told by `ok` in
// the JSON and by a sentence in the text.
void AddFileInfoCommand(CLI::App& app, CliContext& context) {
  auto* command =
      app.add_subcommand("fileinfo", "a file's version resource (a Windows path is resolved through the drives)");
  auto file = std::make_shared<std::string>();
  auto json = std::make_shared<bool>(false);
  command->add_option("FILE", *file, "the file")->required();
  command->add_flag("--json", *json, "print JSON (see docs/cli.md)");
  command->callback([&context, file, json] {
    // Both switches are set before Environment() is called, so they are in place when the
    // environment is obtained.
    context.usesIdeHost = false;
    context.readsKeyBindings = false;
    const auto environment = context.Environment();
    // An empty string from OpenFailure means the file could be opened. The test stands before the
    // factory is created, so a bad path is reported without building one.
    if (const std::string failure = OpenFailure(*environment, *file); !failure.empty())
      throw CliError(*file + ": " + failure, 1);
    const auto factory = shortcut::factory::TRepositoryFactory::New(environment);
    const auto info = factory->SystemRepository()->GetVersionInformation(*file);
    const bool ok = !info->HasErrored();
    // Taken before the output form is chosen because both use it. The JSON includes `fixed` even
    // when `ok` is false, whereas the text form returns before reaching these fields.
    const auto fixed = repository::FixedFileInfoFields(info->GetFileVersion());
    if (*json) {
      // Created explicitly as an object, and `fields` below as an array: a default nlohmann value
      // is null, so without this an empty result would print null in place of {} or [].
      nlohmann::json fixedJson = nlohmann::json::object();
      for (const auto& [name, value] : fixed) fixedJson[name] = value;
      nlohmann::json fields = nlohmann::json::array();
      if (ok) {
        for (int i = 0; i < static_cast<int>(info->GetCount()); ++i) {
          std::string kind;
          // Entry 0 of the table is skipped. A field name that matches no entry leaves `kind`
          // empty, so the field is still listed, with its name and value.
          for (std::size_t k = 1; k < repository::kVersionInformationCount; ++k) {
            if (info->GetFieldName(i) == repository::TVersionInformationDetails[k])
              kind = repository::TVersionInformationNames[k];
          }
          fields.push_back({{"kind", kind}, {"name", info->GetFieldName(i)}, {"value", info->GetFieldValue(i)}});
        }
      }
      const nlohmann::json document{
          {"file", *file}, {"ok", ok}, {"fixed", std::move(fixedJson)}, {"fields", std::move(fields)}};
      context.out << JsonText(document, 2) << "\n";
      return;
    }
    context.out << VisibleControls(*file) << "\n";
    if (!ok) {
      context.out << "  no readable version resource\n";
      return;
    }
    const auto record = info->GetFileVersion();
    // Each version is a pair of 32-bit halves, and by the Windows convention each half packs two
    // 16-bit parts: MS 0x00010002 holds 1 and 2. The MS half has to be passed first.
    context.out << "  File version     " << repository::FormatVersion(record.dwFileVersionMS, record.dwFileVersionLS)
                << "\n"
                << "  Product version  "
                << repository::FormatVersion(record.dwProductVersionMS, record.dwProductVersionLS) << "\n";
    for (const auto& [name, value] : fixed) {
      // "0x", eight digits and the terminator take 11 bytes, so 16 is enough for a 32-bit value.
      char hex[16];
      std::snprintf(hex, sizeof hex, "0x%08X", value);
      // Values start 20 characters after the name begins: a name of 12 gets 8 blanks. A name of 20
      // or more gets one blank, and the test also keeps the unsigned subtraction from wrapping.
      context.out << "  " << name << std::string(name.size() < 20 ? 20 - name.size() : 1, ' ') << hex << "\n";
    }
    for (int i = 0; i < static_cast<int>(info->GetCount()); ++i) {
      // A module's version strings are the file's to choose: its controls are shown, not obeyed.
      const std::string name = VisibleControls(info->GetFieldName(i));
      // The padding is computed from the name after VisibleControls, since that is the text
      // printed and it may differ in length from the raw name.
      context.out << "  " << name << std::string(name.size() < 20 ? 20 - name.size() : 1, ' ')
                  << VisibleControls(info->GetFieldValue(i)) << "\n";
    }
  });
}

}  // namespace quarn::app
