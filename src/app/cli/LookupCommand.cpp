// `vindra lookup KEY`: the IDE key bindings of one combination, with the modules that handle them.
#include <nlohmann/json.hpp>

#include "app/cli/CliContext.h"
#include "app/cli/KeyText.h"
#include "factory/Repository.h"
#include "view/ModuleDetailsTree.h"
#include "platform/keys/ShortCutText.h"

namespace quarn::app {

namespace {

using shortcut::view::TModuleDetailsNode;
using shortcut::view::TModuleDetailsRow;

std::string Padded(const std::string& label, std::size_t width) {
  return label + std::string(label.size() < width ? width - label.size() : 1, ' ');
}

// A row under a binding, with its own rows below it: "  Module    coreide260.bpl", "    KeyProc   $...".
void PrintRow(std::ostream& out, const TModuleDetailsNode& row) {
  if (row.children.empty()) {
    out << "  " << Padded(row.attribute, 10) << row.value << "\n";
    return;
  }
  out << "  " << row.attribute << "\n";
  const std::size_t width = row.row == TModuleDetailsRow::FileInformation ? 20 : 10;
  for (const auto& field : row.children) out << "    " << Padded(field.attribute, width) << field.value << "\n";
}

std::string ValueOf(const TModuleDetailsNode& node, TModuleDetailsRow row) {
  const TModuleDetailsNode* child = shortcut::view::ChildOf(node, row);
  return child ? child->value : std::string();
}

nlohmann::json BindingsJson(const shortcut::view::TModuleDetailsTree& tree) {
  nlohmann::json bindings = nlohmann::json::array();
  for (const auto& binding : tree.Bindings()) {
    nlohmann::json fields = nlohmann::json::array();
    if (const auto* info = shortcut::view::ChildOf(binding, TModuleDetailsRow::FileInformation))
      for (const auto& field : info->children) fields.push_back({{"name", field.attribute}, {"value", field.value}});
    const TModuleDetailsNode& advance = *shortcut::view::ChildOf(binding, TModuleDetailsRow::Advance);
    bindings.push_back({{"displayText", binding.attribute},
                        {"module", ValueOf(binding, TModuleDetailsRow::Module)},
                        {"path", ValueOf(binding, TModuleDetailsRow::Path)},
                        {"keyProc", ValueOf(advance, TModuleDetailsRow::KeyProc)},
                        {"context", ValueOf(advance, TModuleDetailsRow::Context)},
                        {"next", ValueOf(advance, TModuleDetailsRow::Next)},
                        {"reserved", ValueOf(advance, TModuleDetailsRow::Reserved)},
                        {"fileInformation", std::move(fields)}});
  }
  return bindings;
}

}  // namespace

void AddLookupCommand(CLI::App& app, CliContext& context) {
  auto* command = app.add_subcommand("lookup", "which IDE modules bound a key combination, e.g. lookup Ctrl+K");
  auto key = std::make_shared<std::string>();
  auto json = std::make_shared<bool>(false);
  command->add_option("KEY", *key, "a key combination such as Ctrl+K or Shift+F12")->required();
  command->add_flag("--json", *json, "print JSON (see docs/cli.md)");
  command->callback([&context, key, json] {
    const platform::TShortCut shortcut = ParseKeyText(*key, "lookup");
    const auto factory = shortcut::factory::TRepositoryFactory::New(context.Environment());
    const shortcut::view::TModuleDetailsTree tree(factory->ToolsApiRepository()->GetKeyboardBindingsDetails(shortcut));
    const std::string shortcutText = platform::keys::ShortCutToText(shortcut);
    if (*json) {
      context.out << nlohmann::json{{"shortcut", shortcut}, {"shortcutText", shortcutText}, {"bindings", BindingsJson(tree)}}.dump(2)
                  << "\n";
      return;
    }
    const auto& bindings = tree.Bindings();
    if (bindings.empty()) {
      context.out << shortcutText << ": no IDE key binding\n";
      return;
    }
    context.out << shortcutText << ": " << bindings.size() << (bindings.size() == 1 ? " binding" : " bindings")
                << ", in the keyboard's stack order\n\n";
    for (const auto& binding : bindings) {
      context.out << binding.attribute << "\n";
      for (const auto& row : binding.children) PrintRow(context.out, row);
      context.out << "\n";
    }
  });
}

}  // namespace quarn::app
