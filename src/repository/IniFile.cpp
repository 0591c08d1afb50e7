#include "repository/IniFile.h"

#include <stdexcept>

#include "platform/text/Text.h"
#include "repository/FileBytes.h"

namespace quarn::shortcut::repository {

TIniFileRepository::TIniFileRepository(std::shared_ptr<platform::Environment> environment)
    : environment_(std::move(environment)) {}

void TIniFileRepository::OpenFile(const std::string& AFileName) {
  if (platform::text::SameText(AFileName, fileName_)) return;
  fileName_ = AFileName;
  const auto load = [&] {
    // A file that cannot be read (or is beyond the reader's 2 GiB) is an empty INI file, not an error.
    auto ini = std::make_shared<platform::ini::IniFile>();
    auto bytes = ReadFileBytes(environment_.get(), AFileName);
    if (!bytes) return ini;
    try {
      ini->Load(std::move(*bytes));
    } catch (const std::length_error&) {
      ini->Clear();
    }
    return ini;
  };
  // Read once per scan, however many readers open it.
  const auto scan = platform::CurrentScan(environment_.get());
  FMemIniFile = scan ? scan->Get<const platform::ini::IniFile>(AFileName, load) : load();
}

bool TIniFileRepository::Exists(const std::string& ASection, const std::string& AIdent) {
  return FMemIniFile && FMemIniFile->Exists(ASection, AIdent);
}

std::string TIniFileRepository::ReadString(const std::string& ASection, const std::string& AIdent,
                                           const std::string& ADefault) {
  if (!FMemIniFile) return ADefault;
  return FMemIniFile->ReadString(ASection, AIdent, ADefault);
}

}  // namespace quarn::shortcut::repository
