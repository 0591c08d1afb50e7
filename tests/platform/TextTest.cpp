/*
 * Checks the text helpers: conversion between UTF-8, UTF-16 and code page 1252, comparison and
 * search without case, and the parsing of integers. Expected bytes are written as escapes, so the
 * results do not depend on the encoding of the source. ConvertInPieces combines CompleteUtf8Length
 * with Utf8ToUtf16 to show that cutting a text anywhere gives the same result as converting it
 * whole, ill-formed bytes included.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/Text.h"

namespace quarn::platform::text {
namespace {

TEST(TextTest, Utf16RoundTripKeepsSurrogatePairsAndReplacesLoneOnes) {
  const std::string mixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a é € 😀
  const std::u16string wide = Utf8ToUtf16(mixed);
  // The last character lies above U+FFFF and takes two units, so the four characters of mixed, 10
  // bytes in UTF-8, have a UTF-16 length of 5.
  EXPECT_EQ(wide, (std::u16string{u'a', 0xE9, 0x20AC, 0xD83D, 0xDE00}));
  EXPECT_EQ(Utf16ToUtf8(wide), mixed);
  EXPECT_EQ(Utf16Length(mixed), 5u);
  // A high surrogate with no low one after it becomes U+FFFD, and the x behind it is kept.
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD83D, u'x'}), "\xEF\xBF\xBDx");
  EXPECT_EQ(Utf8ToUtf16("\xC3"), std::u16string{0xFFFD});  // truncated sequence
  EXPECT_FALSE(IsValidUtf8("\xC0\x80"));  // overlong
  EXPECT_TRUE(IsValidUtf8(mixed));
}

// Text written in pieces, as a console writer converts it: what each piece completes, the rest held for the next.
std::u16string ConvertInPieces(std::string_view text, const std::vector<std::size_t>& cuts) {
  // The cuts must ascend and stay within the text. With the bytes 61 C3 A9 cut at 2, the a goes
  // out at once, while C3 stays in held until A9 joins it and both convert as one character.
  std::u16string out;
  std::string held;
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    held.append(text.substr(from, cut - from));
    from = cut;
    const std::size_t complete = CompleteUtf8Length(held);
    out += Utf8ToUtf16(std::string_view(held).substr(0, complete));
    held.erase(0, complete);
  }
  held.append(text.substr(from));
  return out + Utf8ToUtf16(held);  // at the end, an incomplete character is U+FFFD
}

TEST(TextTest, Utf8InPiecesConvertsAsTheWholeTextWhereverItIsCut) {
  struct Case {
    std::string_view piece;
    std::size_t complete;
  };
  for (const Case& c : std::initializer_list<Case>{{"", 0},
                                                   {"abc", 3},
                                                   {"a\xC3", 1},
                                                   {"a\xC3\xA9", 3},
                                                   {"\xE2\x82", 0},
                                                   {"\xF0\x9F\x98", 0},
                                                   {"\xF0\x9F\x98\x80", 4},
                                                   {"\x80\x80\x80", 3},  // no lead byte: nothing to wait for
                                                   {"x\xFF", 2}}) {
    EXPECT_EQ(CompleteUtf8Length(c.piece), c.complete) << testing::PrintToString(std::string(c.piece));
  }
  // Valid characters of every length, then ill-formed bytes: a lone continuation, an overlong pair, a lead byte
  // cut short by ASCII, a surrogate, a lead byte at the very end.
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80|\x80\xC0\x80\xE2\x82z\xED\xA0\x80\xF0";
  const std::u16string whole = Utf8ToUtf16(text);
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    EXPECT_EQ(ConvertInPieces(text, {cut}), whole) << "cut at " << cut;
  }
  // A cut after each byte, so a four-byte character is held through three rounds and goes out in
  // the fourth.
  std::vector<std::size_t> everyByte(text.size());
  for (std::size_t i = 0; i < everyByte.size(); ++i) everyByte[i] = i + 1;
  EXPECT_EQ(ConvertInPieces(text, everyByte), whole);
}

TEST(TextTest, Cp1252BothWays) {
  EXPECT_EQ(Cp1252ToUtf8("\x80\xE9"), "\xE2\x82\xAC\xC3\xA9");
  // The third character, U+4E2D, has no place in code page 1252 and becomes a question mark.
  EXPECT_EQ(Utf8ToCp1252("\xE2\x82\xAC\xC3\xA9\xE4\xB8\xAD"), "\x80\xE9?");
}

TEST(TextTest, CaseFolding) {
  EXPECT_TRUE(SameText("Software\\Embarcadero", "SOFTWARE\\embarcadero"));
  EXPECT_TRUE(SameText("\xC3\x84rger", "\xC3\xA4RGER"));  // Ärger
  // SameTextAscii folds ASCII letters alone, so the two cases of this letter stay different.
  EXPECT_FALSE(SameTextAscii("\xC3\x84", "\xC3\xA4"));
  EXPECT_FALSE(SameText("abc", "abd"));
}

TEST(TextTest, TryStrToIntFollowsTheRunTimeLibrary) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  };
  // Both $ and 0x mark hexadecimal, whose 32 bits are taken as they are: $FFFFFFFF is -1, while
  // decimal 2147483648 is out of range. A blank may lead but not trail.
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
  // Folding changes case, not accents, so ARGER is not found where the text has an A with
  // diaeresis. An empty needle counts as found.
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
