// The two experts with fixed keys: Parnassus Bookmarks and SmartInspect.
#include <gtest/gtest.h>

#include "element/AddOnExpertFixture.h"
#include "element/ParnassusOUBookmarks.h"
#include "element/SmartInspect.h"

namespace quarn::shortcut::element {
namespace {

using test::Item;
using test::Items;
using test::experts::ExpertIde;
using test::experts::Key;
using test::experts::RegValue;
using test::experts::Version;

constexpr const char* kParnassusDll = "C:\\Program Files (x86)\\Parnassus\\Bookmarks\\Bookmarks_XE12.dll";
constexpr const char* kSmartInspectDll = "C:\\Program Files (x86)\\Gurock Software\\SmartInspect\\SiIDE26.dll";

TEST(ParnassusOUBookmarksTest, ListedAndPresentDllGivesTheTwentySixCommandsWhateverTheVersion) {
  ExpertIde ide;
  ide.InstallDll("ParnassusBookmarks", kParnassusDll, Version(0, 0, 0, 1));
  const auto element = ide.Collect<TParnassusOUBookmarks>();
  // Six commands with names of their own plus two for each of the ten digits make 26. The
  // assertion stops the test here if the count differs, since items are fetched by index below.
  ASSERT_EQ(element->Count(), 26);

  // Items are compared in order, so this list also fixes the order in which the element adds them.
  // 0x001B is Escape without a modifier.
  std::vector<Item> expected{
      {"Drop/remove a bookmark", Key("Ctrl+B")},
      {"Drop/remove a temporary bookmark", Key("Ctrl+Shift+B")},
      {"Goto and remove last temporary bookmark", 0x001B},
      {"Goto and remove last temporary bookmark, while adding a current temporary bookmark", Key("Shift+Esc")},
      {"Previous bookmark", Key("Ctrl+Alt+Left")},
      {"Next bookmark", Key("Ctrl+Alt+Right")},
  };
  // The digit's character code is also its key code. For '0', which is 0x30, 0x6000 gives 0x6030,
  // Ctrl+Shift+0, and 0x4000 gives 0x4030, Ctrl+0.
  for (char d = '0'; d <= '9'; ++d) {
    expected.push_back({std::string("Create/removes bookmark ") + d, static_cast<platform::TShortCut>(0x6000 | d)});
    expected.push_back({std::string("Goto/Jump to bookmark ") + d, static_cast<platform::TShortCut>(0x4000 | d)});
  }
  EXPECT_EQ(Items(*element), expected);

  // The descriptions of the previous and next commands may differ in one word. The 6 is the length
  // of "before"; if that word were absent, replace would throw and the test would fail.
  const std::string previous = element->GetShortCut(4)->Description();
  std::string next = previous;
  next.replace(next.find("before"), 6, "after");
  EXPECT_EQ(element->GetShortCut(5)->Description(), next);
  // The curly apostrophe and the en dash must come through as such, not as their ASCII lookalikes.
  EXPECT_NE(element->GetShortCut(2)->Description().find("bookmark\u2019s location \u2013 both"), std::string::npos);
  // Items 6 and 7 are the pair for digit 0, the first that the loop above appends.
  EXPECT_TRUE(element->GetShortCut(6)->Description().starts_with("Adds a bookmark at the current line"));
  EXPECT_TRUE(element->GetShortCut(7)->Description().starts_with("Move to the specified bookmark."));
  EXPECT_EQ(element->GetName(), "Parnassus OU Bookmarks");
  EXPECT_TRUE(element->GetDescription().starts_with("Parnassus Bookmarks replaces the IDE\u2019s inbuilt"));
}

TEST(ParnassusOUBookmarksTest, NotUsableWithoutItsDll) {
  const struct {
    const char* name;
    std::function<void(ExpertIde&)> arrange;
  } cases[] = {
      {"not listed", [](ExpertIde& ide) { ide.registry.AddKey(std::string(test::experts::kBaseKey) + "\\Experts"); }},
      {"listed, file missing",
       [](ExpertIde& ide) {
         // InstallDll both lists the DLL and makes its file exist; clearing the files afterwards
         // leaves just the registry entry.
         ide.InstallDll("ParnassusBookmarks", kParnassusDll, Version(1, 0, 0, 0));
         ide.existingFiles.clear();
       }},
      {"listed with an empty path",
       [](ExpertIde& ide) {
         // The entry is written directly, so the name is listed but leads to no file.
         ide.registry.Set(std::string(test::experts::kBaseKey) + "\\Experts", "ParnassusBookmarks", RegValue::Sz(""));
       }},
      {"no version resource",
       [](ExpertIde& ide) { ide.InstallDll("ParnassusBookmarks", kParnassusDll, std::nullopt); }},
  };
  for (const auto& c : cases) {
    ExpertIde ide;
    c.arrange(ide);
    TParnassusOUBookmarks element(ide.factory);
    EXPECT_FALSE(element.IsUseable()) << c.name;
  }
}

// The first three numbers must be exactly 3.3.7 and the fourth is free. The refused versions each
// change one of the three: 3.3.6 and 3.3.8 the third, 3.4.7 the second, 4.3.7 the first.
TEST(SmartInspectTest, OnlyVersionThreeThreeSevenIsUsable) {
  const struct {
    platform::tagVS_FIXEDFILEINFO version;
    bool useable;
  } cases[] = {{Version(3, 3, 7, 0), true},  {Version(3, 3, 7, 99), true}, {Version(3, 3, 7, 9), true},
               {Version(3, 3, 6, 0), false}, {Version(3, 3, 8, 0), false}, {Version(3, 4, 7, 0), false},
               {Version(4, 3, 7, 0), false}};
  for (const auto& c : cases) {
    // A new IDE for each version, so no earlier installation is left to be found.
    ExpertIde ide;
    ide.InstallDll("SmartInspect", kSmartInspectDll, c.version);
    TSmartInspectElement element(ide.factory);
    EXPECT_EQ(element.IsUseable(), c.useable) << FileVersionText(c.version);
  }
}

TEST(SmartInspectTest, ListedUnderTheNameWithoutASpace) {
  ExpertIde ide;
  // File and version would be accepted, so the space in the listed name is the sole reason for the
  // refusal.
  ide.InstallDll("Smart Inspect", kSmartInspectDll, Version(3, 3, 7, 0));
  TSmartInspectElement element(ide.factory);
  EXPECT_FALSE(element.IsUseable());
}

TEST(SmartInspectTest, UsableElementGivesItsSixCommands) {
  ExpertIde ide;
  ide.InstallDll("SmartInspect", kSmartInspectDll, Version(3, 3, 7, 4));
  const auto element = ide.Collect<TSmartInspectElement>();
  const std::vector<Item> expected{
      {"Instrument Unit", Key("Ctrl+Alt+I")},
      {"Instrument Current Method", Key("Ctrl+Alt+N")},
      {"Uninstrument Current Method", Key("Ctrl+Alt+J")},
      {"Instrument All Methods", Key("Ctrl+Alt+A")},
      {"Uninstrument All Methods", Key("Ctrl+Alt+X")},
      {"Update All Methods", Key("Ctrl+Alt+U")},
  };
  EXPECT_EQ(Items(*element), expected);
  // The explanation and the menu path are separated by a CR LF pair, which is part of the expected
  // text.
  EXPECT_EQ(element->GetShortCut(0)->Description(),
            "Opens a dialog and allows you to select which methods should be instrumented or uninstrumented.\r\n"
            "SmartInspect -> Instrument Unit...");
  EXPECT_EQ(element->GetName(), "Smart Inspect IDE Plug-in");
  // The searched text spans the paragraph break, so a lost or changed line ending fails here.
  EXPECT_NE(element->GetDescription().find("applications.\r\n\r\nIt helps"), std::string::npos);
}

}  // namespace
}  // namespace quarn::shortcut::element
