// `vindra list`: the Known Shortcuts view as text or JSON, with options mirroring the view's filter controls.
#include <nlohmann/json.hpp>

#include "app/cli/CliContext.h"
#include "app/cli/KeyText.h"
#include "app/cli/TextLayout.h"
#include "core/ShortCutRepository.h"
#include "factory/Repository.h"
#include "platform/keys/ShortCutText.h"
#include "platform/regex/Regex.h"
#include "view/ClashAnalysis.h"
#include "view/ElementStates.h"
#include "view/KeyOwners.h"
#include "view/KnownShortcutsModel.h"

namespace quarn::app {
namespace {

struct ListOptions {
  std::string primary, secondary, text;
  bool regex = false, caseSensitive = false, conflicts = false, details = false, json = false;
};

// "506 items in 12 elements, 216 in a clash (vindra conflicts).", or with filters "3 of 506 items in 2 of 12
// elements, ..."; the clash count is of the shown items, the IDE's own left out. Says "No item" when nothing is
// shown, so that an empty answer is never an empty screen.
std::string SummaryLine(int shownItems, int allItems, int shownGroups, int allGroups, int shownInAClash,
                        bool filtered) {
  auto count = [](int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); };
  if (allItems == 0) return "No element yielded any item.";
  if (filtered && shownItems == 0) return "No item matches (of " + count(allItems, "item", "items") + ").";
  std::string line = !filtered ? count(allItems, "item", "items") + " in " + count(allGroups, "element", "elements")
                               : std::to_string(shownItems) + " of " + count(allItems, "item", "items") + " in " +
                                     std::to_string(shownGroups) + " of " + count(allGroups, "element", "elements");
  return line + (shownInAClash == 0 ? ", none in a clash."
                                    : ", " + std::to_string(shownInAClash) + " in a clash (vindra conflicts).");
}

}  // namespace

void AddListCommand(CLI::App& app, CliContext& context) {
  auto options = std::make_shared<ListOptions>();
  auto* command = app.add_subcommand("list", "the known shortcuts, one group per element, sorted by name");
  command
      ->add_option("--primary", options->primary, "only items whose primary matches KEY (Ctrl alone, F5, Ctrl+Shift+K)")
      ->type_name("KEY");
  command->add_option("--secondary", options->secondary, "only items whose secondary matches KEY")->type_name("KEY");
  auto* text = command->add_option("--text", options->text, "only items whose details or description contain TEXT")
                   ->type_name("TEXT");
  // Without a text they would change nothing: say so rather than answer as if they applied.
  command->add_flag("--regex", options->regex, "TEXT is a regular expression (multi-line)")->needs(text);
  command->add_flag("--case-sensitive", options->caseSensitive, "TEXT is compared with case")->needs(text);
  command->add_flag("--conflicts", options->conflicts,
                    "only items whose primary and secondary both equal another item's");
  command->add_flag("--details", options->details, "include each element's description");
  command->add_flag("--json", options->json, "print JSON (see docs/cli.md)");
  command->callback([&context, options] {
    context.readsKeyBindings = false;
    shortcut::view::KnownShortcutsFilter filter;
    filter.primary = ParseKeyFilterText(options->primary, "--primary");
    filter.secondary = ParseKeyFilterText(options->secondary, "--secondary");
    filter.text = options->text;
    filter.regularExpression = options->regex;
    filter.caseSensitive = options->caseSensitive;
    filter.conflictsOnly = options->conflicts;

    // One scan for the whole answer: the items and the note on what could not be read come from the same reads,
    // and each file is read once for both.
    const auto factory = shortcut::factory::TRepositoryFactory::New(context.Environment());
    context.Keep(std::make_shared<platform::ScanScope>(factory->OpenScan()));
    auto& model = context.Keep(std::make_shared<shortcut::view::KnownShortcutsModel>(
        shortcut::core::GetShortCutRepository(), platform::keys::ShortCutToText));
    model.RescanShortCutKeys();
    try {
      model.FilterShortCuts(filter);
    } catch (const platform::regex::ERegularExpressionError& e) {
      throw CliError(std::string("--text: ") + e.what(), 2);
    }

    if (options->json) {
      nlohmann::json elements = nlohmann::json::array();
      for (int g = 0; g < model.GroupCount(); ++g) {
        nlohmann::json items = nlohmann::json::array();
        for (int i = 0; i < model.ItemCount(g); ++i) {
          if (!model.IsVisible(g, i)) continue;
          const auto item = model.Item(g, i);
          items.push_back({{"details", item->Details()},
                           {"primary", item->Primary()},
                           {"primaryText", model.CellText(g, i, shortcut::view::Column::Primary)},
                           {"secondary", item->Secondary()},
                           {"secondaryText", model.CellText(g, i, shortcut::view::Column::Secondary)},
                           {"description", item->Description()}});
        }
        elements.push_back({{"name", model.Group(g)->GetName()},
                            {"description", model.Group(g)->GetDescription()},
                            {"items", std::move(items)}});
      }
      context.out << nlohmann::json{{"elements", std::move(elements)}}.dump(2) << "\n";
      return;
    }

    TextLayout layout(context.out, context.terminalWidth);
    const bool filtered = filter.primary || filter.secondary || filter.conflictsOnly || !filter.text.empty();
    int shownItems = 0, allItems = 0, shownGroups = 0, shownInAClash = 0;
    std::vector<shortcut::core::IShortCutListPtr> elements;
    for (int g = 0; g < model.GroupCount(); ++g) elements.push_back(model.Group(g));
    // The analysis' sources are the groups in their order.
    const auto clashMarks =
        shortcut::view::ClashMarks(shortcut::view::ClashAnalysis(shortcut::view::ClashSourcesOf(elements)));
    for (int g = 0; g < model.GroupCount(); ++g) {
      const int visible = model.VisibleItemCount(g);
      shownItems += visible;
      allItems += model.ItemCount(g);
      if (visible == 0 && filtered) continue;
      ++shownGroups;
      layout.Heading(model.Group(g)->GetName() + "  (" + std::to_string(visible) + " of " +
                     std::to_string(model.ItemCount(g)) + ")");
      if (options->details && !model.Group(g)->GetDescription().empty())
        layout.Paragraph(model.Group(g)->GetDescription(), 2);
      for (int i = 0; i < model.ItemCount(g); ++i) {
        if (!model.IsVisible(g, i)) continue;
        if (clashMarks[static_cast<std::size_t>(g)][static_cast<std::size_t>(i)]) ++shownInAClash;
        const auto item = model.Item(g, i);
        layout.Row(model.CellText(g, i, shortcut::view::Column::Primary),
                   model.CellText(g, i, shortcut::view::Column::Secondary), item->Details());
        if (!item->Description().empty()) layout.Paragraph(item->Description(), 38);
      }
      layout.Blank();
    }
    context.out << SummaryLine(shownItems, allItems, shownGroups, model.GroupCount(), shownInAClash, filtered) << "\n";
    // An add-on that is installed but could not be read would otherwise vanish without a word.
    // From the scan's own test of each kind: made and tested again, the kinds would read it all a second time.
    const auto unread =
        shortcut::view::InstalledButUnusable(shortcut::view::ElementStatesOfScan(model.ScannedStates()));
    if (!unread.empty()) {
      std::string names;
      for (const auto& state : unread) names += (names.empty() ? "" : ", ") + state.name;
      layout.Paragraph("Installed but not read: " + names + " (vindra elements says why)", 0);
    }
  });
}

}  // namespace quarn::app
