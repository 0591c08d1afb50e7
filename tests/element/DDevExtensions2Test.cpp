/*
 * Checks which shortcuts TDDevExtensions2Element reports for a fake IDE assembled from an
 * installed DLL, registry values and an XML settings file. Tests put their inputs in place first,
 * then collect the element and compare its items with expected names and keys. The fixture is
 * itself a DDevIde, so single-scenario tests use its own members, while looping tests build a new
 * IDE per case to keep settings and counters apart. Open and close counters confirm that registry
 * keys and XML documents are released.
 */
#include <gtest/gtest.h>

#include "element/AddOnExpertFixture.h"
#include "element/DDevExtensions2.h"

namespace quarn::shortcut::element {
namespace {

using test::Item;
using test::Items;
using test::experts::ExpertIde;
using test::experts::Key;
using test::experts::KeyOf;
using test::experts::RegValue;
using test::experts::Version;

constexpr const char* kDDevExtensions2Dll = "C:\\Program Files (x86)\\DDevExtensions\\DDevExtensions.dll";
// The 26 here and in kSettings has to agree with the version the element puts in its paths, or it
// would not find the values set by the tests.
constexpr const char* kSelectorKey = "\\Software\\DelphiTools\\DDevExtensions\\26\\ComponentSelector";
constexpr const char* kSettings = "C:\\users\\developer\\AppData\\Roaming\\DDevExtensions\\DDevExtensions26.xml";

struct DDevIde : ExpertIde {
  DDevIde() { InstallDll("DDevExtensions", kDDevExtensions2Dll, Version(2, 8, 0, 0)); }
  // The settings file with the document element; nodes are added below it.
  std::shared_ptr<test::XmlNode> Settings() {
    // The file is added on first use only. A test that never calls Settings or Setting therefore
    // runs without a settings file, and repeated calls extend one document.
    if (!settings) settings = AddXmlFile(kSettings)->Element("DDevExtensions");
    return settings;
  }
  // Setting("KeyBindings", "TabIndent", "False") gives the node
  // DDevExtensions/KeyBindings/TabIndent a Value attribute of False.
  void Setting(const std::string& plugin, const std::string& name, const std::string& value) {
    Settings()->Child(plugin)->Child(name)->Attribute("Value", value);
  }
  std::shared_ptr<test::XmlNode> settings;
};

struct DDevExtensions2Test : testing::Test, DDevIde {};

TEST_F(DDevExtensions2Test, OnlyMajorVersionTwoIsUsable) {
  const struct {
    platform::tagVS_FIXEDFILEINFO version;
    bool useable;
  } cases[] = {
      {Version(2, 0, 0, 0), true},   {Version(2, 9, 65535, 17), true}, {Version(3, 0, 0, 0), false},
      {Version(1, 99, 0, 0), false}, {Version(0, 2, 0, 0), false},
  };
  for (const auto& c : cases) {
    // A plain ExpertIde is used because DDevIde would already have installed version 2.8.
    ExpertIde ide;
    ide.InstallDll("DDevExtensions", kDDevExtensions2Dll, c.version);
    TDDevExtensions2Element element(ide.factory);
    EXPECT_EQ(element.IsUseable(), c.useable) << FileVersionText(c.version);
  }
}

// The comparison covers order as well as content. Extended Ctrl-Left and Ctrl-Right are missing
// from the list because their switch defaults to off.
TEST_F(DDevExtensions2Test, WithoutSettingsTheFixedKeysThatDefaultToOnAreReported) {
  const auto element = Collect<TDDevExtensions2Element>();
  const std::vector<Item> expected{
      {"Indent text block with Tab", Key("Tab")},
      {"Extended Home", Key("Home")},
      {"Shift-Ctrl-Alt-Up move line/block", Key("Ctrl+Shift+Alt+Up")},
      {"Shift-Ctrl-Alt-Down move line/block", Key("Ctrl+Shift+Alt+Down")},
      {"Find declaration on Ctrl-Alt-PgUp", Key("Ctrl+Alt+PgUp")},
  };
  EXPECT_EQ(Items(*element), expected);
  for (int i = 0; i < element->Count(); ++i) EXPECT_EQ(element->GetShortCut(i)->Description(), "");
}

TEST_F(DDevExtensions2Test, ComponentSelectorNeedsTheToolbarSwitchInItsLastByte) {
  // Hotkey is valid in each case, so Toolbar alone decides. Bytes 00 01 turn the item on and 01 00
  // leave it off, since only the last byte counts.
  struct Case {
    const char* name;
    std::optional<std::vector<std::uint8_t>> toolbar;  // nullopt: value missing
    bool reported;
  };
  const Case cases[] = {
      {"no Toolbar value: off by default", std::nullopt, false},
      {"00 01: last byte on", std::vector<std::uint8_t>{0x00, 0x01}, true},
      {"01 00: last byte off", std::vector<std::uint8_t>{0x01, 0x00}, false},
      {"one byte 01", std::vector<std::uint8_t>{0x01}, true},
      {"no bytes at all", std::vector<std::uint8_t>{}, false},
  };
  for (const Case& c : cases) {
    DDevIde ide;
    ide.registry.Set(kSelectorKey, "Hotkey", RegValue::Dword(Key("Ctrl+Alt+C")));
    // A missing value and an empty one are separate cases: nullopt writes nothing, an empty vector
    // writes a value of zero bytes.
    if (c.toolbar) ide.registry.Set(kSelectorKey, "Toolbar", RegValue::Hex(*c.toolbar));
    const auto element = ide.Collect<TDDevExtensions2Element>();
    EXPECT_EQ(KeyOf(*element, "Component Selector"),
              c.reported ? std::optional<platform::TShortCut>(Key("Ctrl+Alt+C")) : std::nullopt)
        << c.name;
    if (c.reported) {
      // Index 0 also pins the position: the selector comes before the fixed keys.
      EXPECT_EQ(element->GetShortCut(0)->Description(), "Component Selector");
    }
    EXPECT_EQ(ide.registry.Counts().opens, ide.registry.Counts().closes) << c.name;
  }
}

TEST_F(DDevExtensions2Test, ComponentSelectorValuesOfWrongTypeRaise) {
  for (const char* wrong : {"Hotkey", "Toolbar"}) {
    DDevIde ide;
    ide.registry.Set(kSelectorKey, "Hotkey", RegValue::Dword(Key("Ctrl+Alt+C")));
    ide.registry.Set(kSelectorKey, "Toolbar", RegValue::Hex({1}));
    // Written last, so the named value holds a string while the other keeps its proper type.
    ide.registry.Set(kSelectorKey, wrong, RegValue::Sz("1"));
    // Collect returns an element that is already filled. Building it by hand keeps the usability
    // check apart from the retrieval that has to throw.
    auto element = std::make_shared<TDDevExtensions2Element>(ide.factory);
    ASSERT_TRUE(element->IsUseable());
    try {
      element->RetrieveShortCuts();
      ADD_FAILURE() << wrong << ": no registry error";
    } catch (const repository::ERegistryException& e) {
      EXPECT_EQ(e.ValueName(), wrong);
    }
    // The key has to be closed on the error path too.
    EXPECT_EQ(ide.registry.Counts().opens, ide.registry.Counts().closes) << wrong;
  }
}

// Numbers count as on when nonzero, so -1 is on. Other words such as yes, an empty text and a
// missing attribute all count as off.
TEST_F(DDevExtensions2Test, SwitchValuesAreTruthWordsInAnyCaseOrNumbers) {
  struct Case {
    std::optional<std::string> value;  // nullopt: node without a Value attribute
    bool on;
  };
  const Case cases[] = {{"True", true},   {"tRUE", true}, {"1", true},    {"-1", true}, {"False", false},
                        {"FALSE", false}, {"0", false},   {"yes", false}, {"", false},  {std::nullopt, false}};
  for (const Case& c : cases) {
    DDevIde ide;
    auto node = ide.Settings()->Child("KeyBindings")->Child("ExtendedCtrlLeftRight");
    if (c.value) node->Attribute("Value", *c.value);
    const auto element = ide.Collect<TDDevExtensions2Element>();
    // One switch governs two items, so both have to follow it.
    const bool left = KeyOf(*element, "Extended Ctrl-Left").has_value();
    const bool right = KeyOf(*element, "Extended Ctrl-Right").has_value();
    EXPECT_EQ(left, c.on) << c.value.value_or("(no attribute)");
    EXPECT_EQ(right, c.on) << c.value.value_or("(no attribute)");
  }
}

// Hotkeys are stored as the decimal text of the shortcut number. TabIndent removes one of the five
// default items and MoveLineBlock two; the two hotkeys and the Ctrl-Left/Right pair bring the
// total to six.
TEST_F(DDevExtensions2Test, KeysFromTheSettingsFile) {
  Setting("DSUFeatures", "StructureViewSearchHotKey", std::to_string(Key("Ctrl+Shift+C")));
  Setting("UnitSelector", "FindUseUnitHotKey", std::to_string(Key("Ctrl+Alt+F11")));
  Setting("KeyBindings", "ExtendedCtrlLeftRight", "True");
  Setting("KeyBindings", "TabIndent", "False");
  Setting("KeyBindings", "MoveLineBlock", "False");
  const auto element = Collect<TDDevExtensions2Element>();
  const std::vector<Item> expected{
      {"Extended IDE Settings", Key("Ctrl+Shift+C")},
      {"Find Unit/Use Unit", Key("Ctrl+Alt+F11")},
      {"Extended Home", Key("Home")},
      {"Extended Ctrl-Left", Key("Ctrl+Left")},
      {"Extended Ctrl-Right", Key("Ctrl+Right")},
      {"Find declaration on Ctrl-Alt-PgUp", Key("Ctrl+Alt+PgUp")},
  };
  EXPECT_EQ(Items(*element), expected);
  EXPECT_EQ(XmlCounts().activations, XmlCounts().deactivations);
}

// A key name such as Ctrl+F is not parsed, and 0 means no key, so neither produces an item.
TEST_F(DDevExtensions2Test, KeyNodeWithoutANumberGivesNoItem) {
  const struct {
    const char* name;
    std::optional<std::string> value;
  } cases[] = {{"no Value attribute", std::nullopt}, {"not a number", "Ctrl+F"}, {"zero", "0"}};
  for (const auto& c : cases) {
    DDevIde ide;
    auto node = ide.Settings()->Child("UnitSelector")->Child("FindUseUnitHotKey");
    if (c.value) node->Attribute("Value", *c.value);
    const auto element = ide.Collect<TDDevExtensions2Element>();
    EXPECT_EQ(KeyOf(*element, "Find Unit/Use Unit"), std::nullopt) << c.name;
  }
}

// The switch wins over a valid hotkey. KeysFromTheSettingsFile leaves the switch out and still
// gets the item, so it defaults to on.
TEST_F(DDevExtensions2Test, FindUseUnitIsOffWhenItsSwitchIsOff) {
  Setting("UnitSelector", "FindUseUnitHotKey", std::to_string(Key("Ctrl+Alt+F11")));
  Setting("UnitSelector", "ReplaceUseUnit", "False");
  const auto element = Collect<TDDevExtensions2Element>();
  EXPECT_EQ(KeyOf(*element, "Find Unit/Use Unit"), std::nullopt);
}

TEST_F(DDevExtensions2Test, UnreadableSettingsFileActsAsMissing) {
  AddXmlFile(kSettings, /*parses=*/false);
  const auto element = Collect<TDDevExtensions2Element>();
  // Five is the number of items reported with no settings file at all.
  EXPECT_EQ(element->Count(), 5);
}

TEST_F(DDevExtensions2Test, WithoutAnAppDataFolderOnlyTheComponentSelectorCanAppear) {
  // Without the folder even the default-on fixed keys vanish, unlike the case of a missing or
  // unreadable file.
  appData.reset();
  registry.Set(kSelectorKey, "Hotkey", RegValue::Dword(Key("Ctrl+Alt+C")));
  registry.Set(kSelectorKey, "Toolbar", RegValue::Hex({0, 1}));
  const auto element = Collect<TDDevExtensions2Element>();
  EXPECT_EQ(Items(*element), (std::vector<Item>{{"Component Selector", Key("Ctrl+Alt+C")}}));
}

TEST(DDevExtensionsSettingsFileTest, FileNameCarriesThePackageVersion) {
  EXPECT_EQ(DDevExtensionsSettingsFile("C:\\AppData\\", 26), "C:\\AppData\\DDevExtensions\\DDevExtensions26.xml");
}

}  // namespace
}  // namespace quarn::shortcut::element
