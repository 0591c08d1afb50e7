#include <gtest/gtest.h>

#include "platform/text/Text.h"

namespace quarn::platform::text {
namespace {

TEST(TextTest, Utf16RoundTripKeepsSurrogatePairsAndReplacesLoneOnes) {
  const std::string mixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a é € 😀
  const std::u16string wide = Utf8ToUtf16(mixed);
  EXPECT_EQ(wide, (std::u16string{u'a', 0xE9, 0x20AC, 0xD83D, 0xDE00}));
  EXPECT_EQ(Utf16ToUtf8(wide), mixed);
  EXPECT_EQ(Utf16Length(mixed), 5u);
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD83D, u'x'}), "\xEF\xBF\xBDx");
  EXPECT_EQ(Utf8ToUtf16("\xC3"), std::u16string{0xFFFD});  // truncated sequence
  EXPECT_FALSE(IsValidUtf8("\xC0\x80"));  // overlong
  EXPECT_TRUE(IsValidUtf8(mixed));
}

TEST(TextTest, Cp1252BothWays) {
  EXPECT_EQ(Cp1252ToUtf8("\x80\xE9"), "\xE2\x82\xAC\xC3\xA9");
  EXPECT_EQ(Utf8ToCp1252("\xE2\x82\xAC\xC3\xA9\xE4\xB8\xAD"), "\x80\xE9?");
}

TEST(TextTest, CaseFolding) {
  EXPECT_TRUE(SameText("Software\\Embarcadero", "SOFTWARE\\embarcadero"));
  EXPECT_TRUE(SameText("\xC3\x84rger", "\xC3\xA4RGER"));  // Ärger
  EXPECT_FALSE(SameTextAscii("\xC3\x84", "\xC3\xA4"));
  EXPECT_FALSE(SameText("abc", "abd"));
}

TEST(TextTest, TryStrToIntFollowsTheRunTimeLibrary) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  };
  const Case cases[] = {{"25", 25},
                        {"-7", -7},
                        {"$1A", 26},
                        {"0x10", 16},
                        {" 12", 12},
                        {"12 ", std::nullopt},
                        {"", std::nullopt},
                        {"abc", std::nullopt},
                        {"2147483648", std::nullopt},
                        {"-2147483648", INT32_MIN},
                        {"$FFFFFFFF", -1}};
  for (const Case& c : cases) EXPECT_EQ(TryStrToInt(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace quarn::platform::text

namespace quarn::platform::text {
namespace {

TEST(CaseInsensitiveSearcherTest, FindsWithoutCaseInAsciiAndUnicodeText) {
  struct Case {
    const char* needle;
    const char* haystack;
    bool found;
  };
  const Case cases[] = {{"goto", "GoTo line", true},
                        {"line", "GoTo line", true},
                        {"lines", "GoTo line", false},
                        {"", "anything", true},
                        {"\xC3\xA4rger", "Viel \xC3\x84RGER", true},
                        {"ARGER", "Viel \xC3\x84RGER", false},
                        {"x", "", false}};
  for (const Case& c : cases)
    EXPECT_EQ(CaseInsensitiveSearcher(c.needle).FoundIn(c.haystack), c.found) << c.needle << " in " << c.haystack;
}

}  // namespace
}  // namespace quarn::platform::text

namespace quarn::platform::text {
namespace {
TEST(CaseInsensitiveSearcherTest, NonAsciiCharactersThatFoldToAsciiStillMatch) {
  EXPECT_TRUE(CaseInsensitiveSearcher("k").FoundIn("\xE2\x84\xAA"));  // KELVIN SIGN folds to k
  EXPECT_TRUE(CaseInsensitiveSearcher("ab").FoundIn("xAB\xC3\xA9"));
}
}  // namespace
}  // namespace quarn::platform::text
