#include "view/KeyboardMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ShortCutItem.h"
#include "platform/keys/ShortCutText.h"
#include "view/KeyboardLayout.h"
#include "view/KeyboardMapPage.h"

namespace quarn::shortcut::view {
namespace {

using platform::keys::TextToShortCut;

ClashItem Item(const std::string& primary, const std::string& secondary, const std::string& details,
               bool active = true) {
  return {core::NewShortCut(details, TextToShortCut(primary), secondary.empty() ? 0 : TextToShortCut(secondary),
                            "Menu -> " + details),
          active};
}

// One of each state, and the cases where the order of the rules decides.
ClashAnalysis Fixture() {
  return ClashAnalysis({
      {"OS Registered Hot Keys",
       SourceRole::OsHotKeys,
       {Item("Ctrl+Alt+F12", "", "Ctrl+Alt+F12"), Item("Ctrl+K", "", "Ctrl+K")}},
      {"Delphi Menu", SourceRole::MainMenu, {Item("Ctrl+S", "", "Save"), Item("F9", "", "Run")}},
      {"Delphi Editor : Default",
       SourceRole::EditorKeymap,
       {Item("Ctrl+S", "", "Save file"), Item("Ctrl+K", "B", "Mark block"), Item("Ctrl+O", "C", "Column"),
        Item("Ctrl+Q", "", "Quit"), Item("Ctrl+Q", "F", "Find")}},
      {"MMX",
       SourceRole::AddOn,
       {Item("F9", "", "Compile"), Item("Ctrl+O", "", "Open"), Item("Ctrl+Alt+F12", "", "Explorer"),
        Item("Ctrl+Shift+M", "", "Off", false)}},
      {"GExperts", SourceRole::AddOn, {Item("Ctrl+Shift+X", "E", "Expand"), Item("Ctrl+Shift+X", "E", "Expand too")}},
  });
}

TEST(KeyboardMapTest, EachKeyGetsTheFirstStateThatApplies) {
  const ClashAnalysis analysis = Fixture();
  const KeyboardMap map(analysis);
  const auto layerOf = [](const std::string& name) { return *KeyboardLayerFromName(name); };
  struct Case {
    std::string layer;
    std::uint8_t key;
    KeyState state;
    std::size_t owners;
  };
  const std::vector<Case> cases = {
      {"none", 0x41, KeyState::Free, 0},
      {"Ctrl", 0x53, KeyState::Taken, 2},  // menu and keymap: the IDE's own, no clash
      {"none", 0x78, KeyState::Clash, 2},  // F9: the menu and an add-on
      {"Ctrl+Alt", 0x7B, KeyState::OsHeld, 2},  // another program beats the add-on's binding
      {"Ctrl", 0x4B, KeyState::OsHeld, 2},  // ... and the first stroke of a keymap's two-key command
      {"Ctrl", 0x4F, KeyState::Clash, 2},  // an add-on's one-key binding swallows the keymap's chord
      {"Ctrl", 0x51, KeyState::ChordPrefix, 2},  // one source's own one-key and two-key commands do not clash
      {"Ctrl+Shift", 0x58, KeyState::Clash, 2},  // two two-key commands on the same keys
      {"Ctrl+Shift", 0x4D, KeyState::Free, 1},  // only a switched-off item: named, but the key is free
  };
  for (const Case& c : cases) {
    const MappedKey* key = map.Find(layerOf(c.layer), c.key);
    ASSERT_NE(key, nullptr);
    SCOPED_TRACE(platform::keys::ShortCutToText(key->shortcut));
    EXPECT_EQ(key->state, c.state);
    EXPECT_EQ(key->owners.size(), c.owners);
  }
  EXPECT_EQ(map.Find(0, 0x10), nullptr) << "Shift is not examined";
  EXPECT_EQ(map.Count(layerOf("Ctrl"), KeyState::OsHeld), 1);
  int total = 0;
  for (const KeyState state : kKeyStates) total += map.Count(state);
  EXPECT_EQ(total, static_cast<int>(map.Layer(0).size() * kKeyboardLayerCount));
}

TEST(KeyboardMapTest, LayersByName) {
  EXPECT_EQ(KeyboardLayerFromName("none"), 0u);
  EXPECT_EQ(KeyboardLayerFromName("ctrl"), 2u);
  EXPECT_EQ(KeyboardLayerFromName("Shift+Ctrl"), 3u);
  EXPECT_EQ(KeyboardLayerFromName(" Alt + Shift + Ctrl "), 7u);
  for (const char* bad : {"", "Ctrl+", "Ctrl+Ctrl", "Win", "Ctrl+Win", "none+Ctrl"})
    EXPECT_EQ(KeyboardLayerFromName(bad), std::nullopt) << bad;
}

// The page says what the map says, in ASCII whatever the owners are called, and marks an OS hot key by class,
// symbol and pattern.
TEST(KeyboardMapTest, PageCarriesStatesAndOwnersInAscii) {
  const ClashAnalysis analysis(
      {{"Expert \xC3\xA9t\xC3\xA9 <b>",
        SourceRole::AddOn,
        {Item("Ctrl+S", "",
              "Sauvegarder \xE2\x80\x9C"
              "a&b\xE2\x80\x9D")}},
       {"OS Registered Hot Keys", SourceRole::OsHotKeys, {Item("Ctrl+Alt+Del", "", "Ctrl+Alt+Del")}},
       {"Lines", SourceRole::AddOn, {Item("F7", "", "One\r\ntwo\rthree\nfour\x01")}}});
  const KeyboardMap map(analysis);
  const std::string page = KeyboardMapPage(map, KeyboardLayout::Iso, {"BDS 20", "HKCU", "none", "2026-01-02"});
  EXPECT_TRUE(std::all_of(page.begin(), page.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
  EXPECT_NE(page.find("<title>Ctrl+S: one owner&#10;Expert &#233;t&#233; &lt;b&gt;: Sauvegarder &#8220;a&amp;b&#8221;"),
            std::string::npos);
  // An OS hot key's cap is of the class whose rule paints the pattern and shows the cross its shape carries.
  EXPECT_NE(page.find(" class=\"o\"><title>Ctrl+Alt+Del: OS hot key&#10;"), std::string::npos);
  EXPECT_NE(page.find("use.o { color: #7a7a7a; fill: url(#pattern-os); --mo: inline;"), std::string::npos);
  EXPECT_NE(page.find("<text class=\"mo\">&#215;</text>"), std::string::npos);
  EXPECT_NE(page.find("<pattern id=\"pattern-os\""), std::string::npos);
  // The table's cells escape as the tooltips do.
  EXPECT_NE(page.find("<td>Ctrl+S<td>Expert &#233;t&#233; &lt;b&gt;<td>Sauvegarder &#8220;a&amp;b&#8221;<td>"),
            std::string::npos);
  // Line breaks of every kind are one break each; other control characters go.
  EXPECT_NE(page.find("<title>F7: one owner&#10;Lines: One&#10;two&#10;three&#10;four</title>"), std::string::npos);
  EXPECT_NE(page.find("<dd class=\"layout\">ISO</dd>"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
}

}  // namespace
}  // namespace quarn::shortcut::view
