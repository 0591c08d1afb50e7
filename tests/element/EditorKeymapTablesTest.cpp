/*
 * Checks the six editor keymap elements against the tables they are built from. The kKeymaps list
 * holds what is expected of each one; ClassOf finds its registered kind, and Populated creates the
 * element in a fake IDE where that keymap is the active one and fills it. The tests then compare
 * registration data, item counts, the items row by row, and the rows lost when the IDE's Ctrl+Alt
 * keys are off. Selected rows are also checked against literal key values, because the row by row
 * comparison only asks whether a key is there, not which one it is.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "EditorOptionsFixture.h"
#include "core/ShortCutRepository.h"
#include "element/DelphiEditorBase.h"
#include "element/EditorKeymapRegistration.h"

namespace quarn::shortcut::element {
namespace {

using test::EditorOptions;
using test::EditorOptionsIde;

struct Keymap {
  const char* className;
  const char* name;
  const char* speedSetting;
  const char* page;
  std::span<const keymaps::TKeymapRow> rows;
  int items;  // with the IDE's Ctrl+Alt keys on
  // Rows whose first key holds both Ctrl and Alt are left out of this count: Default loses 28 of
  // its 285 rows, Brief none.
  int itemsWithoutCtrlAlt;
  // Counted with the Ctrl+Alt keys on, so over the whole table.
  int withSecondKey;
};

// In registration order.
const Keymap kKeymaps[] = {
    {"TDelphiEditorBriefElement", "Brief", "Borland.Brief", "Brief_Keyboard_Shortcuts", keymaps::BriefTable(), 48, 48,
     2},
    {"TDelphiEditorClassicElement", "Classic", "Borland.Classic", "IDE_Classic_Keyboard_Shortcuts",
     keymaps::ClassicTable(), 75, 69, 5},
    {"TDelphiEditorDefaultElement", "Default", "Borland.Default", "Default_Keyboard_Shortcuts", keymaps::DefaultTable(),
     285, 257, 79},
    {"TDelphiEditorEpsilonElement", "Epsilon", "Borland.Epsilon", "Epsilon_Keyboard_Shortcuts", keymaps::EpsilonTable(),
     60, 56, 24},
    {"TDelphiEditorVisualBasicElement", "Visual Basic", "Borland.VisualBasic", "Visual_Basic_Keyboard_Shortcuts",
     keymaps::VisualBasicTable(), 62, 56, 8},
    {"TDelphiEditorVisualStudioElement", "Visual Studio", "Borland.VisualStudio", "Visual_Studio_Keyboard_Shortcuts",
     keymaps::VisualStudioTable(), 54, 48, 8},
};

// The name must be one of those in kKeymaps, as the search result is dereferenced directly. The
// comparison goes by text, not by pointer, because the parameter is a string_view.
const Keymap& KeymapNamed(std::string_view name) {
  return *std::find_if(std::begin(kKeymaps), std::end(kKeymaps), [&](const Keymap& k) { return k.name == name; });
}

core::TShortCutListClass ClassOf(const Keymap& keymap) {
  // The registry needs no factory here: only its list of kinds is read, and the element gets its
  // IDE later, through Create.
  core::TShortCutRepository registry{nullptr};
  RegisterEditorKeymapElements(registry);
  for (const auto& kind : registry.Classes()) {
    if (kind.ClassName == keymap.className) return kind;
  }
  ADD_FAILURE() << keymap.className << " is not registered";
  return {};
}

// The keymap's element, active and populated in an IDE with Ctrl+Alt keys on or off.
std::shared_ptr<core::TShortCutList> Populated(const Keymap& keymap, bool ctrlAltKeys) {
  // The stored speed setting is the keymap's own, which makes this element the active one. The
  // Ctrl+Alt option is stored as the text True or False, not as a number.
  auto element = ClassOf(keymap).Create(
      EditorOptionsIde(EditorOptions().Speed(keymap.speedSetting).CtrlAlt(ctrlAltKeys ? "True" : "False")));
  EXPECT_TRUE(element->IsUseable()) << keymap.name;
  element->RetrieveShortCuts();
  return element;
}

TEST(EditorKeymaps, RegisteredInPackageOrderWithTheirNamesAndSources) {
  core::TShortCutRepository registry{nullptr};
  RegisterEditorKeymapElements(registry);
  const auto kinds = registry.Classes();
  // Has to stop the test on a mismatch, because the loop uses one index for both lists.
  ASSERT_EQ(kinds.size(), std::size(kKeymaps));
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const auto& keymap = kKeymaps[i];
    EXPECT_EQ(kinds[i].ClassName, keymap.className);
    // No speed setting is stored in this IDE. Name, description and setting belong to the element
    // itself, so they are read without making it active or filling it.
    const auto element = kinds[i].Create(EditorOptionsIde(EditorOptions()));
    EXPECT_EQ(element->GetName(), std::string("Delphi Editor : ") + keymap.name);
    EXPECT_EQ(element->GetDescription(),
              std::string("From: https://docwiki.embarcadero.com/RADStudio/Rio/en/") + keymap.page);
    // GetSpeedSetting is reached through the editor base class, hence the cast from the pointer
    // that Create returns.
    EXPECT_EQ(std::dynamic_pointer_cast<TDelphiEditorBaseElement>(element)->GetSpeedSetting(), keymap.speedSetting);
  }
}

TEST(EditorKeymaps, ItemCountsWithAndWithoutCtrlAltKeys) {
  for (const auto& keymap : kKeymaps) {
    const auto all = Populated(keymap, true);
    EXPECT_EQ(all->Count(), keymap.items) << keymap.name;
    // With the keys on, the item count and the table size must be the same number, so no row may
    // be dropped or merged on the way.
    EXPECT_EQ(static_cast<int>(keymap.rows.size()), keymap.items) << keymap.name;
    int withSecondKey = 0;
    for (int i = 0; i < all->Count(); ++i) withSecondKey += all->GetShortCut(i)->Secondary() != 0;
    EXPECT_EQ(withSecondKey, keymap.withSecondKey) << keymap.name;
    EXPECT_EQ(Populated(keymap, false)->Count(), keymap.itemsWithoutCtrlAlt) << keymap.name;
  }
}

// Every row becomes an item, in table order, with its texts untouched.
TEST(EditorKeymaps, ItemsFollowTheTableRowForRow) {
  for (const auto& keymap : kKeymaps) {
    const auto element = Populated(keymap, true);
    ASSERT_EQ(element->Count(), static_cast<int>(keymap.rows.size())) << keymap.name;
    for (int i = 0; i < element->Count(); ++i) {
      const auto& row = keymap.rows[static_cast<std::size_t>(i)];
      const auto item = element->GetShortCut(i);
      EXPECT_EQ(item->Details(), row.Details) << keymap.name << " row " << i + 1;
      EXPECT_EQ(item->Description(), row.Description) << keymap.name << " row " << i + 1;
      // A zero would mean that the table's key text was not turned into a key. The next check does
      // the same for second keys in both directions: a text must give a key, and no text must give
      // 0.
      EXPECT_NE(item->Primary(), 0) << keymap.name << " row " << i + 1;
      EXPECT_EQ(item->Secondary() != 0, !row.Secondary.empty()) << keymap.name << " row " << i + 1;
    }
  }
}

// The rows left out are exactly those the tables write as Ctrl+Alt or Ctrl+Shift+Alt.
TEST(EditorKeymaps, WithoutCtrlAltKeysExactlyTheCtrlAltRowsGo) {
  // The expected rows are picked by how the table writes the first key, while the element's items
  // are checked by their key bits, so the two ways of telling a Ctrl+Alt row confirm each other.
  for (const auto& keymap : kKeymaps) {
    std::vector<std::string> expected, kept;
    for (const auto& row : keymap.rows) {
      if (!row.Primary.starts_with("Ctrl+Alt+") && !row.Primary.starts_with("Ctrl+Shift+Alt+")) {
        expected.push_back(std::string(row.Primary) + " " + std::string(row.Details));
      }
    }
    const auto element = Populated(keymap, false);
    for (int i = 0; i < element->Count(); ++i) {
      const auto item = element->GetShortCut(i);
      // 0xC000 is Ctrl (0x4000) and Alt (0x8000) together, and both bits must be set to match.
      // Alt+[ (0x80DB) gives 0x8000 and may stay; 0xE023 also holds Shift, still gives 0xC000 and
      // must be gone.
      EXPECT_NE(item->Primary() & 0xC000, 0xC000) << keymap.name;
    }
    // Pair the kept items with the table rows in order, to name the keys in a failure.
    std::size_t r = 0;
    // The row index only moves forward, past rows whose text differs from the item's. This relies
    // on the kept items being in table order, and a row is used for one item at most.
    for (int i = 0; i < element->Count(); ++i) {
      const auto item = element->GetShortCut(i);
      while (r < keymap.rows.size() && keymap.rows[r].Details != item->Details()) ++r;
      // No row is left for this item, and reading on would go past the end of the table.
      if (r == keymap.rows.size()) break;
      kept.push_back(std::string(keymap.rows[r].Primary) + " " + std::string(keymap.rows[r].Details));
      ++r;
    }
    EXPECT_EQ(kept, expected) << keymap.name;
  }
}

struct KeymapRow {
  const char* keymap;
  // Counts from 0, while the row numbers in failure messages count from 1.
  int index;
  platform::TShortCut primary;
  platform::TShortCut secondary;
  std::string details;
  std::string description;
};

TEST(EditorKeymaps, SpotChecks) {
  // The UTF-8 bytes of a no-break space. Some tables have it around the slashes in this text,
  // while row 17 of Default has plain spaces and no full stop, so the two must not be merged into
  // one constant.
  const std::string nbsp = "\xC2\xA0";
  const std::string comment =
      "Adds or removes" + nbsp + "//" + nbsp + "to each line in the selected code block to comment the code.";
  const std::string delimiter = "(cursor must be on \")\", \"}\" or \"]\")";
  // The first and last row of each table are included, which shows a shift at either end. Some
  // rows share a key on purpose: rows 20 and 32 of Brief are both Ctrl+B (0x4042), and both must
  // stay. A second key can carry modifiers too: rows 212 and 217 of Default are Ctrl+Q followed by
  // [ (0xDB) or by Ctrl+[ (0x40DB).
  const KeymapRow rows[] = {
      {"Brief", 0, 0x8041, 0, "Marks a non-inclusive block", ""},
      {"Brief", 18, 0x40BF, 0, comment, ""},
      {"Brief", 20, 0x4042, 0, "Moves to the bottom of the window", ""},
      {"Brief", 32, 0x4042, 0, "Browse symbol at cursor", ""},
      {"Brief", 36, 0x4051, 0x40DB, "Finds the matching delimiter (forward)", ""},
      {"Brief", 47, 0x0009, 0, "Inserts a tab character", ""},
      {"Classic", 0, 0x80DB, 0, "Finds the matching delimiter (forward)", ""},
      {"Classic", 13, 0xE023, 0, "Selects the column from the cursor position to the end of the current file", ""},
      {"Classic", 39, 0x604B, 0x41, "Expands all blocks of code", ""},
      {"Classic", 53, 0x6009, 0, "Moves to the previous code page (or file)", ""},
      {"Classic", 54, 0x6009, 0, "Moves to the previous page", ""},
      {"Classic", 74, 0x2026, 0,
       "Moves the cursor up one line and selects from the left of the starting cursor position", ""},
      {"Epsilon", 0, 0x8029, 0, "Locates the next matching delimiter " + delimiter, ""},
      {"Epsilon", 1, 0x803F, 0, "Displays context-sensitive Help", ""},
      {"Epsilon", 2, 0x80DC, 0, "Deletes spaces and tabs around the cursor on the same line", ""},
      {"Epsilon", 8, 0xA0BF, 0, "Displays context-sensitive Help", ""},
      {"Epsilon", 16, 0x405F, 0, "Displays context-sensitive Help", ""},
      {"Epsilon", 20, 0xC04B, 0,
       "Deletes all text in the block between the cursor and the next matching delimiter " + delimiter, ""},
      {"Epsilon", 33, 0x40BC, 0, "Browses the symbol at the cursor", ""},
      {"Epsilon", 37, 0x4058, 0x4058, "Exchanges the locations of the cursor position and a bookmark", ""},
      {"Epsilon", 41, 0x001B, 0x29, "Locates the next matching delimiter " + delimiter, ""},
      {"Epsilon", 46, 0x001B, 0x4042, "Locates the next matching delimiter " + delimiter, ""},
      {"Epsilon", 59, 0x0071, 0, "Invokes the specified command or macro", ""},
      {"Visual Basic", 0, 0x80DB, 0, "Finds the matching delimiter (forward)", ""},
      {"Visual Basic", 25, 0x404B, 0x43, comment, ""},
      {"Visual Basic", 26, 0x404B, 0x20, "Converts the word under the cursor to lower case", ""},
      {"Visual Basic", 61, 0x0009, 0, "Inserts a tab character", ""},
      {"Visual Studio", 0, 0x80DB, 0, "Finds the matching delimiter (forward)", ""},
      {"Visual Studio", 23, 0x404B, 0x43, comment, ""},
      {"Visual Studio", 53, 0x2026, 0,
       "Moves the cursor up one line and selects from the left of the starting cursor position", ""},
      {"Default", 0, 0x80DB, 0, "Finds the matching delimiter (forward)", ""},
      {"Default", 2, 0x8025, 0, "Go back after Alt+Up Arrow or Ctrl+Click (go to declaration) operation",
       "Code browse/Find declarations history backwards"},
      {"Default", 17, 0x40BF, 0, "Adds or removes // to each line in the selected code block to comment the code", ""},
      {"Default", 78, 0x604B, 0x6052, "Collapses all regions",
       "Regions & Code folding: Collapse all custom regions {$REGION 'comment'}..{$ENDREGION}"},
      {"Default", 135, 0xC044, 0, "Displays Disassembly pane in debugger\"", ""},
      {"Default", 144, 0xC050, 0, "Activate the Tool Palette in filtering mode",
       "Start typing, press Enter to drop component"},
      {"Default", 212, 0x4051, 0xDB, "Finds the matching delimiter (forward)", ""},
      {"Default", 217, 0x4051, 0x40DB, "Finds the matching delimiter (forward)", ""},
      {"Default", 223, 0x4051, 0x4C,
       "Method hopping - Toggles between limiting the ssCtrl+Alt navigation shortcuts to the current class, or "
       "limiting it to the current unit",
       ""},
      {"Default", 234, 0x60BB, 0, "Structure Pane: Expand all", ""},
      {"Default", 235, 0x60BD, 0, "Structure Pane: Collapse all", ""},
      {"Default", 284, 0x0026, 0, "Moves up one line", ""},
  };
  std::map<std::string, std::shared_ptr<core::TShortCutList>> populated;
  for (const auto& row : rows) {
    // Each keymap is filled once, on its first row, and then reused. Ctrl+Alt keys are on, so that
    // an item's index is also its row in the table; with them off, later rows would move up.
    auto& element = populated[row.keymap];
    if (!element) element = Populated(KeymapNamed(row.keymap), true);
    ASSERT_LT(row.index, element->Count()) << row.keymap;
    const auto item = element->GetShortCut(row.index);
    const std::string where = std::string(row.keymap) + " row " + std::to_string(row.index + 1);
    EXPECT_EQ(item->Primary(), row.primary) << where;
    EXPECT_EQ(item->Secondary(), row.secondary) << where;
    EXPECT_EQ(item->Details(), row.details) << where;
    EXPECT_EQ(item->Description(), row.description) << where;
  }
}

TEST(EditorKeymaps, DefaultSecondKeysAndDescriptions) {
  const auto element = Populated(KeymapNamed("Default"), true);
  std::map<platform::TShortCut, int> secondKeysAfter;
  int described = 0;
  for (int i = 0; i < element->Count(); ++i) {
    const auto item = element->GetShortCut(i);
    if (item->Secondary() != 0) ++secondKeysAfter[item->Primary()];
    described += !item->Description().empty();
  }
  // The four counts add up to 79, the number of Default rows with a second key in kKeymaps, so no
  // other first key may start a sequence.
  const std::map<platform::TShortCut, int> expected{{0x404B, 29}, {0x4051, 30}, {0x404F, 9}, {0x604B, 11}};
  EXPECT_EQ(secondKeysAfter, expected);  // after Ctrl+K, Ctrl+Q, Ctrl+O, Ctrl+Shift+K
  EXPECT_EQ(described, 48);

  // The three sets of bookmark keys.
  for (int digit = 0; digit <= 9; ++digit) {
    // The key codes of the digits equal their characters. For digit 3 this is 0x33, so the loop
    // below looks for Ctrl+Shift+3 (0x6033), Ctrl+K then 3, Ctrl+3 (0x4033), and Ctrl+Q then 3.
    const auto key = static_cast<platform::TShortCut>('0' + digit);
    int found = 0;
    for (int i = 0; i < element->Count(); ++i) {
      const auto item = element->GetShortCut(i);
      const std::string n = std::to_string(digit);
      // The four forms have different first keys, so one item adds at most 1. The wording differs
      // slightly between them and is compared exactly as the table has it.
      found += (item->Primary() == (0x6000 | key) && item->Details() == "Creates/remove bookmark " + n) +
               (item->Primary() == 0x404B && item->Secondary() == key &&
                item->Details() == "Creates/removes bookmark " + n) +
               (item->Primary() == (0x4000 | key) && item->Details() == "Goto/Jumps to bookmark " + n) +
               (item->Primary() == 0x4051 && item->Secondary() == key && item->Details() == "Go to bookmark " + n);
    }
    EXPECT_EQ(found, 4) << "bookmark " << digit;
  }
}

TEST(EditorKeymaps, EpsilonEscapeRowsAreAllKept) {
  // The Ctrl+Alt keys are off here, which must not affect these rows: their first key is plain
  // Escape (0x1B) with no modifier.
  const auto element = Populated(KeymapNamed("Epsilon"), false);
  std::set<platform::TShortCut> secondKeys;
  int escapeRows = 0;
  for (int i = 0; i < element->Count(); ++i) {
    const auto item = element->GetShortCut(i);
    if (item->Primary() != 0x1B) continue;
    ++escapeRows;
    EXPECT_NE(item->Secondary(), 0);
    // The set drops repeats, so its size equals the number of rows only if all the second keys
    // differ.
    secondKeys.insert(item->Secondary());
  }
  EXPECT_EQ(escapeRows, 18);
  EXPECT_EQ(secondKeys.size(), 18u);  // they differ only in their second key
}

}  // namespace
}  // namespace quarn::shortcut::element
