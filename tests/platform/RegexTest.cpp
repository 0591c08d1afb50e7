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

// Long texts still get their answer: a simple repeat over a long caption needs more than the JIT's default stack.
TEST(RegexTest, LongTextsAreMatchedToTheEnd) {
  const TRegEx repeat("^(\\w|-)+!", {.multiLine = true});
  for (const std::size_t length : {2000u, 10000u}) {
    EXPECT_TRUE(repeat.IsMatch(std::string(length, 'a') + "!")) << length;
    EXPECT_FALSE(repeat.IsMatch(std::string(length, 'a') + "?")) << length;
  }
}

// A match beyond the bounds is an error that says so, never a "no match".
TEST(RegexTest, AMatchBeyondItsBoundsRaises) {
  struct Case {
    const char* pattern;
    std::string subject;
    const char* reason;
  };
  const Case cases[] = {
      {"(?:\\w+\\s?)+[#%]", std::string(40, 'a'), "match limit"},  // exponential backtracking
      {"^(\\w|-)+!", std::string(200000, 'a') + "!", "JIT stack"},
  };
  for (const Case& c : cases) {
    const TRegEx expression(c.pattern, {.multiLine = true});
    try {
      expression.IsMatch(c.subject);
      ADD_FAILURE() << c.pattern << " gave an answer";
    } catch (const ERegularExpressionLimitError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace quarn::platform::regex
