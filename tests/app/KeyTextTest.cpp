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
  const Case cases[] = {{"", 0},          {"  ", 0},          {"Ctrl", 0x4000},     {"ctrl+shift", 0x6000},
                        {"Ctrl+", 0x4000}, {"Alt", 0x8000},    {"F5", 0x74},         {"Ctrl+F5", 0x4074},
                        {"Ctrl+Shift+K", 0x604B}, {"shift+ctrl+alt+a", 0xE041}};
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

}  // namespace
}  // namespace quarn::app
