// Who holds a combination from every source, and what the details pane says about an item's other owners.
#include "view/KeyOwners.h"

#include <gtest/gtest.h>

#include "core/ShortCutItem.h"
#include "platform/keys/ShortCutText.h"

namespace quarn::shortcut::view {
namespace {

// Modifiers are single bits above the low byte, which holds the key code, so they combine by OR:
// Ctrl with 'K' (0x4B) is 0x404B.
constexpr TShortCut Ctrl = 0x4000, Shift = 0x2000, Alt = 0x8000;
// Each combination is there for one kind of clash in Sample: kCtrlK for prefix, kSaveAll for same,
// kOpen for ide and kExplorer, with F12 as its key, for os.
constexpr TShortCut kCtrlK = Ctrl | 'K', kSaveAll = Shift | Ctrl | 'S', kOpen = Ctrl | 'O',
                    kExplorer = Ctrl | Alt | 0x7B;

// The role comes from the name here, so a source that should act as menu, keymap or hot key list
// needs a name SourceRoleOfName knows. Every item starts active; a test that wants one off changes
// it before building the analysis.
ClashSource Source(std::string name, std::vector<core::IShortCutItemPtr> items) {
  ClashSource source{name, SourceRoleOfName(name), {}};
  for (auto& item : items) source.items.push_back({std::move(item), true});
  return source;
}

// The tests address items by position, source first: {3, 0} is Structure of XE Plus Pack and {2,
// 2} is Mark block begin. Inserting or reordering sources or items shifts those numbers.
ClashAnalysis Sample() {
  using core::NewShortCut;
  return ClashAnalysis({
      Source("OS Registered Hot Keys", {NewShortCut("Ctrl+Alt+F12", kExplorer, 0, "F12 key")}),
      Source("Delphi Menu", {NewShortCut("Save All", kSaveAll, 0, "File -> Save All"),
                             NewShortCut("Open...", kOpen, 0, "File -> Open...")}),
      Source("Delphi Editor : Default",
             {NewShortCut("Save all files", kSaveAll, 0, ""), NewShortCut("Open file", kOpen, 0, ""),
              NewShortCut("Mark block begin", kCtrlK, 'B', ""), NewShortCut("Mark block end", kCtrlK, 'K', "")}),
      Source("XE Plus Pack", {NewShortCut("Structure", kSaveAll, 0, "Tools -> Options"),
                              NewShortCut("Kill line", kCtrlK, 0, ""), NewShortCut("Explorer", kExplorer, 0, "")}),
  });
}

// Turns owners into their labels, keeping the order so that it is compared too.
std::vector<std::string> Named(const ClashAnalysis& analysis, const std::vector<ClashOwner>& owners) {
  std::vector<std::string> names;
  for (const auto& owner : owners) names.push_back(OwnerLabel(analysis, owner));
  return names;
}

std::vector<std::string> Kinds(const KeyOwners& owners) {
  std::vector<std::string> kinds;
  for (const Clash* clash : owners.Clashes()) kinds.push_back(std::string(ClashKindName(clash->kind)));
  return kinds;
}

// Checks the three answers of KeyOwners for one combination: who holds it, whether a system-wide
// hot key does, and which kinds of clash touch it.
TEST(KeyOwnersTest, HoldersSystemHotKeyAndClashesOfACombination) {
  const ClashAnalysis analysis = Sample();
  struct Case {
    const char* name;
    TShortCut primary, secondary;
    std::vector<std::string> holders;
    bool system;
    std::vector<std::string> kinds;
  };
  // A query without a second key also lists the chords it starts, so Ctrl+K gives three holders.
  // With 'B' as second key only that chord is left, but the prefix clash on its first stroke still
  // shows. With 'X' there is no holder and hence no clash.
  const Case cases[] = {
      {"a key alone names the two-key commands it starts",
       kCtrlK,
       0,
       {"Delphi Editor : Default, Mark block begin", "Delphi Editor : Default, Mark block end",
        "XE Plus Pack, Kill line"},
       false,
       {"prefix"}},
      {"a two-key command and the clash on its first stroke",
       kCtrlK,
       'B',
       {"Delphi Editor : Default, Mark block begin"},
       false,
       {"prefix"}},
      {"a menu item is named by its path",
       kSaveAll,
       0,
       {"Delphi Menu, File -> Save All", "Delphi Editor : Default, Save all files", "XE Plus Pack, Structure"},
       false,
       {"same"}},
      {"the IDE's own",
       kOpen,
       0,
       {"Delphi Menu, File -> Open...", "Delphi Editor : Default, Open file"},
       false,
       {"ide"}},
      {"another program's hot key",
       kExplorer,
       0,
       {"OS Registered Hot Keys, Ctrl+Alt+F12", "XE Plus Pack, Explorer"},
       true,
       {"os"}},
      {"nobody", Ctrl | 'J', 0, {}, false, {}},
      {"a second key nobody types after the first", kCtrlK, 'X', {}, false, {}},
  };
  for (const Case& c : cases) {
    // Adds the case's name to each failure below, as the checks share their lines between all
    // cases.
    SCOPED_TRACE(c.name);
    const KeyOwners owners(analysis, c.primary, c.secondary);
    EXPECT_EQ(Named(analysis, owners.Holders()), c.holders);
    EXPECT_EQ(owners.HeldBySystem(), c.system);
    EXPECT_EQ(Kinds(owners), c.kinds);
  }
}

// Looks at the same clashes from the side of one item, which must name the others and never
// itself.
TEST(KeyOwnersTest, OtherOwnersOfAnItemAndItsMark) {
  const ClashAnalysis analysis = Sample();
  struct Case {
    ClashOwner item;
    std::vector<std::string> lines;
    bool marked;
  };
  // Explorer at {3, 2} is told that it is shadowed, while the hot key at {0, 0} names Explorer as
  // the other owner. Mark block begin names only Kill line, because Mark block end of the same
  // keymap does not block it.
  const Case cases[] = {
      {{3, 0},
       {"Also bound by: Delphi Menu, File -> Save All (same)",
        "Also bound by: Delphi Editor : Default, Save all files (same)"},
       true},
      {{3, 2}, {"Shadowed: another program holds it as a system-wide hot key"}, true},
      {{0, 0}, {"Also bound by: XE Plus Pack, Explorer (system-wide hot key)"}, true},
      {{2, 2}, {"Also bound by: XE Plus Pack, Kill line (prefix)"}, true},
      // The IDE showing one command twice is said, but not marked as a clash.
      {{1, 1}, {"Also bound by: Delphi Editor : Default, Open file (the IDE's own)"}, false},
  };
  // The marks are laid out like the sources: first index the source, second the item within it.
  const auto marks = ClashMarks(analysis);
  for (const Case& c : cases) {
    SCOPED_TRACE(OwnerLabel(analysis, c.item));
    EXPECT_EQ(OtherOwnerLines(analysis, c.item), c.lines);
    EXPECT_EQ(marks[c.item.source][c.item.item], c.marked);
  }

  // An owner its element knows to be switched off is named among the owners but carries no mark.
  ClashSource off = Source("B", {core::NewShortCut("off", kOpen, 0, "")});
  // Switched off before the analysis is built. The items of A and C make the clash on Ctrl+O, and
  // this one is only its third owner.
  off.items[0].active = false;
  const ClashAnalysis withOff({Source("A", {core::NewShortCut("a", kOpen, 0, "")}),
                               Source("C", {core::NewShortCut("c", kOpen, 0, "")}), std::move(off)});
  // Stops the test here if the count is wrong, because the next line reads the first clash.
  ASSERT_EQ(withOff.Clashes().size(), 1u);
  EXPECT_EQ(withOff.Clashes()[0].owners.size(), 3u);
  EXPECT_EQ(ClashMarks(withOff), (std::vector<std::vector<bool>>{{true}, {true}, {false}}));
}

TEST(KeyOwnersTest, LinesOfTheAnswer) {
  const ClashAnalysis analysis = Sample();
  // The lines take the key rendering from the caller; this one gives the plain ShortCutToText
  // form.
  const auto text = [](TShortCut s) { return platform::keys::ShortCutToText(s); };
  // The order is fixed: the count, one line per holder, the hot key line, then each clash with its
  // owners indented.
  EXPECT_EQ(KeyOwnersLines(analysis, KeyOwners(analysis, kExplorer, 0), text),
            (std::vector<std::string>{
                "Ctrl+Alt+F12: held by 2 items", "  Ctrl+Alt+F12  OS Registered Hot Keys, Ctrl+Alt+F12",
                "  Ctrl+Alt+F12  XE Plus Pack, Explorer",
                "Shadowed: another program holds Ctrl+Alt+F12 as a system-wide hot key",
                "Clash (system-wide hot key) on Ctrl+Alt+F12:", "  OS Registered Hot Keys, Ctrl+Alt+F12",
                "  XE Plus Pack, Explorer"}));
  // A free combination still gets a line on hot keys, so the answer says that this was looked at.
  EXPECT_EQ(KeyOwnersLines(analysis, KeyOwners(analysis, Ctrl | 'J', 0), text),
            (std::vector<std::string>{"Ctrl+J: no known shortcut holds it", "System-wide hot key: none found"}));
}

}  // namespace
}  // namespace quarn::shortcut::view
