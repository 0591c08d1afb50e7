/*
 * Checks how typed key text becomes numeric shortcuts, in three forms with different demands. A
 * filter may be empty or modifiers alone, a single key lookup must name a key, and a chord may
 * carry a second stroke. Bad text raises a CliError that names the option or argument passed in as
 * the label.
 */
#include <gtest/gtest.h>

#include "app/cli/CliContext.h"
#include "app/cli/KeyText.h"

namespace quarn::app {
namespace {

TEST(KeyTextTest, FilterTextsAsTheHotKeyEditsGiveThem) {
  struct Case {
    const char* text;
    platform::TShortCut value;
  };
  // A value is the key code plus modifier bits: Ctrl 0x4000, Shift 0x2000 and K 0x4B give 0x604B.
  const Case cases[] = {
      {"", 0},         {"  ", 0},    {"Ctrl", 0x4000},    {"ctrl+shift", 0x6000},   {"Ctrl+", 0x4000},
      {"Alt", 0x8000}, {"F5", 0x74}, {"Ctrl+F5", 0x4074}, {"Ctrl+Shift+K", 0x604B}, {"shift+ctrl+alt+a", 0xE041}};
  for (const Case& c : cases) EXPECT_EQ(ParseKeyFilterText(c.text, "--primary"), c.value) << c.text;
}

TEST(KeyTextTest, UnknownTextsAreUsageErrorsNamingTheOption) {
  for (const char* text : {"Ctrl+Nothing", "Hyper", "12", "Ctrl++"}) {
    try {
      ParseKeyFilterText(text, "--secondary");
      ADD_FAILURE() << text << " was accepted";
    } catch (const CliError& e) {
      EXPECT_EQ(e.ExitCode(), 2);
      EXPECT_NE(std::string(e.what()).find("--secondary"), std::string::npos);
    }
  }
  EXPECT_THROW(ParseKeyText("Ctrl", "KEY"), CliError);  // a lookup needs a key
}

TEST(KeyTextTest, OneCombinationOrTwoInARow) {
  struct Case {
    const char* text;
    platform::TShortCut primary, secondary;
  };
  // In "Ctrl+,,B" the first comma is the key (0xBC) and the second separates, while in "Ctrl+K,,"
  // the first separates and the second is the key.
  const Case cases[] = {
      {"Ctrl+K", 0x404B, 0},
      {" Ctrl+K,B ", 0x404B, 0x42},
      {"Ctrl+K B", 0x404B, 0x42},
      {"ctrl+k, ctrl+b", 0x404B, 0x4042},
      {"Ctrl+K  ,  B", 0x404B, 0x42},
      // A punctuation key is one combination, not a separator.
      {"Ctrl+,", 0x40BC, 0},
      {"Ctrl+,,B", 0x40BC, 0x42},
      {"Ctrl+, B", 0x40BC, 0x42},
      {"Ctrl+K,,", 0x404B, 0xBC},
      {"Shift+Ctrl+Alt+F12", 0xE07B, 0},
  };
  for (const Case& c : cases) {
    const KeyChord chord = ParseChordText(c.text, "KEY");
    EXPECT_EQ(chord.primary, c.primary) << c.text;
    EXPECT_EQ(chord.secondary, c.secondary) << c.text;
  }
  for (const char* text : {"", "Ctrl", "Ctrl+K,", "Ctrl+K,Ctrl", ",B", "Ctrl+K,B,C", "Ctrl+K Nothing", "K+Ctrl"}) {
    try {
      ParseChordText(text, "lookup");
      ADD_FAILURE() << "'" << text << "' was accepted";
    } catch (const CliError& e) {
      EXPECT_EQ(e.ExitCode(), 2);
      // rfind from position 0 can match only at the start, so the label must open the message.
      EXPECT_EQ(std::string(e.what()).rfind("lookup: ", 0), 0u) << e.what();
    }
  }
}

}  // namespace
}  // namespace quarn::app
