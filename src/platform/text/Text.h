#pragma once
// Text helpers shared by the stand-ins: UTF-8 / UTF-16 conversion, Windows-1252, and case folding.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn::platform::text {

// UTF-8 to UTF-16; ill-formed sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
// UTF-16 to UTF-8; lone surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);
// Number of UTF-16 code units the UTF-8 text needs.
std::size_t Utf16Length(std::string_view utf8);
// Appends the code point's UTF-8 bytes.
void AppendUtf8(std::string& out, char32_t cp);
// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);
// For UTF-8 text arriving in pieces: how many leading bytes of PIECE can be converted now. The rest, at most three
// bytes, starts a character the next piece completes; converting the pieces so gives what converting the whole
// text at once gives.
std::size_t CompleteUtf8Length(std::string_view piece);

// Windows-1252 bytes to UTF-8 (the five undefined bytes map to the C1 controls, as Windows does).
std::string Cp1252ToUtf8(std::string_view bytes);
// UTF-8 to Windows-1252; characters outside it become '?'.
std::string Utf8ToCp1252(std::string_view utf8);

// Simple (one character to one character) Unicode case folding, for comparisons "without regard to case".
std::string FoldCase(std::string_view utf8);
bool SameText(std::string_view a, std::string_view b);

// ASCII-only folding, where only ASCII letters are to be compared without case.
std::string AsciiLower(std::string_view s);
bool SameTextAscii(std::string_view a, std::string_view b);

// A substring search without regard to case (ContainsText), prepared once for many haystacks: ASCII haystacks
// are searched in place, others are folded first.
class CaseInsensitiveSearcher {
public:
  explicit CaseInsensitiveSearcher(std::string_view needle);
  bool FoundIn(std::string_view haystack) const;

private:
  std::string folded_;
  bool asciiNeedle_;
};

std::string_view Trim(std::string_view s);  // blanks and control characters at both ends
std::string_view TrimLeft(std::string_view s);
std::string_view TrimRight(std::string_view s);

// The run-time library's integer conversion: leading blanks, optional sign, decimal digits, or "$"/"0x" hexadecimal;
// trailing blanks are not allowed; the value must fit a signed 32-bit integer.
std::optional<std::int32_t> TryStrToInt(std::string_view s);

// printf-style formatting into a std::string.
std::string Format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

}  // namespace quarn::platform::text
