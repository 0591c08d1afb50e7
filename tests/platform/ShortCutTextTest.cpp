/*
 * Checks the conversion between 16-bit shortcut values and their text in both directions. Tables
 * of fixed cases pin down how a value is composed, how it is written and what the parser accepts
 * or turns into 0. Two sweeps then send values through ShortCutToText and back through
 * TextToShortCut, one over the listed keys under all modifier sets, the other over the named keys
 * from 8 to 0xFF.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/keys/ShortCutText.h"

namespace quarn::platform::keys {
namespace {

using enum ShiftFlag;

// The keys the hot-key element and the key matrix examine.
std::vector<std::uint8_t> ExaminedKeys() {
  std::vector<std::uint8_t> keys = {0x08, 0x09, 0x0C, 0x0D, 0x1B, 0x1C};
  auto range = [&](int from, int to) {
    for (int k = from; k <= to; ++k) keys.push_back(static_cast<std::uint8_t>(k));
  };
  range(0x20, 0x2F);
  range(0x30, 0x39);
  range(0x41, 0x5A);
  range(0x60, 0x6F);
  range(0x70, 0x87);
  range(0xBA, 0xC0);
  range(0xDB, 0xDE);
  return keys;
}

// The eight modifier sets, in the order the probes visit them.
constexpr TShortCut kModifierSets[] = {0,     scShift,         scCtrl,         scCtrl | scShift,
                                       scAlt, scAlt | scShift, scAlt | scCtrl, scAlt | scCtrl | scShift};

TEST(ShortCutTextTest, ShortCutComposesKeyAndShiftState) {
  struct Case {
    std::uint16_t key;
    TShiftState shift;
    TShortCut expected;
  };
  // The key fills the low byte and the modifiers the top bits: Shift 0x2000, Ctrl 0x4000, Alt
  // 0x8000. So 0x41 with Ctrl and Shift is 0x6041. A key above 0xFF, such as 0x141, gives 0 and is
  // not cut down to 0x41.
  const Case cases[] = {
      {0x41, {ssCtrl, ssShift}, 0x6041},
      {0x141, {ssCtrl, ssShift}, 0},
      {0x100, {}, 0},
      {0xFF, {}, 0x00FF},
      {0x7B, {ssCtrl, ssAlt}, 0xC07B},
      {0x41, {ssShift, ssCtrl, ssAlt}, 0xE041},
      {0x00, {ssAlt}, 0x8000},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortCut(c.key, c.shift), c.expected) << std::hex << c.key;
}

TEST(ShortCutTextTest, TextPutsModifiersInShiftCtrlAltOrder) {
  struct Case {
    TShortCut value;
    const char* text;
  };
  // A value whose key has no name gives an empty text even with a modifier set, so 0x4000 does not
  // become a bare "Ctrl+".
  const Case cases[] = {
      {0xC07B, "Ctrl+Alt+F12"},
      {0xE041, "Shift+Ctrl+Alt+A"},
      {0x2021, "Shift+PgUp"},
      {0x0008, "BkSp"},
      {0x4060, "Ctrl+Num 0"},
      {0x806B, "Alt+Num +"},
      {0x40BA, "Ctrl+;"},
      {0x20DC, "Shift+\\"},
      {0x0031, "1"},
      {0x0087, "F24"},
      {0x0000, ""},
      {0x4000, ""},
      {0x601C, "Shift+Ctrl+Convert"},
      {0x1F41, "A"},  // bits 8-12 are not modifiers
  };
  for (const Case& c : cases) EXPECT_EQ(ShortCutToText(c.value), c.text) << std::hex << c.value;
}

TEST(ShortCutTextTest, TextToShortCutParsesPrefixesWithoutCase) {
  struct Case {
    const char* text;
    TShortCut expected;
  };
  // Prefixes may come in any order and may repeat, and ^ stands for Ctrl. What follows them must
  // be one whole key name: "1" is 0x31 but "12" is 0. Blanks are not trimmed.
  const Case cases[] = {
      {"ctrl+shift+a", 0x6041},
      {"^A", 0x4041},
      {"", 0},
      {"Ctrl+", 0},
      {"Shift+Ctrl+Alt+", 0},
      {"^", 0},
      {"12", 0},
      {"007", 0},
      {"1", 0x31},
      {"F12", 0x7B},
      {"ALT+CTRL+f12", 0xC07B},
      {"Ctrl+Ctrl+A", 0x4041},
      {"^^a", 0x4041},
      {"ctrl+num +", 0x406B},
      {"Ctrl+-", 0x40BD},
      {"Shift++", 0},
      {"Ctrl + A", 0},
      {" A", 0},
      {"A ", 0},
      {"Foo", 0},
      {"VK_CONVERT", 0},
      {"Ctrl+Convert", 0x401C},
      {"Ctrl+esc", 0x401B},
      {"shift+pgdn", 0x2022},
      {"Alt+Shift+'", 0xA0DE},
      {"Ctrl+A+B", 0},
      {"A+Ctrl", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToShortCut(c.text), c.expected) << '"' << c.text << '"';
}

TEST(ShortCutTextTest, EveryExaminedKeyHasANameThatParsesBackUnderEveryModifierSet) {
  const std::vector<std::uint8_t> keys = ExaminedKeys();
  // Six single keys and ranges of 16, 10, 26, 16, 24, 7 and 4 make 109; a change to the list must
  // change this number too.
  ASSERT_EQ(keys.size(), 109u);
  for (std::uint8_t key : keys) {
    for (TShortCut modifiers : kModifierSets) {
      const TShortCut value = static_cast<TShortCut>(key | modifiers);
      const std::string text = ShortCutToText(value);
      ASSERT_FALSE(text.empty()) << std::hex << value;
      EXPECT_EQ(TextToShortCut(text), value) << text;
      std::string lower = text, upper = text;
      // The cast matters because tolower and toupper are undefined for a negative char other than
      // EOF.
      for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      EXPECT_EQ(TextToShortCut(lower), value) << lower;
      EXPECT_EQ(TextToShortCut(upper), value) << upper;
    }
  }
}

TEST(ShortCutTextTest, EveryNamedKeyIsTheOnlyOneWithItsName) {
  // The parser takes the first key with a matching name, so a shared name would turn one key into another.
  for (unsigned key = 8; key <= 0xFF; ++key) {
    const TShortCut value = static_cast<TShortCut>(key);
    if (KeyName(static_cast<std::uint8_t>(key)).empty()) continue;
    EXPECT_EQ(TextToShortCut(ShortCutToText(value)), value) << KeyName(static_cast<std::uint8_t>(key));
  }
}

TEST(ShortCutTextTest, NonAsciiTextFoldsBeforeMatching) {
  EXPECT_EQ(TextToShortCut("Ctrl+\xC5\xBFpace"), 0x4020);  // long s folds to s
  EXPECT_EQ(TextToShortCut("Ctrl+\xC3\x84"), 0);  // A with diaeresis names no key
}

}  // namespace
}  // namespace quarn::platform::keys
