#pragma once
// What the clash commands share: the environment's items as clash sources, and combinations and clashes as
// text and JSON.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "app/cli/CliContext.h"
#include "app/cli/TextLayout.h"
#include "view/ClashAnalysis.h"

namespace quarn::app {

// The usable elements of the current environment, in the order `vindra list` shows them.
std::vector<shortcut::view::ClashSource> CurrentClashSources(CliContext& context);

// "Ctrl+K" or "Ctrl+K, B".
std::string CombinationText(platform::TShortCut primary, platform::TShortCut secondary);

// {"shortcut", "shortcutText"} and, for a two-key combination, {"secondary", "secondaryText"}.
nlohmann::json CombinationJson(platform::TShortCut primary, platform::TShortCut secondary);

// A clash with its kind, combination and every owner.
nlohmann::json ClashJson(const shortcut::view::ClashAnalysis& analysis, const shortcut::view::Clash& clash);

// The combination and kind on one line, then one owner to a line (element, its keys where they differ from
// the combination, details), its description below.
void WriteClashText(TextLayout& layout, const shortcut::view::ClashAnalysis& analysis,
                    const shortcut::view::Clash& clash);

// The width plain text is laid out to: the terminal's when narrower, else 80 columns.
inline int TextWidth(const CliContext& context) {
  return context.terminalWidth > 0 && context.terminalWidth < 80 ? context.terminalWidth : 80;
}

}  // namespace quarn::app
