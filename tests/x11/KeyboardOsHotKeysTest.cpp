// The keyboard map with another program holding hot keys on the display: the keys it holds are drawn as OS hot
// keys, and the page still agrees, key by key and layer by layer, with `vindra list --json` and `vindra conflicts
// --json` of the same display.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "app/CliTestSupport.h"
#include "support/KeyboardPage.h"
// Last: Xlib defines None and Bool as macros.
#include "support/X11Client.h"

namespace quarn {
namespace {

using app::testing::CliResult;
using app::testing::Vindra;

struct Grab {
  KeySym key;
  unsigned modifiers;
};

TEST(KeyboardOsHotKeysTest, HeldKeysAreOsHotKeysAndThePageAgreesWithTheList) {
  if (test::DisplayMissing()) {
    if (test::OnCi()) FAIL() << "CI=true but DISPLAY is not set: the keyboard map's OS hot keys went untested";
    GTEST_SKIP() << "no DISPLAY";
  }
  test::Client holder;
  ASSERT_TRUE(holder);
  // An add-on's key (MMX's Ctrl+Alt+F12), the first stroke of the keymap's two-key commands (Ctrl+K) and a key
  // nobody else holds (Ctrl+Shift+F3).
  const std::vector<Grab> grabs = {
      {XK_F12, ControlMask | Mod1Mask}, {XK_k, ControlMask}, {XK_F3, ControlMask | ShiftMask}};
  for (const Grab& g : grabs)
    ASSERT_EQ(holder.Grab(g.key, g.modifiers), 0) << "the key is held by someone else already";

  Vindra dir("keyboard-os");
  const auto run = [&dir](std::vector<std::string> args) {
    args.insert(args.begin(), {"--settings", dir.SettingsFile().string()});
    return Vindra::RunRaw(args);
  };
  const CliResult list = run({"list", "--json"});
  const CliResult conflicts = run({"conflicts", "--kind", "os", "--kind", "same", "--kind", "prefix", "--json"});
  const std::string file = (dir.Dir() / "map.htm").string();
  const CliResult written = run({"keyboard", "-o", file});
  for (const Grab& g : grabs) holder.Ungrab(g.key, g.modifiers);
  ASSERT_EQ(list.code, 0) << list;
  ASSERT_EQ(written.code, 0) << written;

  std::ifstream in(file, std::ios::binary);
  const auto layers = test::ParseKeyboardPage({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
  const auto expected = test::ExpectedKeys(list.Json(), conflicts.Json());
  ASSERT_EQ(layers.size(), 8u);
  std::set<int> osKeys;
  for (const auto& layer : layers) {
    for (const auto& cap : layer.caps) {
      if (cap.shortcut < 0) continue;
      const auto it = expected.find(cap.shortcut);
      EXPECT_EQ(cap.state, it == expected.end() ? "free" : it->second.state) << cap.title;
      if (cap.state == "os") osKeys.insert(cap.shortcut);
    }
    for (const auto& [shortcut, owners] : layer.tableOwners)
      EXPECT_EQ(owners, expected.at(shortcut).owners) << shortcut;
  }
  // At least the three held here; the display may have other clients holding keys of their own.
  for (const int key : {0xC000 | 0x7B, 0x4000 | 0x4B, 0x6000 | 0x72})
    EXPECT_TRUE(osKeys.contains(key)) << std::hex << key;
}

}  // namespace
}  // namespace quarn
