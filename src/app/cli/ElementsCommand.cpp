// `vindra elements`: each registered element kind in registration order, and whether it is usable here.
#include <nlohmann/json.hpp>

#include "app/cli/CliContext.h"
#include "app/cli/JsonText.h"
#include "core/ShortCutRepository.h"
#include "factory/Repository.h"

namespace quarn::app {

void AddElementsCommand(CLI::App& app, CliContext& context) {
  auto* command = app.add_subcommand("elements", "list the element kinds and whether each is usable here");
  auto json = std::make_shared<bool>(false);
  command->add_flag("--json", *json, "print JSON (see docs/cli.md)");
  command->callback([&context, json] {
    const auto environment = context.Environment();
    const auto factory = shortcut::factory::TRepositoryFactory::New(environment);
    nlohmann::json elements = nlohmann::json::array();
    for (const auto& elementClass : shortcut::core::GetShortCutRepository()->Classes()) {
      const auto element = elementClass.Create(factory);
      bool usable = false;
      std::string reason;
      try {
        usable = element->IsUseable();
        reason = element->UnusableReason();
      } catch (const std::exception& e) {
        reason = std::string("its settings cannot be read: ") + e.what();
      }
      nlohmann::json entry = {{"class", elementClass.ClassName}, {"name", element->GetName()}, {"usable", usable}};
      if (!usable) entry["reason"] = reason.empty() ? "not present in this IDE" : reason;
      elements.push_back(std::move(entry));
    }
    if (*json) {
      context.out << JsonText(nlohmann::json{{"elements", elements}}, 2) << "\n";
      return;
    }
    if (elements.empty()) {
      context.out << "No element kinds are registered.\n";
      return;
    }
    for (const auto& entry : elements) {
      context.out << (entry["usable"].get<bool>() ? "usable      " : "not usable  ") << entry["name"].get<std::string>()
                  << "  (" << entry["class"].get<std::string>() << ")";
      if (entry.contains("reason")) context.out << ": " << entry["reason"].get<std::string>();
      context.out << "\n";
    }
  });
}

}  // namespace quarn::app
