// `vindra reg query KEY`: the keys and values the program sees below HKEY_CURRENT_USER.
#include "app/cli/CliContext.h"
#include "app/cli/RegQueryJson.h"
#include "app/cli/TextLayout.h"
#include "platform/WinTypes.h"
#include "platform/registry/RegistryQuery.h"
#include "platform/text/Text.h"

namespace quarn::app {
namespace {

// Accepts "HKEY_CURRENT_USER\..." and "HKCU\..." as well as a path below it.
std::string KeyBelowCurrentUser(std::string key) {
  for (const char* root : {"HKEY_CURRENT_USER", "HKCU"}) {
    const std::size_t n = std::char_traits<char>::length(root);
    if (key.size() >= n && platform::text::SameTextAscii(key.substr(0, n), root) &&
        (key.size() == n || key[n] == '\\')) {
      key = key.substr(n);
      break;
    }
  }
  // Another root in full or in the short form reg.exe takes (HKLM\Software), as HKCU is taken above.
  const std::string topKey = key.substr(0, key.find('\\'));
  bool otherRoot = key.size() >= 5 && platform::text::SameTextAscii(key.substr(0, 5), "HKEY_");
  for (const char* shortRoot : {"HKLM", "HKCR", "HKU", "HKCC"}) {
    otherRoot = otherRoot || platform::text::SameTextAscii(topKey, shortRoot);
  }
  if (otherRoot) throw CliError("reg query: only HKEY_CURRENT_USER is read, not " + key, 2);
  // The store takes a leading "\" or none; the messages name the key one way only.
  const std::size_t first = key.find_first_not_of('\\');
  if (first == std::string::npos) return {};
  return key.substr(first, key.find_last_not_of('\\') - first + 1);
}

}  // namespace

void AddRegCommand(CLI::App& app, CliContext& context) {
  auto* reg = app.add_subcommand("reg", "what the program sees in the registry");
  reg->require_subcommand(1);
  auto* query = reg->add_subcommand("query", "the keys and values below HKEY_CURRENT_USER\\KEY");
  auto key = std::make_shared<std::string>();
  auto recurse = std::make_shared<bool>(false);
  auto json = std::make_shared<bool>(false);
  query->add_option("KEY", *key, "a key below HKEY_CURRENT_USER, e.g. Software\\Embarcadero\\BDS\\20.0")->required();
  query->add_flag("--recurse,-s", *recurse, "every key below it too");
  query->add_flag("--json", *json, "print JSON (see docs/cli.md)");
  query->callback([&context, key, recurse, json] {
    const std::string path = KeyBelowCurrentUser(*key);
    context.usesIdeHost = false;
    context.readsKeyBindings = false;
    const auto environment = context.Environment();
    namespace reg = platform::registry;
    // Keys are printed as the walk reaches them: a large tree is never held whole.
    RegQueryJsonWriter writer(context.out);
    std::string text;
    const bool found = reg::VisitKeys(*environment->registry, path, *recurse, [&](const reg::KeyVisit& k) {
      // Output that cannot be written ends the walk; the command line reports it once, at the end.
      if (*json) {
        writer.Key(k);
        return !context.out.fail();
      }
      text = "HKEY_CURRENT_USER";
      if (!k.path.empty()) text += "\\" + VisibleControls(k.path);
      text += "\n";
      for (const reg::ValueView& v : k.values) {
        text += "    " + (v.name.empty() ? std::string("(Default)") : VisibleControls(v.name)) + "    " +
                reg::TypeName(v.type) + "    " + VisibleControls(reg::FormatValue(v.type, v.data)) + "\n";
      }
      text += "\n";
      context.out << text;
      return !context.out.fail();
    });
    if (!found)
      throw CliError("reg query: HKEY_CURRENT_USER" + (path.empty() ? "" : "\\" + path) + " does not exist", 1);
    if (*json) writer.Finish();
  });
}

}  // namespace quarn::app
