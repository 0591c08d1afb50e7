// `vindra elements`: each registered element kind in registration order, and whether it is usable here.
#include <nlohmann/json.hpp>

#include "app/cli/CliContext.h"
#include "app/cli/JsonText.h"
#include "app/cli/TextLayout.h"
#include "core/ShortCutRepository.h"
#include "factory/Repository.h"
#include "view/ElementStates.h"

namespace quarn::app {

// CLI11 runs the callback while it parses, after this function has returned, so the two flags live
// in shared pointers that the lambda copies. `context` is captured by reference and has to outlive
// `app`.
void AddElementsCommand(CLI::App& app, CliContext& context) {
  auto* command = app.add_subcommand("elements", "list the element kinds and whether each is usable here");
  auto json = std::make_shared<bool>(false);
  auto verbose = std::make_shared<bool>(false);
  command->add_flag("--json", *json, "print JSON (see docs/cli.md)");
  command->add_flag("--verbose", *verbose, "show each kind's class name too");
  command->callback([&context, json, verbose] {
    // Set before Environment() is called, so the choice is already in place when the environment
    // is obtained.
    context.readsKeyBindings = false;
    const auto environment = context.Environment();
    const auto factory = shortcut::factory::TRepositoryFactory::New(environment);
    const auto states = shortcut::view::ElementStates(*shortcut::core::GetShortCutRepository(), factory);
    if (*json) {
      nlohmann::json elements = nlohmann::json::array();
      for (const auto& state : states) {
        nlohmann::json entry = {{"class", state.className}, {"name", state.name}, {"usable", state.usable}};
        // `reason` is present only for an unusable kind, so a reader of the JSON has to look at
        // `usable` first.
        if (!state.usable) entry["reason"] = state.reason;
        elements.push_back(std::move(entry));
      }
      context.out << JsonText(nlohmann::json{{"elements", elements}}, 2) << "\n";
      return;
    }
    // Only the text form has this sentence; with --json an empty list prints as an empty
    // `elements` array.
    if (states.empty()) {
      context.out << "No element kinds are registered.\n";
      return;
    }
    // On a terminal a long reason wraps under the names, clear of the state column.
    TextLayout layout(context.out, context.terminalWidth);
    for (const auto& state : states) {
      std::string line = state.name;
      if (*verbose) line += "  (" + state.className + ")";
      if (!state.usable) line += ": " + state.reason;
      // Both state labels are padded to 12 characters, the same 12 passed as the hanging indent. A
      // label of another length would put names and wrapped reasons out of line.
      layout.Hanging((state.usable ? "usable      " : "not usable  ") + line, 0, 12);
    }
  });
}

}  // namespace quarn::app
