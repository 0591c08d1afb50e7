// `vindra lookup KEY`: the IDE key bindings of one combination, with the modules that handle them.
#include <nlohmann/json.hpp>

#include "app/cli/CliContext.h"
#include "app/cli/KeyText.h"
#include "factory/Repository.h"
#include "view/KeyBindingText.h"
#include "platform/keys/ShortCutText.h"

namespace quarn::app {

void AddLookupCommand(CLI::App& app, CliContext& context) {
  auto* command = app.add_subcommand("lookup", "which IDE modules bound a key combination, e.g. lookup Ctrl+K");
  auto key = std::make_shared<std::string>();
  auto json = std::make_shared<bool>(false);
  command->add_option("KEY", *key, "a key combination such as Ctrl+K or Shift+F12")->required();
  command->add_flag("--json", *json, "print JSON (see docs/cli.md)");
  command->callback([&context, key, json] {
    const platform::TShortCut shortcut = ParseKeyText(*key, "lookup");
    const auto factory = shortcut::factory::TRepositoryFactory::New(context.Environment());
    const auto details = factory->ToolsApiRepository()->GetKeyboardBindingsDetails(shortcut);
    const std::string shortcutText = platform::keys::ShortCutToText(shortcut);
    if (*json) {
      nlohmann::json bindings = nlohmann::json::array();
      for (const auto& detail : details) {
        const auto rows = quarn::shortcut::view::KeyBindingRows(detail.KeyBindingRec);
        nlohmann::json fields = nlohmann::json::array();
        const auto& info = detail.FileVersionInformation;
        if (info && !info->HasErrored()) {
          for (int i = 0; i < static_cast<int>(info->GetCount()); ++i)
            fields.push_back({{"name", info->GetFieldName(i)}, {"value", info->GetFieldValue(i)}});
        }
        bindings.push_back({{"displayText", detail.GetDisplayText()}, {"module", detail.Module}, {"path", detail.Path},
                            {"keyProc", rows[0].Value}, {"context", rows[1].Value}, {"next", rows[2].Value},
                            {"reserved", rows[3].Value}, {"fileInformation", std::move(fields)}});
      }
      context.out << nlohmann::json{{"shortcut", shortcut}, {"shortcutText", shortcutText}, {"bindings", std::move(bindings)}}.dump(2)
                  << "\n";
      return;
    }
    if (details.empty()) {
      context.out << shortcutText << ": no IDE key binding\n";
      return;
    }
    context.out << shortcutText << ": " << details.size() << (details.size() == 1 ? " binding" : " bindings")
                << ", in the keyboard's stack order\n\n";
    for (const auto& detail : details) {
      context.out << detail.GetDisplayText() << "\n"
                  << "  Module    " << detail.Module << "\n"
                  << "  Path      " << detail.Path << "\n"
                  << "  Advance\n";
      for (const auto& row : quarn::shortcut::view::KeyBindingRows(detail.KeyBindingRec)) {
        const std::string label = row.Attribute;
        context.out << "    " << label << std::string(label.size() < 10 ? 10 - label.size() : 1, ' ') << row.Value << "\n";
      }
      const auto& info = detail.FileVersionInformation;
      if (info && !info->HasErrored() && info->GetCount() > 0) {
        context.out << "  File Information\n";
        for (int i = 0; i < static_cast<int>(info->GetCount()); ++i) {
          const std::string name = info->GetFieldName(i);
          context.out << "    " << name << std::string(name.size() < 20 ? 20 - name.size() : 1, ' ') << info->GetFieldValue(i) << "\n";
        }
      }
      context.out << "\n";
    }
  });
}

}  // namespace quarn::app
