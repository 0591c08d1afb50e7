/*
 * Checks the virtual-key table row by row against hand-written expectations, and the modifier
 * order against a fixed list. Rows fall into two groups by their CheckedBy flags: 109 checked
 * ones, whose names and descriptions are compared exactly, and 148 unchecked ones, which either
 * carry a name or fall under one of four descriptions. The tests share only constant tables, so
 * they can run in any order. Their totals are tied together, 109 + 148 = 257, so adding a row or
 * moving one to the other group means changing numbers in several tests.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/keys/VirtualKeys.h"

namespace quarn::platform::keys {
namespace {

// Asking for Elements alone is enough, because a separate test holds that Elements and Matrix are
// set together or not at all.
bool IsChecked(const TVirtualKeyDetail& row) { return row.CheckedBy.Contains(TCheck::Elements); }

// Labels failure messages with at least two hex digits, so 7 becomes 0x07. The buffer fits five
// digits and the terminator; snprintf would cut a longer result rather than overrun it.
std::string Hex(unsigned code) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", code);
  return buf;
}

TEST(VirtualKeysTest, CoversEveryCodeOnceExceptTheNamesakesOf0x15And0x19) {
  // The 254 codes from 0x01 to 0xFE give one row each; two extra rows for 0x15 and one for 0x19
  // make 257.
  ASSERT_EQ(TVirtualKeys.size(), 257u);
  std::vector<int> rowsPerCode(256, 0);
  for (std::size_t i = 0; i < TVirtualKeys.size(); ++i) {
    if (i > 0) {
      // Less-or-equal rather than less, because rows with the same code stand next to each other.
      EXPECT_LE(TVirtualKeys[i - 1].Value, TVirtualKeys[i].Value) << "row " << i;
    }
    // Value indexes 256 counters without a bounds check, so a table value must not exceed 0xFF.
    ++rowsPerCode[TVirtualKeys[i].Value];
  }
  EXPECT_EQ(rowsPerCode[0x00], 0);
  EXPECT_EQ(rowsPerCode[0xFF], 0);
  for (unsigned code = 0x01; code <= 0xFE; ++code) {
    const int expected = code == 0x15 ? 3 : code == 0x19 ? 2 : 1;
    EXPECT_EQ(rowsPerCode[code], expected) << Hex(code);
  }
}

TEST(VirtualKeysTest, DuplicateCodesKeepEveryWindowsNameInOrderAndAreNotExamined) {
  // Names are collected in table order, so the comparisons at the end fail on a swapped pair as
  // well as on a missing name.
  std::vector<std::string_view> names15, names19;
  for (const auto& row : TVirtualKeys) {
    if (row.Value == 0x15) names15.push_back(row.ConstantName);
    if (row.Value == 0x19) names19.push_back(row.ConstantName);
    if (row.Value == 0x15 || row.Value == 0x19) {
      EXPECT_TRUE(row.CheckedBy.Empty()) << row.ConstantName;
    }
  }
  EXPECT_EQ(names15, (std::vector<std::string_view>{"VK_KANA", "VK_HANGUEL", "VK_HANGUL"}));
  EXPECT_EQ(names19, (std::vector<std::string_view>{"VK_HANJA", "VK_KANJI"}));
}

TEST(VirtualKeysTest, ARowIsCheckedByBothConsumersOrByNeither) {
  int checked = 0;
  // These hold addresses of table rows, which works because the loop binds row by reference; with
  // a copy they would dangle after each pass.
  const TVirtualKeyDetail* first = nullptr;
  const TVirtualKeyDetail* last = nullptr;
  for (const auto& row : TVirtualKeys) {
    const bool elements = row.CheckedBy.Contains(TCheck::Elements);
    const bool matrix = row.CheckedBy.Contains(TCheck::Matrix);
    EXPECT_EQ(elements, matrix) << Hex(row.Value);
    // The equality above would still hold if some further flag were set. This admits only 0 or 3,
    // so a third flag fails here.
    EXPECT_TRUE(row.CheckedBy.Bits() == 0 || row.CheckedBy.Bits() == 3) << Hex(row.Value);
    if (elements) {
      ++checked;
      if (!first) first = &row;
      last = &row;
    }
  }
  EXPECT_EQ(checked, 109);
  // Ends the test when no row was checked, since the next lines dereference both pointers.
  ASSERT_TRUE(first && last);
  EXPECT_EQ(first->ConstantName, "VK_BACK");
  EXPECT_EQ(last->ConstantName, "VK_OEM_7");
}

TEST(VirtualKeysTest, CheckedCodesAreExactlyTheExaminedRanges) {
  struct Range {
    unsigned from, to;
  };
  // Both ends are inclusive. The sizes add up to the 109 checked rows: 2+2+2+16+10+26+10+6+24+7+4.
  const std::vector<Range> ranges = {
      {0x08, 0x09}, {0x0C, 0x0D}, {0x1B, 0x1C}, {0x20, 0x2F}, {0x30, 0x39}, {0x41, 0x5A},
      {0x60, 0x69}, {0x6A, 0x6F}, {0x70, 0x87}, {0xBA, 0xC0}, {0xDB, 0xDE},
  };
  std::set<unsigned> expected;
  for (const auto& r : ranges)
    for (unsigned c = r.from; c <= r.to; ++c) expected.insert(c);
  // A set drops repeats, so this compares which codes are checked, not how many rows each one has.
  std::set<unsigned> actual;
  for (const auto& row : TVirtualKeys)
    if (IsChecked(row)) actual.insert(row.Value);
  EXPECT_EQ(actual, expected);
}

TEST(VirtualKeysTest, CheckedRowsCarryTheirExactNamesAndDescriptions) {
  struct Case {
    unsigned code;
    std::string name, description;
  };
  const std::string_view misc =
      "Used for miscellaneous characters; it can vary by keyboard. For the US standard keyboard, the ";
  const std::string oem1 = std::string(misc) + "';:' key";
  const std::string oem2 = std::string(misc) + "'/?' key";
  const std::string oem3 = std::string(misc) + "'`~' key";
  const std::string oem4 = std::string(misc) + "'[{' key";
  // The escaped backslash is a single character in the text, so the description ends in '\|' key.
  const std::string oem5 = std::string(misc) + "'\\|' key";
  const std::string oem6 = std::string(misc) + "']}' key";
  const std::string oem7 = std::string(misc) + "'single-quote/double-quote' key";
  const std::vector<Case> cases = {
      {0x08, "VK_BACK", "BACKSPACE key"},
      {0x09, "VK_TAB", "TAB key"},
      {0x0C, "VK_CLEAR", "CLEAR key"},
      {0x0D, "VK_RETURN", "ENTER key"},
      {0x1B, "VK_ESCAPE", "ESC key"},
      {0x1C, "VK_CONVERT", "IME convert"},
      {0x20, "VK_SPACE", "SPACEBAR"},
      {0x21, "VK_PRIOR", "PAGE UP key"},
      {0x22, "VK_NEXT", "PAGE DOWN key"},
      {0x23, "VK_END", "END key"},
      {0x24, "VK_HOME", "HOME key"},
      {0x25, "VK_LEFT", "LEFT ARROW key"},
      {0x26, "VK_UP", "UP ARROW key"},
      {0x27, "VK_RIGHT", "RIGHT ARROW key"},
      {0x28, "VK_DOWN", "DOWN ARROW key"},
      {0x29, "VK_SELECT", "SELECT key"},
      {0x2A, "VK_PRINT", "PRINT key"},
      {0x2B, "VK_EXECUTE", "EXECUTE key"},
      {0x2C, "VK_SNAPSHOT", "PRINT SCREEN key"},
      {0x2D, "VK_INSERT", "INS key"},
      {0x2E, "VK_DELETE", "DEL key"},
      {0x2F, "VK_HELP", "HELP key"},
      {0x6A, "VK_MULTIPLY", "Multiply key"},
      {0x6B, "VK_ADD", "Add key"},
      {0x6C, "VK_SEPARATOR", "Separator key"},
      {0x6D, "VK_SUBTRACT", "Subtract key"},
      {0x6E, "VK_DECIMAL", "Decimal key"},
      {0x6F, "VK_DIVIDE", "Divide key"},
      {0xBA, "VK_OEM_1", oem1},
      {0xBB, "VK_OEM_PLUS", "For any country/region, the '+' key"},
      {0xBC, "VK_OEM_COMMA", "For any country/region, the ',' key"},
      {0xBD, "VK_OEM_MINUS", "For any country/region, the '-' key"},
      {0xBE, "VK_OEM_PERIOD", "For any country/region, the '.' key"},
      {0xBF, "VK_OEM_2", oem2},
      {0xC0, "VK_OEM_3", oem3},
      {0xDB, "VK_OEM_4", oem4},
      {0xDC, "VK_OEM_5", oem5},
      {0xDD, "VK_OEM_6", oem6},
      {0xDE, "VK_OEM_7", oem7},
  };
  // The runs whose wording follows a pattern.
  std::vector<Case> patterned;
  auto add = [&](unsigned code, std::string name, std::string description) {
    patterned.push_back({code, std::move(name), std::move(description)});
  };
  // Digits and letters have no VK_ constant in Windows, so their rows must have an empty name.
  // Their codes equal the ASCII values: i = 3 gives 0x33 and "3 key", and in the next loop i = 25
  // gives 0x5A and "Z key".
  for (unsigned i = 0; i < 10; ++i) add(0x30 + i, "", std::to_string(i) + " key");
  for (unsigned i = 0; i < 26; ++i) add(0x41 + i, "", std::string(1, char('A' + i)) + " key");
  for (unsigned i = 0; i < 10; ++i)
    add(0x60 + i, "VK_NUMPAD" + std::to_string(i), "Numeric keypad " + std::to_string(i) + " key");
  // Counting starts at 1 to match the key names, hence the base one below the first code: F1 is
  // 0x70 and F24 is 0x6F + 24 = 0x87.
  for (unsigned i = 1; i <= 24; ++i) add(0x6F + i, "VK_F" + std::to_string(i), "F" + std::to_string(i) + " key");

  std::vector<Case> all = cases;
  all.insert(all.end(), patterned.begin(), patterned.end());
  // 39 listed cases plus 10 + 26 + 10 + 24 patterned ones. Together with the exact set of checked
  // codes, this leaves no checked row without an expected text.
  ASSERT_EQ(all.size(), 109u);
  for (const auto& c : all) {
    // Without this count a code absent from the table would pass unnoticed, because none of the
    // comparisons in the loop would run for it.
    int found = 0;
    for (const auto& row : TVirtualKeys) {
      if (row.Value != c.code) continue;
      ++found;
      EXPECT_TRUE(IsChecked(row)) << Hex(c.code);
      EXPECT_EQ(row.ConstantName, c.name) << Hex(c.code);
      EXPECT_EQ(row.Description, c.description) << Hex(c.code);
    }
    EXPECT_EQ(found, 1) << Hex(c.code);
  }
}

TEST(VirtualKeysTest, UncheckedRowsHaveTheirWindowsNamesOrAPlaceholderDescription) {
  // Every named unchecked row, in table order.
  const std::vector<std::pair<unsigned, std::string_view>> named = {
      {0x01, "VK_LBUTTON"},
      {0x02, "VK_RBUTTON"},
      {0x03, "VK_CANCEL"},
      {0x04, "VK_MBUTTON"},
      {0x05, "VK_XBUTTON1"},
      {0x06, "VK_XBUTTON2"},
      {0x10, "VK_SHIFT"},
      {0x11, "VK_CONTROL"},
      {0x12, "VK_MENU"},
      {0x13, "VK_PAUSE"},
      {0x14, "VK_CAPITAL"},
      {0x15, "VK_KANA"},
      {0x15, "VK_HANGUEL"},
      {0x15, "VK_HANGUL"},
      {0x17, "VK_JUNJA"},
      {0x18, "VK_FINAL"},
      {0x19, "VK_HANJA"},
      {0x19, "VK_KANJI"},
      {0x1D, "VK_NONCONVERT"},
      {0x1E, "VK_ACCEPT"},
      {0x1F, "VK_MODECHANGE"},
      {0x5B, "VK_LWIN"},
      {0x5C, "VK_RWIN"},
      {0x5D, "VK_APPS"},
      {0x5F, "VK_SLEEP"},
      {0x90, "VK_NUMLOCK"},
      {0x91, "VK_SCROLL"},
      {0xA0, "VK_LSHIFT"},
      {0xA1, "VK_RSHIFT"},
      {0xA2, "VK_LCONTROL"},
      {0xA3, "VK_RCONTROL"},
      {0xA4, "VK_LMENU"},
      {0xA5, "VK_RMENU"},
      {0xA6, "VK_BROWSER_BACK"},
      {0xA7, "VK_BROWSER_FORWARD"},
      {0xA8, "VK_BROWSER_REFRESH"},
      {0xA9, "VK_BROWSER_STOP"},
      {0xAA, "VK_BROWSER_SEARCH"},
      {0xAB, "VK_BROWSER_FAVORITES"},
      {0xAC, "VK_BROWSER_HOME"},
      {0xAD, "VK_VOLUME_MUTE"},
      {0xAE, "VK_VOLUME_DOWN"},
      {0xAF, "VK_VOLUME_UP"},
      {0xB0, "VK_MEDIA_NEXT_TRACK"},
      {0xB1, "VK_MEDIA_PREV_TRACK"},
      {0xB2, "VK_MEDIA_STOP"},
      {0xB3, "VK_MEDIA_PLAY_PAUSE"},
      {0xB4, "VK_LAUNCH_MAIL"},
      {0xB5, "VK_LAUNCH_MEDIA_SELECT"},
      {0xB6, "VK_LAUNCH_APP1"},
      {0xB7, "VK_LAUNCH_APP2"},
      {0xDF, "VK_OEM_8"},
      {0xE2, "VK_OEM_102"},
      {0xE5, "VK_PROCESSKEY"},
      {0xE7, "VK_PACKET"},
      {0xF6, "VK_ATTN"},
      {0xF7, "VK_CRSEL"},
      {0xF8, "VK_EXSEL"},
      {0xF9, "VK_EREOF"},
      {0xFA, "VK_PLAY"},
      {0xFB, "VK_ZOOM"},
      {0xFC, "VK_NONAME"},
      {0xFD, "VK_PA1"},
      {0xFE, "VK_OEM_CLEAR"},
  };
  std::vector<std::pair<unsigned, std::string_view>> actualNamed;
  std::map<std::string_view, std::set<unsigned>> unnamed;
  for (const auto& row : TVirtualKeys) {
    if (IsChecked(row)) continue;
    // Rows without a name are grouped by their description below, so an empty one would form a
    // group of its own.
    EXPECT_FALSE(row.Description.empty()) << Hex(row.Value);
    if (row.ConstantName.empty()) {
      unnamed[row.Description].insert(row.Value);
    } else {
      EXPECT_TRUE(row.ConstantName.starts_with("VK_")) << Hex(row.Value);
      actualNamed.emplace_back(row.Value, row.ConstantName);
    }
  }
  // Comparing vectors also fixes the order, including that of the namesakes at 0x15 and 0x19.
  EXPECT_EQ(actualNamed, named);

  // Expands inclusive runs into single codes: {0x3A, 0x40} yields seven, and a run with equal ends
  // yields one.
  auto codes = [](std::initializer_list<std::pair<unsigned, unsigned>> runs) {
    std::set<unsigned> out;
    for (auto [from, to] : runs)
      for (unsigned c = from; c <= to; ++c) out.insert(c);
    return out;
  };
  std::map<std::string_view, std::set<unsigned>> expectedUnnamed = {
      {"Undefined", codes({{0x07, 0x07}, {0x0E, 0x0F}, {0x16, 0x16}, {0x1A, 0x1A}, {0x3A, 0x40}})},
      {"Reserved", codes({{0x0A, 0x0B}, {0x5E, 0x5E}, {0xB8, 0xB9}, {0xC1, 0xD7}, {0xE0, 0xE0}})},
      {"Unassigned", codes({{0x88, 0x8F}, {0x97, 0x9F}, {0xD8, 0xDA}, {0xE8, 0xE8}})},
      {"OEM specific", codes({{0x92, 0x96}, {0xE1, 0xE1}, {0xE3, 0xE4}, {0xE6, 0xE6}, {0xE9, 0xF5}})},
  };
  // Map equality covers keys as well as code sets, so an unnamed row with a fifth description
  // fails even if its code is listed.
  EXPECT_EQ(unnamed, expectedUnnamed);
  // The sizes guard the expected runs themselves against a mistyped bound. Indexing with an
  // unknown key would insert an empty set and so fail with size 0.
  EXPECT_EQ(expectedUnnamed["Undefined"].size(), 12u);
  EXPECT_EQ(expectedUnnamed["Reserved"].size(), 29u);
  EXPECT_EQ(expectedUnnamed["Unassigned"].size(), 21u);
  EXPECT_EQ(expectedUnnamed["OEM specific"].size(), 22u);
  // 64 named rows and 84 unnamed ones; with the 109 checked rows this accounts for the 257 in the
  // table.
  EXPECT_EQ(named.size() + 12 + 29 + 21 + 22, 148u);
}

TEST(VirtualKeysTest, ModifierOrderVariesShiftFastestThenCtrlThenAlt) {
  static_assert(std::is_same_v<decltype(TModifterCheckingOrder)::value_type, std::uint32_t>);
  // The value 4 toggles at each step, 2 at every second and 1 at every fourth. Each entry is its
  // index with the three bits reversed: index 3 (011) holds 6 (110).
  EXPECT_EQ(TModifterCheckingOrder, (std::array<std::uint32_t, 8>{0, 4, 2, 6, 1, 5, 3, 7}));
}

}  // namespace
}  // namespace quarn::platform::keys
