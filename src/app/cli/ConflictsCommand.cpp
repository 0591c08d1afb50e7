// `vindra conflicts`: every combination two or more items fight over, with all their owners.
#include <nlohmann/json.hpp>

#include <algorithm>

#include "app/cli/ClashText.h"
#include "app/cli/CliContext.h"
#include "platform/text/Text.h"

namespace quarn::app {
namespace {

using shortcut::view::ClashKind;

struct ConflictsOptions {
  std::vector<std::string> kinds;
  std::string element;
  bool json = false;
};

std::vector<ClashKind> ParseKinds(const std::vector<std::string>& names) {
  // The IDE's own are left out unless asked for, so that the clashes with an add-on or the OS stand out.
  if (names.empty()) return {ClashKind::Os, ClashKind::Prefix, ClashKind::Same};
  std::vector<ClashKind> kinds;
  for (const auto& name : names) {
    const auto kind = shortcut::view::ClashKindFromName(platform::text::AsciiLower(name));
    if (!kind) throw CliError("--kind: unknown kind '" + name + "' (use os, prefix, same or ide)", 2);
    kinds.push_back(*kind);
  }
  return kinds;
}

}  // namespace

void AddConflictsCommand(CLI::App& app, CliContext& context) {
  auto options = std::make_shared<ConflictsOptions>();
  auto* command = app.add_subcommand("conflicts", "every combination two or more items hold, with all its owners");
  command->add_option("--kind", options->kinds, "os, prefix, same or ide (repeatable; default os, prefix and same)")
      ->type_name("KIND");
  command->add_option("--element", options->element, "only clashes that involve the element NAME")->type_name("NAME");
  command->add_flag("--json", options->json, "print JSON (see docs/cli.md)");
  command->callback([&context, options] {
    context.readsKeyBindings = false;
    const std::vector<ClashKind> kinds = ParseKinds(options->kinds);
    const auto& analysis =
        context.Keep(std::make_shared<const shortcut::view::ClashAnalysis>(CurrentClashSources(context)));

    int element = -1;
    if (!options->element.empty()) {
      std::string known;
      const auto& sources = analysis.Sources();
      for (int s = 0; s < static_cast<int>(sources.size()); ++s) {
        if (platform::text::SameText(sources[s].name, options->element)) element = s;
        known += (s ? ", " : "") + sources[s].name;
      }
      if (element < 0) throw CliError("--element: no element '" + options->element + "' (known: " + known + ")", 2);
    }

    std::vector<const shortcut::view::Clash*> shown;
    int counts[std::size(shortcut::view::kClashKinds)] = {};
    int ideLeftOut = 0;
    for (const auto& clash : analysis.Clashes()) {
      if (element >= 0 && std::none_of(clash.owners.begin(), clash.owners.end(),
                                       [element](const auto& owner) { return owner.source == element; }))
        continue;
      if (std::find(kinds.begin(), kinds.end(), clash.kind) == kinds.end()) {
        if (clash.kind == ClashKind::Ide) ++ideLeftOut;
        continue;
      }
      shown.push_back(&clash);
      ++counts[static_cast<int>(clash.kind)];
    }

    if (options->json) {
      nlohmann::json clashes = nlohmann::json::array();
      for (const auto* clash : shown) clashes.push_back(ClashJson(analysis, *clash));
      nlohmann::json countsJson = nlohmann::json::object();
      for (ClashKind kind : kinds) countsJson[std::string(ClashKindName(kind))] = counts[static_cast<int>(kind)];
      context.out << nlohmann::json{{"clashes", std::move(clashes)}, {"counts", std::move(countsJson)}}.dump(2) << "\n";
      return;
    }

    TextLayout layout(context.out, TextWidth(context));
    for (const auto* clash : shown) {
      WriteClashText(layout, analysis, *clash);
      layout.Blank();
    }
    std::string summary = std::to_string(shown.size()) + (shown.size() == 1 ? " clash" : " clashes");
    std::string parts;
    for (ClashKind kind : kinds)
      parts += (parts.empty() ? "" : ", ") + std::to_string(counts[static_cast<int>(kind)]) + " " +
               std::string(ClashKindName(kind));
    summary += " (" + parts + ")";
    if (ideLeftOut > 0) summary += "; " + std::to_string(ideLeftOut) + " of the IDE's own not shown (--kind ide)";
    layout.Paragraph(summary, 0);
  });
}

}  // namespace quarn::app
