#include "platform/json/QuickSax.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/JsonEvents.h"

namespace quarn::platform::json {
namespace {

using quarn::test::JsonEvents;

// The quick reader against the library, on the same text: where it reads a text through, its events are the
// library's, and the library accepts the text; where it declines, its events so far begin the library's.
void ExpectAgrees(std::string_view text, QuickSaxResult expected) {
  SCOPED_TRACE(::testing::PrintToString(std::string(text)));
  JsonEvents quick, library;
  const QuickSaxResult result = QuickSaxParse(text, quick);
  const bool accepted = nlohmann::json::sax_parse(text.begin(), text.end(), &library);
  EXPECT_EQ(result, expected);
  if (result == QuickSaxResult::Done) {
    EXPECT_TRUE(accepted);
    EXPECT_EQ(quick.events, library.events);
  } else {
    EXPECT_TRUE(quick.Begins(library)) << ::testing::PrintToString(quick.events) << " vs "
                                       << ::testing::PrintToString(library.events);
  }
}

TEST(QuickSax, ReadsPlainJsonAsTheLibraryDoes) {
  const std::string_view texts[] = {
      R"({"a": 1, "b": [true, false, null, "x"], "c": {}, "d": []})",
      " \t\r\n[ [ [ ] ] , { \"k\" : -7 } ] \n",
      R"("just a string")",
      "0",
      "-0",
      "999999999999999999",
      "-999999999999999999",
      R"(["\"\\\/\b\f\n\r\t", "\u0041\u00e9\u20ac\uFFFF", "\u0000"])",
      "[\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\xED\x9F\xBF\"]",
      R"({"": "", "dup": 1, "dup": 2})",
      "\xEF\xBB\xBF{\"a\": [1]}",
  };
  for (const auto text : texts) ExpectAgrees(text, QuickSaxResult::Done);
}

TEST(QuickSax, LeavesTheRestToTheLibrary) {
  const std::string_view texts[] = {
      // What the library reads and the quick reader leaves to it.
      "1.5",
      "1e3",
      "[2E-1]",
      "1234567890123456789",
      "18446744073709551616",
      "-9223372036854775809",
      R"(["\ud83d\ude00"])",
      // Errors, which the library reports.
      "",
      "   ",
      "[1,]",
      "{\"a\" 1}",
      "{\"a\":}",
      "[1 2]",
      "{1: 2}",
      "01",
      "-",
      "-x",
      "[1.]",
      "truex",
      "tru",
      "nul",
      "[\"\\x\"]",
      "[\"\\u12G4\"]",
      "[\"\\ud800\"]",
      "[\"\\udc00x\"]",
      "\"open",
      "[\"a\x01\"]",
      "[\"\xC0\x80\"]",
      "[\"\xED\xA0\x80\"]",
      "\xEF\xBB{}",
      "\xEF\xBB\xBF",
      "[\"\xF4\x90\x80\x80\"]",
      "[\"\xF5\"]",
      "[\"\xE2\x82\"]",
      "[\"\x80\"]",
      "{} {}",
      "[]]",
      "[",
      "{",
      "{\"a\":1",
      "[1}",
      "{\"a\":1]",
      std::string_view("[1,\0]", 5),
  };
  for (const auto text : texts) ExpectAgrees(text, QuickSaxResult::Declined);
}

// A handler that stops the read stops it where the library would stop.
TEST(QuickSax, StopsWhereTheHandlerSaysSo) {
  struct StopAtSecondValue : JsonEvents {
    bool number_unsigned(std::uint64_t value) {
      JsonEvents::number_unsigned(value);
      return events.size() < 3;
    }
  } quick, library;
  const std::string_view text = "[1, 2, 3]";
  EXPECT_EQ(QuickSaxParse(text, quick), QuickSaxResult::Stopped);
  EXPECT_FALSE(nlohmann::json::sax_parse(text.begin(), text.end(), &library));
  EXPECT_EQ(quick.events, library.events);
}

}  // namespace
}  // namespace quarn::platform::json
