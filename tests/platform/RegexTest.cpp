#include <gtest/gtest.h>

#include "platform/regex/Regex.h"

namespace quarn::platform::regex {
namespace {

TEST(RegexTest, MultiLineAnchorsAndCase) {
  const TRegEx findAtLineStart("^Find", {.multiLine = true, .ignoreCase = false});
  EXPECT_TRUE(findAtLineStart.IsMatch("Find text"));
  EXPECT_TRUE(findAtLineStart.IsMatch("Search\r\nFind again"));
  EXPECT_FALSE(findAtLineStart.IsMatch("Refind"));
  EXPECT_FALSE(findAtLineStart.IsMatch("find text"));
  EXPECT_TRUE(TRegEx("^find", {.multiLine = true, .ignoreCase = true}).IsMatch("Find text"));
  EXPECT_TRUE(TRegEx("\xC3\xA4rger", {.ignoreCase = true}).IsMatch("\xC3\x84RGER"));  // Unicode case
}

TEST(RegexTest, InvalidPatternRaisesWithThePosition) {
  try {
    TRegEx("(unclosed", {});
    FAIL() << "no error";
  } catch (const ERegularExpressionError& e) {
    EXPECT_NE(std::string(e.what()).find("offset 9"), std::string::npos) << e.what();
  }
}

TEST(RegexTest, InvalidUtf8SubjectDoesNotMatch) { EXPECT_FALSE(TRegEx("a", {}).IsMatch("a\xFF")); }

}  // namespace
}  // namespace quarn::platform::regex
