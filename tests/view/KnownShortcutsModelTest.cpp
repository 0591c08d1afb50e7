/*
 * Drives KnownShortcutsModel over a registry of two fixed elements and checks its sorting,
 * filtering, cell and hint texts, and its conflict table. The fixture fills the registry and then
 * rescans, and each test filters or reads the model from there. Group and item numbers in the
 * checks are positions in the model's view, so "Menu", registered second, is group 0. An item
 * number of -1 means the group's own row.
 */
#include <gtest/gtest.h>

#include "platform/regex/Regex.h"
#include "support/FixedElements.h"
#include "view/KnownShortcutsModel.h"

namespace quarn::shortcut::view {
namespace {

using core::NewShortCut;

using test::FixedElement;
using test::FixedRegistry;

// Modifier bits lie above the key code, so one value can hold both (kCtrl | K is 0x404B) or only
// one of them, which the filter cases rely on.
constexpr TShortCut kCtrl = 0x4000, kShift = 0x2000, kAlt = 0x8000;
constexpr TShortCut F5 = 0x74, K = 0x4B, J = 0x4A;

struct KnownShortcutsModelTest : testing::Test {
  std::shared_ptr<FixedRegistry> registry = std::make_shared<FixedRegistry>();
  // The injected formatter writes the bare number, so expected cells do not depend on key names:
  // kCtrl | K becomes "#16459".
  KnownShortcutsModel model{registry, [](TShortCut s) { return "#" + std::to_string(s); }};

  KnownShortcutsModelTest() {
    // Three items have Ctrl+K as primary, but only "Kill" and "GoTo line" also agree in having no
    // secondary; "Two keys" continues with Ctrl+J.
    registry->elements = {
        std::make_shared<FixedElement>("editor", "lower case sorts last",
                                       std::vector<IShortCutItemPtr>{NewShortCut("GoTo line", kCtrl | K, 0, ""),
                                                                     NewShortCut("Run", F5, 0, "Find it\nFind more")}),
        std::make_shared<FixedElement>(
            "Menu", "see https://example.invalid/menu",
            std::vector<IShortCutItemPtr>{
                NewShortCut("Shift run", kShift | F5, 0, ""), NewShortCut("Ctrl run", kCtrl | F5, 0, ""),
                NewShortCut("Kill", kCtrl | K, 0, "Find at start"), NewShortCut("Two keys", kCtrl | K, kCtrl | J, ""),
                NewShortCut("Alt only", kAlt | kCtrl | kShift | J, 0, "")}),
    };
    // The model was constructed while the registry was still empty, so it sees these elements only
    // after a rescan.
    model.RescanShortCutKeys();
  }

