// `vindra reg query KEY`: the keys and values the program sees below HKEY_CURRENT_USER.
#include <nlohmann/json.hpp>

#include "app/cli/CliContext.h"
#include "platform/WinTypes.h"
#include "platform/registry/RegistryQuery.h"
#include "platform/text/Text.h"

namespace quarn::app {
namespace {

// Accepts "HKEY_CURRENT_USER\..." and "HKCU\..." as well as a path below it.
std::string KeyBelowCurrentUser(std::string key) {
  for (const char* root : {"HKEY_CURRENT_USER", "HKCU"}) {
    const std::size_t n = std::char_traits<char>::length(root);
    if (key.size() >= n && platform::text::SameTextAscii(key.substr(0, n), root) && (key.size() == n || key[n] == '\\')) {
      return key.substr(n);
    }
  }
  if (key.rfind("HKEY_", 0) == 0) throw CliError("reg query: only HKEY_CURRENT_USER is read, not " + key, 2);
  return key;
}

nlohmann::json ValueJson(const platform::registry::ValueSnapshot& value) {
  namespace reg = platform::registry;
  nlohmann::json entry = {{"name", value.name},
                          {"type", value.type},
                          {"typeName", reg::TypeName(value.type)},
                          {"data", reg::HexBytes(value.data, "")}};
  switch (value.type) {
    case platform::REG_SZ:
    case platform::REG_EXPAND_SZ:
      entry["text"] = reg::DecodeText(value.data);
      break;
    case platform::REG_MULTI_SZ:
      entry["strings"] = reg::DecodeMultiString(value.data);
      break;
    case platform::REG_DWORD:
      if (value.data.size() == 4) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | value.data[static_cast<std::size_t>(i)];
        entry["integer"] = v;
      }
      break;
    case platform::REG_QWORD:
      if (value.data.size() == 8) {
        std::uint64_t v = 0;
        for (int i = 7; i >= 0; --i) v = (v << 8) | value.data[static_cast<std::size_t>(i)];
        entry["integer"] = v;
      }
      break;
    default:
      break;
  }
  return entry;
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
    const auto environment = context.Environment();
    const auto keys = platform::registry::QueryKeys(*environment->registry, path, *recurse);
    if (keys.empty()) throw CliError("reg query: HKEY_CURRENT_USER\\" + path + " does not exist", 1);
    if (*json) {
      nlohmann::json out = nlohmann::json::array();
      for (const auto& k : keys) {
        nlohmann::json values = nlohmann::json::array();
        for (const auto& v : k.values) values.push_back(ValueJson(v));
        out.push_back({{"path", k.path}, {"values", std::move(values)}});
      }
      context.out << nlohmann::json{{"keys", std::move(out)}}.dump(2) << "\n";
      return;
    }
    for (const auto& k : keys) {
      context.out << "HKEY_CURRENT_USER" << (k.path.empty() ? "" : "\\") << k.path << "\n";
      for (const auto& v : k.values) {
        context.out << "    " << (v.name.empty() ? "(Default)" : v.name) << "    " << platform::registry::TypeName(v.type)
                    << "    " << platform::registry::FormatValue(v) << "\n";
      }
      context.out << "\n";
    }
  });
}

}  // namespace quarn::app
