/*
 * Checks the element that turns one registry key of options into shortcut rows. The fixture starts
 * as a usable installation, with a version value and a loaded edition package, and a test changes
 * single options before the element is made or populated. The first tests cover the usability
 * decision, the next ones the rows built from defaults, stored keys and on/off switches, and a
 * later one the state left by a value of the wrong type. Along the way the counters of the fake
 * registry show that the key is closed again, on the error paths too.
 */
#include <gtest/gtest.h>

#include "element/AddOnExpertFixture.h"
#include "element/Castalia2014.h"

namespace quarn::shortcut::element {
namespace {

using test::Item;
using test::Items;
using test::experts::ExpertIde;
using test::experts::Key;
using test::experts::KeyOf;
using test::experts::RegValue;

// The options sit side by side in this one key. The part before the colon belongs to the value's
// name and is no subkey, so "Editor.Selection:Enable selection expansion" is a single value name.
constexpr const char* kOptions = "\\Software\\TwoDesk\\Castalia\\Options2014";

// Puts the fake IDE into the state where the element is usable. Tests that need a bare or
// differently filled IDE make their own ExpertIde instead of undoing this one.
struct CastaliaIde : ExpertIde {
  CastaliaIde() {
    registry.Set(kOptions, "About:Current Version", RegValue::Sz("2014.7.1"));
    loadedPackages.insert(platform::text::FoldCase("CastaliaProfessional26.bpl"));
  }
  // Storing under a name that already exists replaces the old value, its type included; the
  // wrong-type test relies on this for the version value.
  void SetOption(const std::string& name, RegValue value) { registry.Set(kOptions, name, std::move(value)); }
};

// Inheriting from the IDE lets the tests name registry, factory and Collect directly. The
// framework makes a new fixture object for each test, so stored options don't carry over.
struct Castalia2014Test : testing::Test, CastaliaIde {};

TEST_F(Castalia2014Test, UsableOnlyForVersion2014WithAnEditionPackageLoaded) {
  struct Case {
    const char* name;
    std::optional<RegValue> version;  // nullopt: value missing
    std::vector<std::string> packages;
    bool useable;
  };
  // The version text must begin with "2014." exactly: "2014.1" passes, while "2014" lacks the full
  // stop and " 2014.7" is not trimmed. The package must be one of the three editions and end in
  // this IDE's number, so 26 is accepted and 25 is not.
  const Case cases[] = {
      {"2014 with Professional", RegValue::Sz("2014.7.1"), {"CastaliaProfessional26.bpl"}, true},
      {"2014 with Essentials", RegValue::Sz("2014.1"), {"CastaliaEssentials26.bpl"}, true},
      {"Suite only: the two others are tested first", RegValue::Sz("2014.7.1"), {"CastaliaSuite26.bpl"}, true},
      {"package name case ignored", RegValue::Sz("2014.7.1"), {"castaliasuite26.BPL"}, true},
      {"2015", RegValue::Sz("2015.1"), {"CastaliaProfessional26.bpl"}, false},
      {"2014 without full stop", RegValue::Sz("2014"), {"CastaliaProfessional26.bpl"}, false},
      {"leading blank", RegValue::Sz(" 2014.7"), {"CastaliaProfessional26.bpl"}, false},
      {"version missing", std::nullopt, {"CastaliaProfessional26.bpl"}, false},
      {"package of another IDE version", RegValue::Sz("2014.7.1"), {"CastaliaProfessional25.bpl"}, false},
      {"no package", RegValue::Sz("2014.7.1"), {}, false},
  };
  for (const Case& c : cases) {
    ExpertIde ide;
    // Creates the key even for the case without a version value, so that case tests a missing
    // value and not a missing key.
    ide.registry.AddKey(kOptions);
    if (c.version) ide.registry.Set(kOptions, "About:Current Version", *c.version);
    for (const auto& p : c.packages) ide.loadedPackages.insert(platform::text::FoldCase(p));
    TCastalia2014Element element(ide.factory);
    EXPECT_EQ(element.IsUseable(), c.useable) << c.name << ": " << element.UnusableReason();
    // One opening is expected in every case, so a rejected version or a missing package must
    // neither reopen the key nor leave it open.
    EXPECT_EQ(ide.registry.Counts().opens, 1) << c.name;
    EXPECT_EQ(ide.registry.Counts().closes, 1) << c.name;
  }
}

TEST_F(Castalia2014Test, MissingOptionKeyIsNotUsableAndOpensNothing) {
  ExpertIde ide;
  // With the package in place, the missing key is the one thing that can make the element
  // unusable.
  ide.loadedPackages.insert(platform::text::FoldCase("CastaliaProfessional26.bpl"));
  TCastalia2014Element element(ide.factory);
  EXPECT_FALSE(element.IsUseable());
  EXPECT_NE(element.UnusableReason().find("Options2014"), std::string::npos);
  // An opening that failed must not be followed by a close.
  EXPECT_EQ(ide.registry.Counts().closes, 0);
}

TEST_F(Castalia2014Test, VersionValueOfWrongTypeRaisesAfterClosingTheKey) {
  // Replaces the text value that the fixture stored. A wrong type is not treated as "not usable"
  // but raised to the caller.
  SetOption("About:Current Version", RegValue::Dword(2014));
  TCastalia2014Element element(factory);
  try {
    element.IsUseable();
    FAIL() << "no registry error";
  } catch (const repository::ERegistryException& e) {
    EXPECT_EQ(e.ValueName(), "About:Current Version");
  }
  // Equal counts after the exception show that the key is closed while the error travels up.
  EXPECT_EQ(registry.Counts().opens, registry.Counts().closes);
}

TEST_F(Castalia2014Test, FreshOptionKeyGivesNineteenDefaultItems) {
  const auto element = Collect<TCastalia2014Element>();
  // The order counts as well as the content. "Multi Paste ShortCut" is absent because that row has
  // no default key; it appears once a key is stored, as the next test shows.
  const std::vector<Item> expected{
      {"Template trigger", Key("Space")},
      {"Drop bookmark hotkey", Key("F2")},
      {"Pick up bookmark hotkey", Key("Esc")},
      {"Swap bookmark hotkey", Key("Shift+Esc")},
      {"Selection expansion hotkey", Key("Ctrl+W")},
      {"Sync prototypes hotkey", Key("Ctrl+Shift+S")},
      {"(Find) Short Cut", Key("Ctrl+Shift+F")},
      {"Enable smart surround", 0x0028},
      {"Enable smart Home key", Key("Home")},
      {"Enable smart Tab key", Key("Tab")},
      {"Enable smart Slash key", 0x00BF},
      {"Used units", Key("Ctrl+Alt+U")},
      {"Used sections", Key("Ctrl+Alt+S")},
      {"Class list", Key("Ctrl+Alt+C")},
      {"Procedure list", Key("Ctrl+Alt+P")},
      {"Forward bookmark", Key("Ctrl+Alt+Right")},
      {"Backward bookmark", Key("Ctrl+Alt+Left")},
      {"Smart symbol search", Key("Ctrl+Alt+N")},
      {"Refactoring hotkey", Key("Ctrl+Alt+R")},
  };
  EXPECT_EQ(Items(*element), expected);
  EXPECT_EQ(registry.Counts().opens, registry.Counts().closes);
  // Counts reads made while no key was open; zero means the whole population runs between opening
  // and closing.
  EXPECT_EQ(registry.Counts().readsWithoutKey, 0);
}

TEST_F(Castalia2014Test, StoredKeysAndSwitchesDecideEachRow) {
  SetOption("Clipboard:Multipaste shortcut", RegValue::Dword(Key("Ctrl+Shift+V")));
  SetOption("Editor.Selection:Selection expansion hotkey", RegValue::Dword(Key("Ctrl+Shift+W")));
  SetOption("Editor.Selection:Enable selection expansion", RegValue::Dword(1));
  SetOption("Code templates:Template trigger", RegValue::Dword(Key("Ctrl+J")));
  // The switch beats the key: Ctrl+J is stored for the template trigger, but the row disappears
  // because templates are off.
  SetOption("Code templates:Enable code templates", RegValue::Dword(0));
  SetOption("Editor.Smart keys:Enable smart Tab key", RegValue::Dword(0));
  SetOption("Editor.Smart keys:Enable smart Home key", RegValue::Dword(7));  // any nonzero switches on
  // Only the low 16 bits hold the shortcut.
  SetOption("Refactoring:Refactoring hotkey", RegValue::Dword(0x7FFF0000 | Key("Ctrl+Shift+R")));
  SetOption("Navigation tools.Keyboard shortcuts:Used units", RegValue::Dword(Key("Ctrl+Shift+U")));
  // The value is named "Unit sections" while its row is titled "Used sections", so the two names
  // can't be derived from each other.
  SetOption("Navigation tools.Keyboard shortcuts:Unit sections", RegValue::Dword(Key("Ctrl+Alt+Q")));
  // A stored 0 wins over the default and drops the row.
  SetOption("Editor.Bookmark Stack:Drop bookmark hotkey", RegValue::Dword(0));

  const auto element = Collect<TCastalia2014Element>();
  EXPECT_EQ(KeyOf(*element, "Multi Paste ShortCut"), Key("Ctrl+Shift+V"));
  EXPECT_EQ(KeyOf(*element, "Selection expansion hotkey"), Key("Ctrl+Shift+W"));
  EXPECT_EQ(KeyOf(*element, "Template trigger"), std::nullopt);
  EXPECT_EQ(KeyOf(*element, "Enable smart Tab key"), std::nullopt);
  EXPECT_EQ(KeyOf(*element, "Enable smart Home key"), Key("Home"));
  EXPECT_EQ(KeyOf(*element, "Refactoring hotkey"), Key("Ctrl+Shift+R"));
  EXPECT_EQ(KeyOf(*element, "Used units"), Key("Ctrl+Shift+U"));
  EXPECT_EQ(KeyOf(*element, "Used sections"), Key("Ctrl+Alt+Q"));
  EXPECT_EQ(KeyOf(*element, "Drop bookmark hotkey"), std::nullopt);
  // Nineteen defaults, plus the multi-paste row that has no default, minus the template trigger,
  // the smart Tab key and the bookmark key stored as 0, which gives 17.
  EXPECT_EQ(element->Count(), 19 + 1 - 3);
}

TEST_F(Castalia2014Test, SmartKeysKeepTheirFixedKeyWhateverIsStored) {
  // The stored 1 is a switch, not a key. Reading it as a shortcut would give 0x0001 instead of the
  // fixed 0x00BF.
  SetOption("Editor.Smart keys:Enable smart slash key", RegValue::Dword(1));
  const auto element = Collect<TCastalia2014Element>();
  EXPECT_EQ(KeyOf(*element, "Enable smart Slash key"), 0x00BF);
  EXPECT_EQ(KeyOf(*element, "Enable smart surround"), 0x0028);
}

TEST_F(Castalia2014Test, ValueOfWrongTypeEndsPopulationWithTheRegistryError) {
  SetOption("Editor.Text search:Enable text search", RegValue::Sz("1"));
  // Populated by hand and not through Collect, so that the half-filled element can still be
  // examined after the exception.
  auto element = std::make_shared<TCastalia2014Element>(factory);
  ASSERT_TRUE(element->IsUseable());
  try {
    element->RetrieveShortCuts();
    FAIL() << "no registry error";
  } catch (const repository::ERegistryException& e) {
    EXPECT_EQ(e.ValueName(), "Editor.Text search:Enable text search");
  }
  // Rows are added while the values are read and are not rolled back: the six rows from "Template
  // trigger" to "Sync prototypes hotkey" precede the failing one.
  EXPECT_EQ(element->Count(), 6);  // the rows before the text search row stay
  EXPECT_EQ(registry.Counts().opens, registry.Counts().closes);
}

TEST_F(Castalia2014Test, NameAndDescription) {
  TCastalia2014Element element(factory);
  EXPECT_EQ(element.GetName(), "Castalia v2014");
  EXPECT_TRUE(
      element.GetDescription().starts_with("Castalia is for any programmer using the Delphi programming "
                                           "language."));
  EXPECT_NE(element.GetDescription().find("cutting-edge tool.\r\n\r\nhttp"), std::string::npos);
}

}  // namespace
}  // namespace quarn::shortcut::element
