/*
 * Tests an element that lists add-on shortcuts from registry values, falling back to built-in
 * defaults where nothing is stored. Each case sets up a simulated IDE with the add-on's DLL
 * installed, writes values below the vendor's key and collects the items. A string of flags
 * decides by character position which groups of rows appear, and stored texts or key parts then
 * replace the defaults. Wrongly typed values and a missing base key are covered as well.
 */
#include <gtest/gtest.h>

#include "element/AddOnExpertFixture.h"
#include "element/XExPlusPack.h"

namespace quarn::shortcut::element {
namespace {

using test::Items;
using test::experts::ExpertIde;
using test::experts::Key;
using test::experts::KeyOf;
using test::experts::RegValue;
using test::experts::Version;

constexpr const char* kXExPlusPackDll = "C:\\Program Files (x86)\\JED Software\\XE12 Plus Pack\\XE12PlusPack.dll";
// Both paths end in a backslash, so a subkey name can be appended directly.
const std::string kJed = std::string(test::experts::kBaseKey) + "\\JED Software\\";
const std::string kPlusPack = kJed + "XE12 Plus Pack\\";

// Kept apart from the test fixture so that loops can create a fresh IDE for each case, with the
// DLL already registered.
struct PlusPackIde : ExpertIde {
  PlusPackIde() { InstallDll("JED Software - XE12 Plus Pack", kXExPlusPackDll, Version(1, 2, 0, 0)); }
  void Enabled(const std::string& flags) { registry.Set(kPlusPack, "enabled", RegValue::Sz(flags)); }
  // All four parts are stored as strings, and a modifier counts as set when its text is exactly 1.
  void Structure(const std::string& keyCode, const std::string& shift, const std::string& ctrl,
                 const std::string& alt) {
    const std::string key = kPlusPack + "Structure View";
    registry.Set(key, "KeyCode", RegValue::Sz(keyCode));
    registry.Set(key, "Shift", RegValue::Sz(shift));
    registry.Set(key, "Ctrl", RegValue::Sz(ctrl));
    registry.Set(key, "Alt", RegValue::Sz(alt));
  }
};

struct XExPlusPackTest : testing::Test, PlusPackIde {};

TEST_F(XExPlusPackTest, ListedUnderTheIdesOwnName) {
  // The registered DLL name contains XE12, so an element created while the IDE is called XE11 does
  // not find it. The name has to be set before the element is constructed.
  ideName = "XE11";
  TXExPlusPackElement other(factory);
  EXPECT_FALSE(other.IsUseable());
  ideName = "XE12";
  TXExPlusPackElement element(factory);
  EXPECT_TRUE(element.IsUseable());
}

TEST_F(XExPlusPackTest, WithoutFlagsAndStoredKeysAllTwentyNineRowsCarryTheirDefaults) {
  const auto element = Collect<TXExPlusPackElement>();
  const auto items = Items(*element);
  // Nine named rows are followed by two rows for each of the ten bookmarks: 9 + 2 * 10 = 29.
  ASSERT_EQ(items.size(), 29u);
  const std::vector<test::experts::Item> named(items.begin(), items.begin() + 9);
  const std::vector<test::experts::Item> expected{
      {"Activate Project", Key("Ctrl+Alt+A")},
      {"Activate Project:Show And Select Next", Key("Ctrl+Shift+Alt+D")},
      {"Activate Project:Select Prior", Key("Ctrl+Shift+Alt+F")},
      {"Activate Project:Create Project Preview", Key("Ctrl+Shift+Alt+S")},
      {"Bookmark Guide:Menu Short Cut", Key("Ctrl+Shift+Alt+B")},
      {"Bookmark Guide:Floating Viewer Short Cut", Key("Ctrl+Alt+B")},
      {"Visual Forms", Key("Ctrl+Shift+F12")},
      {"Watch Property Group", Key("Ctrl+Shift+W")},
      {"Structure Pane Enhancements", Key("Ctrl+Shift+Alt+S")},  // the same key as row 4: both are kept
  };
  EXPECT_EQ(named, expected);
  // Bookmark rows alternate between create and jump. Digit d sits at 9 + 2d and 10 + 2d, so the
  // jump to bookmark 9 is the last row, 28.
  EXPECT_EQ(items[9], (test::experts::Item{"Create/removes bookmark 0", Key("Ctrl+Shift+0")}));
  EXPECT_EQ(items[10], (test::experts::Item{"Goto/Jump to bookmark 0", Key("Ctrl+0")}));
  EXPECT_EQ(items[28], (test::experts::Item{"Goto/Jump to bookmark 9", Key("Ctrl+9")}));
  EXPECT_EQ(element->GetShortCut(8)->Description(),
            "Tools -> Options... -> Third Party -> JED Software -> XE12 Plus Pack -> Structure Pane Enhancements");
  // The leading blank belongs to the expected text and must be kept for the comparison to hold.
  EXPECT_EQ(element->GetShortCut(7)->Description(), " View -> Debug Windows -> Watch Property Group");
  EXPECT_EQ(registry.Counts().opens, registry.Counts().closes);
}

TEST_F(XExPlusPackTest, FlagStringSwitchesFeaturesByPosition) {
  struct Case {
    const char* flags;
    int count;
    std::vector<std::string> absent;
  };
  // Counting from 1, position 1 governs the four Activate Project rows, 4 Visual Forms, 7 the two
  // guide rows and all twenty bookmark rows, 10 the structure pane and 12 the watch group. A zero
  // at 7 therefore leaves 29 - 22 = 7 rows. An empty string turns everything off, whereas a
  // missing value leaves everything on.
  const Case cases[] = {
      // Ten characters: position 12 (Watch Property Group) lies beyond the text and is off.
      {"1001001001", 28, {"Watch Property Group"}},
      {"111111111111", 29, {}},
      {"011111111111", 25, {"Activate Project", "Activate Project:Create Project Preview"}},
      {"111011111111", 28, {"Visual Forms"}},
      {"111111011111", 7, {"Bookmark Guide:Menu Short Cut", "Create/removes bookmark 5", "Goto/Jump to bookmark 9"}},
      {"111111111011", 28, {"Structure Pane Enhancements"}},
      {"", 0, {}},
  };
  for (const Case& c : cases) {
    // A new IDE hides the fixture's own, so no flags carry over from the previous case.
    PlusPackIde ide;
    ide.Enabled(c.flags);
    const auto element = ide.Collect<TXExPlusPackElement>();
    EXPECT_EQ(element->Count(), c.count) << c.flags;
    for (const auto& details : c.absent)
      EXPECT_EQ(KeyOf(*element, details), std::nullopt) << c.flags << ": " << details;
  }
}

TEST_F(XExPlusPackTest, StoredShortcutTextsReplaceTheDefaults) {
  registry.Set(kJed + "Activate Project\\Keys", "Activate", RegValue::Sz("Ctrl+Shift+C"));
  // Text that cannot be read as a shortcut does not bring the default back: the row disappears,
  // which leaves 29 - 1 = 28 items.
  registry.Set(kJed + "Activate Project\\Keys", "Switch", RegValue::Sz("not a key"));
  registry.Set(kJed + "Bookmark Guide\\General", "FloatingShortCut", RegValue::Sz("F9"));
  const auto element = Collect<TXExPlusPackElement>();
  EXPECT_EQ(KeyOf(*element, "Activate Project"), Key("Ctrl+Shift+C"));
  EXPECT_EQ(KeyOf(*element, "Activate Project:Show And Select Next"), std::nullopt);
  EXPECT_EQ(KeyOf(*element, "Activate Project:Select Prior"), Key("Ctrl+Shift+Alt+F"));
  EXPECT_EQ(KeyOf(*element, "Bookmark Guide:Floating Viewer Short Cut"), Key("F9"));
  EXPECT_EQ(element->Count(), 28);
}

TEST_F(XExPlusPackTest, StructureKeyIsACharacterWithThreeModifierFlags) {
  struct Case {
    const char* name;
    std::string keyCode, shift, ctrl, alt;
    std::optional<platform::TShortCut> key;
  };
  // Values are given as key code, Shift, Ctrl, Alt. In the third case true and 01 are not accepted
  // as set, so T keeps Alt alone. An empty key code is still a stored value: it decodes to 0 and
  // removes the row instead of restoring the default.
  const Case cases[] = {
      {"Ctrl+Shift+S", "S", "1", "1", "0", Key("Ctrl+Shift+S")},
      {"only the first character counts", "QX", "0", "0", "1", Key("Alt+Q")},
      {"flags must be exactly 1", "T", "true", "01", "1", Key("Alt+T")},
      {"empty key code: stored value exists and decodes to 0", "", "1", "1", "1", std::nullopt},
  };
  for (const Case& c : cases) {
    PlusPackIde ide;
    ide.Structure(c.keyCode, c.shift, c.ctrl, c.alt);
    const auto element = ide.Collect<TXExPlusPackElement>();
    EXPECT_EQ(KeyOf(*element, "Structure Pane Enhancements"), c.key) << c.name;
  }
}

TEST_F(XExPlusPackTest, StructureKeyWithoutKeyCodeKeepsTheDefault) {
  // The presence of KeyCode decides whether the stored parts are used, so a lone Ctrl flag is
  // ignored and the full default remains.
  registry.Set(kPlusPack + "Structure View", "Ctrl", RegValue::Sz("1"));
  const auto element = Collect<TXExPlusPackElement>();
  EXPECT_EQ(KeyOf(*element, "Structure Pane Enhancements"), Key("Ctrl+Shift+Alt+S"));
}

TEST_F(XExPlusPackTest, ValuesOfWrongTypeEndThePopulation) {
  const struct {
    std::string key, name;
  } cases[] = {{kPlusPack, "enabled"},
               {kJed + "Activate Project\\Keys", "Create Preview"},
               {kPlusPack + "Structure View", "Alt"}};
  for (const auto& c : cases) {
    PlusPackIde ide;
    // Provides a stored structure key, so that its modifier flags matter and the wrongly typed Alt
    // value is reached.
    ide.registry.Set(kPlusPack + "Structure View", "KeyCode", RegValue::Sz("S"));
    ide.registry.Set(c.key, c.name, RegValue::Dword(1));
    // Created directly because usability must be confirmed first and the exception must come from
    // the population step.
    auto element = std::make_shared<TXExPlusPackElement>(ide.factory);
    ASSERT_TRUE(element->IsUseable());
    try {
      element->RetrieveShortCuts();
      ADD_FAILURE() << c.name << ": no registry error";
    } catch (const repository::ERegistryException& e) {
      EXPECT_EQ(e.ValueName(), c.name);
    }
    // Opened and closed keys must balance although the exception interrupted the reading.
    EXPECT_EQ(ide.registry.Counts().opens, ide.registry.Counts().closes) << c.name;
  }
}

TEST_F(XExPlusPackTest, NoBaseKeyAtPopulationAddsNothing) {
  auto element = std::make_shared<TXExPlusPackElement>(factory);
  ASSERT_TRUE(element->IsUseable());
  // The base key disappears between the usability check and the population. The element then stays
  // empty without an exception and does not list its defaults either.
  baseKey.reset();
  element->RetrieveShortCuts();
  EXPECT_EQ(element->Count(), 0);
}

}  // namespace
}  // namespace quarn::shortcut::element
