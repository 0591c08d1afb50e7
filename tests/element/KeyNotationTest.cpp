/*
 * Checks the parser that turns a notation such as Ctrl+Shift+- into a virtual key code with a
 * shift state, and the lookup from a bare key name to its code. The first two tests pin the
 * accepted names and modifier prefixes, and the third pins texts that must yield no value at all.
 * The last test runs the same parser over the rows of six keymap tables, so the tables and the
 * parser cannot drift apart unnoticed.
 */
#include <gtest/gtest.h>

#include <string>

#include "element/keymaps/KeyNotation.h"
#include "element/keymaps/KeymapTables.h"

namespace quarn::shortcut::element::keymaps {
namespace {

using platform::ShiftFlag;
using platform::TShiftState;

TEST(KeyNotation, EveryKeyNameHasItsVirtualKeyCode) {
  // A dollar sign and two upper-case hex digits give the code directly, so $3F is 0x3F.
  const std::pair<std::string, std::uint16_t> named[] = {
      {"BkSp", 0x08}, {"Tab", 0x09}, {"Enter", 0x0D}, {"Esc", 0x1B},  {"Space", 0x20}, {"PgUp", 0x21},
      {"PgDn", 0x22}, {"End", 0x23}, {"Home", 0x24},  {"Left", 0x25}, {"Up", 0x26},    {"Right", 0x27},
      {"Down", 0x28}, {"Ins", 0x2D}, {"Del", 0x2E},   {"=", 0xBB},    {",", 0xBC},     {"-", 0xBD},
      {".", 0xBE},    {"/", 0xBF},   {"[", 0xDB},     {"\\", 0xDC},   {"]", 0xDD},     {"$29", 0x29},
      {"$3F", 0x3F},  {"$5F", 0x5F}, {"F1", 0x70},    {"F9", 0x78},   {"F10", 0x79},   {"F12", 0x7B},
  };
  for (const auto& [name, code] : named) EXPECT_EQ(KeyNameToVirtualKey(name), code) << name;
  // Letters and digits have virtual key codes equal to their ASCII characters, so the character
  // itself is the expected value.
  for (char c = 'A'; c <= 'Z'; ++c) EXPECT_EQ(KeyNameToVirtualKey(std::string(1, c)), c);
  for (char c = '0'; c <= '9'; ++c) EXPECT_EQ(KeyNameToVirtualKey(std::string(1, c)), c);
  // F1 is 0x70, hence the base of 0x6F: f = 12 gives 0x7B.
  for (int f = 1; f <= 12; ++f) EXPECT_EQ(KeyNameToVirtualKey("F" + std::to_string(f)), 0x6F + f);
}

TEST(KeyNotation, ModifiersInTableOrder) {
  const TShiftState ctrl{ShiftFlag::ssCtrl}, shift{ShiftFlag::ssShift}, alt{ShiftFlag::ssAlt};
  const TShiftState ctrlShiftAlt{ShiftFlag::ssCtrl, ShiftFlag::ssShift, ShiftFlag::ssAlt};
  EXPECT_EQ(ParseKeyNotation("Esc"), (TKeyNotation{0x1B, {}}));
  EXPECT_EQ(ParseKeyNotation("Ctrl+K"), (TKeyNotation{0x4B, ctrl}));
  EXPECT_EQ(ParseKeyNotation("Shift+Tab"), (TKeyNotation{0x09, shift}));
  EXPECT_EQ(ParseKeyNotation("Alt+$29"), (TKeyNotation{0x29, alt}));
  // The final sign is the key itself, code 0xBD, and follows two prefixes that each end in a plus.
  EXPECT_EQ(ParseKeyNotation("Ctrl+Shift+-"), (TKeyNotation{0xBD, TShiftState{ShiftFlag::ssCtrl, ShiftFlag::ssShift}}));
  EXPECT_EQ(ParseKeyNotation("Shift+Alt+/"), (TKeyNotation{0xBF, TShiftState{ShiftFlag::ssShift, ShiftFlag::ssAlt}}));
  EXPECT_EQ(ParseKeyNotation("Ctrl+Shift+Alt+PgDn"), (TKeyNotation{0x22, ctrlShiftAlt}));
  EXPECT_EQ(ParseKeyNotation("Ctrl+,"), (TKeyNotation{0xBC, ctrl}));
  EXPECT_EQ(ParseKeyNotation("Alt+\\"), (TKeyNotation{0xDC, alt}));
}

TEST(KeyNotation, RejectsWhatTheTablesDoNotWrite) {
  // Prefixes must match case, appear once, keep the order Ctrl, Shift, Alt and be followed by one
  // key. $30 is refused while $29 is accepted: 0x30 is the code already written as 0. Blanks are
  // not trimmed, and a two-step sequence is not one notation.
  for (const char* bad : {"",
                          "Ctrl+",
                          "Ctrl",
                          "ctrl+A",
                          "Ctrl+a",
                          "Shift+Ctrl+A",
                          "Alt+Shift+A",
                          "Ctrl+Ctrl+A",
                          "Ctrl+K, then B",
                          "F0",
                          "F13",
                          "$30",
                          "$3f",
                          "Esc ",
                          " Esc",
                          "PageUp",
                          "+",
                          "Ctrl++",
                          "AB",
                          "Ctrl+Shift+Alt+"}) {
    EXPECT_EQ(ParseKeyNotation(bad), std::nullopt) << '"' << bad << '"';
  }
}

// A typo in any table fails here rather than at population in the IDE.
TEST(KeyNotation, EveryRowOfEveryTableParses) {
  const std::pair<const char*, std::span<const TKeymapRow>> tables[] = {
      {"Brief", BriefTable()},     {"Classic", ClassicTable()},          {"Default", DefaultTable()},
      {"Epsilon", EpsilonTable()}, {"Visual Basic", VisualBasicTable()}, {"Visual Studio", VisualStudioTable()},
  };
  for (const auto& [name, rows] : tables) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const auto& row = rows[i];
      EXPECT_TRUE(ParseKeyNotation(row.Primary)) << name << " row " << i + 1 << ": " << row.Primary;
      // Secondary may be left empty, and empty text does not parse, so emptiness has to be tested
      // first.
      EXPECT_TRUE(row.Secondary.empty() || ParseKeyNotation(row.Secondary))
          << name << " row " << i + 1 << ": " << row.Secondary;
      EXPECT_FALSE(row.Details.empty()) << name << " row " << i + 1;
    }
  }
}

}  // namespace
}  // namespace quarn::shortcut::element::keymaps