  // Details of the visible items, group by group in view order.
  std::vector<std::string> Visible(const KnownShortcutsFilter& filter) {
    // Each call replaces the previous filter instead of narrowing it further, so one model can
    // serve all the cases in turn.
    model.FilterShortCuts(filter);
    std::vector<std::string> out;
    for (int g = 0; g < model.GroupCount(); ++g)
      for (int i = 0; i < model.ItemCount(g); ++i)
        if (model.IsVisible(g, i)) out.push_back(model.Item(g, i)->Details());
    return out;
  }
};

using NameList = std::vector<std::string>;

// Ordinal order compares character codes: 'M' (0x4D) comes before 'e' (0x65), whereas an order
// that ignores case would put "editor" first.
TEST_F(KnownShortcutsModelTest, GroupsAreSortedOrdinallyUpperCaseFirst) {
  ASSERT_EQ(model.GroupCount(), 2);
  EXPECT_EQ(model.CellText(0, -1, Column::Details), "Menu");
  EXPECT_EQ(model.CellText(1, -1, Column::Details), "editor");
}

TEST_F(KnownShortcutsModelTest, FiltersNarrowAsTheControlsSay) {
  struct Case {
    const char* name;
    KnownShortcutsFilter filter;
    NameList expected;
  };
  // A primary filter of modifiers alone matches when those bits are present, so Ctrl also finds
  // the Ctrl+Shift+Alt item; a key alone ignores modifiers; both together must match exactly. "Two
  // keys" is missing from the conflict cases because its secondary differs.
  const Case cases[] = {
      {"none", {}, {"Shift run", "Ctrl run", "Kill", "Two keys", "Alt only", "GoTo line", "Run"}},
      {"Ctrl alone: any primary holding Ctrl",
       {.primary = kCtrl},
       {"Ctrl run", "Kill", "Two keys", "Alt only", "GoTo line"}},
      {"F5 alone: F5 with any modifiers", {.primary = F5}, {"Shift run", "Ctrl run", "Run"}},
      {"Ctrl+F5 exactly", {.primary = kCtrl | F5}, {"Ctrl run"}},
      {"secondary Ctrl+J exactly", {.secondary = kCtrl | J}, {"Two keys"}},
      {"blank text applies nothing",
       {.text = "   "},
       {"Shift run", "Ctrl run", "Kill", "Two keys", "Alt only", "GoTo line", "Run"}},
      {"goto without case", {.text = "goto"}, {"GoTo line"}},
      {"goto with case", {.text = "goto", .caseSensitive = true}, {}},
      {"text also searches descriptions", {.text = "more"}, {"Run"}},
      {"regex anchored at a line start", {.text = "^Find", .regularExpression = true}, {"Kill", "Run"}},
      {"regex with case", {.text = "^find", .regularExpression = true, .caseSensitive = true}, {}},
      {"conflicts: same primary and secondary", {.conflictsOnly = true}, {"Kill", "GoTo line"}},
      {"conflicts and a key", {.primary = kCtrl | K, .conflictsOnly = true}, {"Kill", "GoTo line"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Visible(c.filter), c.expected) << c.name;
}

TEST_F(KnownShortcutsModelTest, GroupsStayVisibleWhenAllTheirItemsAreFilteredOut) {
  model.FilterShortCuts({.text = "nothing matches this"});
  EXPECT_TRUE(model.IsVisible(0, -1));
  EXPECT_TRUE(model.IsVisible(1, -1));
  EXPECT_EQ(model.VisibleItemCount(0), 0);
}

// An invalid expression raises before the pass, one at its match limit during it (here on the last group's
// item, after the others have been decided): either way the view keeps what it showed.
TEST_F(KnownShortcutsModelTest, AFailingRegularExpressionKeepsThePreviousVisibility) {
  // The second pattern can split forty 'a's among its repetitions in 2^39 ways and never finds the
  // closing # or %, which drives the matcher to its limit. "long" sorts after "editor", so it is
  // decided last.
  registry->elements.push_back(std::make_shared<FixedElement>(
      "long", "", std::vector<IShortCutItemPtr>{NewShortCut(std::string(40, 'a'), F5, 0, "")}));
  model.RescanShortCutKeys();
  ASSERT_EQ(model.CellText(2, -1, Column::Details), "long");
  // Leaves 1, 0 and 0 visible items, a state that neither showing everything nor hiding everything
  // could imitate.
  model.FilterShortCuts({.primary = kCtrl | F5});
  for (const char* pattern : {"(", "(?:\\w+\\s?)+[#%]"}) {
    EXPECT_THROW(model.FilterShortCuts({.text = pattern, .regularExpression = true}),
                 platform::regex::ERegularExpressionError)
        << pattern;
    EXPECT_EQ(model.VisibleItemCount(0), 1) << pattern;
    EXPECT_EQ(model.VisibleItemCount(1), 0) << pattern;
    EXPECT_EQ(model.VisibleItemCount(2), 0) << pattern;
  }
}

TEST_F(KnownShortcutsModelTest, CellsHintsAndDetailsPane) {
  EXPECT_EQ(model.CellText(0, 3, Column::Primary), "#" + std::to_string(kCtrl | K));
  EXPECT_EQ(model.CellText(0, 3, Column::Secondary), "#" + std::to_string(kCtrl | J));
  // A secondary of 0 means no second stroke and gives an empty cell, not "#0".
  EXPECT_EQ(model.CellText(0, 0, Column::Secondary), "");
  EXPECT_EQ(model.CellText(0, -1, Column::Primary), "");
  EXPECT_EQ(model.Hint(0, 2, Column::Description), "Find at start");
  EXPECT_EQ(model.Hint(0, 2, Column::Details), "");
  EXPECT_EQ(model.DetailsText(0, 0), "Shift run");  // empty description: the details
  EXPECT_EQ(model.DetailsText(0, 2), "Find at start");
  EXPECT_EQ(model.DetailsText(0, -1), "see https://example.invalid/menu");
}

TEST_F(KnownShortcutsModelTest, ConflictTableIsBuiltOnceAndSurvivesARescan) {
  // The table does not exist until a filter first asks for conflicts.
  EXPECT_EQ(model.Conflicts(), nullptr);
  model.FilterShortCuts({.conflictsOnly = true});
  const ConflictTable* table = model.Conflicts();
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->Find(kCtrl | K, 0), nullptr);
  EXPECT_EQ(table->Find(kCtrl | K, 0)->size(), 2u);
  // A pair with a single owner is in the table too, so finding an entry does not by itself mean a
  // conflict.
  EXPECT_EQ(table->Find(kCtrl | K, kCtrl | J)->size(), 1u);
  model.RescanShortCutKeys();
  model.FilterShortCuts({.conflictsOnly = true});
  EXPECT_EQ(model.Conflicts(), table);
  // One collection comes from the fixture's rescan and one from the rescan above; filtering
  // collects nothing.
  EXPECT_EQ(registry->collections, 2);
}

}  // namespace
}  // namespace quarn::shortcut::view
