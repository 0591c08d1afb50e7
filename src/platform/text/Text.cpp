/*
 * Converts text between UTF-8, UTF-16 and Windows-1252, compares and searches it without regard to
 * case, trims it, reads integers and formats strings. The loops that read UTF-8 by code point
 * share one decoder, which moves forward at least one byte per call, so they end on ill-formed
 * input too. Case-insensitive work rests on FoldCase, with byte-wise shortcuts where ASCII text
 * makes them give the same answer. A searcher folds its needle once and can then be asked about
 * many haystacks.
 */
#include "platform/text/Text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/text/CaseFolding.h"

namespace quarn::platform::text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `i`, advancing it; ill-formed input yields U+FFFD and advances one byte.
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  // The caller must make sure that `i` is inside the text; there is no check for the end here.
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  // The last continuation byte would be at i + extra. A character cut off by the end gives one
  // U+FFFD per byte left: E2 82 alone gives two.
  if (i + extra >= s.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
    // sign.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Refuses overlong forms (C0 80 would be 0, below its minimum of 0x80), values beyond Unicode
  // and encoded surrogates, so a decoded code point can always be written as UTF-16.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += extra + 1;
  return cp;
}

// Windows-1252 0x80..0x9F; the undefined five map to the C1 control of the same number.
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Control characters and NUL count as blank. Without the cast, bytes from 0x80 up would be
// negative where char is signed, and trimming would eat into UTF-8 characters.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

}  // namespace

// Doesn't check its input: surrogates and values above 0x10FFFF must be replaced by the caller
// beforehand.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough for any input, since no byte yields more than one unit: a four-byte character becomes
  // two units, an ill-formed byte one.
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t cp = DecodeUtf8(utf8, i);
    if (cp >= 0x10000) {
      // The 20 bits above 0x10000 are split into two halves of ten: U+1F600 leaves 0xF600, giving
      // D83D and DE00.
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

// A surrogate without its partner becomes U+FFFD, so the result is always valid UTF-8. It can
// outgrow the reserved size, as one unit may need three bytes.
std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
        // The low half has been used up; without this step it would be seen again as a lone
        // surrogate.
        ++i;
      } else {
        cp = kReplacement;
      }
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

// For text that arrives in pieces: the length of the part that doesn't end inside a character, so
// the remaining bytes can be put before the next piece. "ab" followed by E2 82 gives 2, because E2
// needs three bytes and only two are there. It looks at the lead byte only and doesn't validate.
std::size_t CompleteUtf8Length(std::string_view piece) {
  // Back over the continuation bytes at the end to the byte that starts their character.
  const std::size_t size = piece.size();
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    const auto b = static_cast<unsigned char>(piece[size - back]);
    if ((b & 0xC0) == 0x80) continue;
    const std::size_t needed = (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
    return needed > back ? size - back : size;
  }
  return size;  // ASCII, or continuation bytes no lead byte can still claim
}

// Equals the size of Utf8ToUtf16's result without building it; each ill-formed byte counts as one
// unit.
std::size_t Utf16Length(std::string_view utf8) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < utf8.size();) n += DecodeUtf8(utf8, i) >= 0x10000 ? 2 : 1;
  return n;
}

bool IsValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t start = i;
    // The decoder returns the same value for an error and for a real U+FFFD; the distance moved
    // tells them apart, one byte against three.
    if (DecodeUtf8(bytes, i) == kReplacement) {
      // U+FFFD itself is valid when spelled out in full.
      if (!(i - start == 3 && bytes.substr(start, 3) == "\xEF\xBF\xBD")) return false;
    }
  }
  return true;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else if (b < 0xA0) {
      AppendUtf8(out, kCp1252High[b - 0x80]);
    } else {
      // From 0xA0 up, the byte and the code point have the same number.
      AppendUtf8(out, b);
    }
  }
  return out;
}

// Characters that Windows-1252 lacks become '?', and so do ill-formed bytes, since U+FFFD isn't in
// the table.
std::string Utf8ToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t cp = DecodeUtf8(utf8, i);
    // 0x80 to 0x9F is left to the table: U+20AC becomes 0x80, while U+0080 has no entry and
    // becomes '?'.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
      continue;
    }
    char mapped = '?';
    for (int k = 0; k < 32; ++k) {
      if (kCp1252High[k] == cp) {
        mapped = static_cast<char>(0x80 + k);
        break;
      }
    }
    out += mapped;
  }
  return out;
}

// The result is meant for comparing, not for showing. Its length can differ from the input's: the
// three-byte Kelvin sign folds to a one-byte "k".
std::string FoldCase(std::string_view utf8) {
  bool ascii = true;
  for (char c : utf8) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) return AsciiLower(utf8);
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t cp = DecodeUtf8(utf8, i);
    AppendUtf8(out, FoldCodePoint(cp));
  }
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  // Only a yes is final here. Texts of different length, or with non-ASCII letters, can still be
  // the same once folded.
  if (a.size() == b.size() && SameTextAscii(a, b)) return true;
  return FoldCase(a) == FoldCase(b);
}

// Bytes from 0x80 up stay as they are, so UTF-8 passes through intact. For pure ASCII it agrees
// with FoldCodePoint, which lets FoldCase use it as a shortcut.
std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Other bytes must match exactly, so an accented capital differs from its small letter here.
bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

CaseInsensitiveSearcher::CaseInsensitiveSearcher(std::string_view needle) : folded_(FoldCase(needle)) {
  // Tests the folded needle, not the one given: a lone Kelvin sign has become "k" and can use the
  // fast search.
  asciiNeedle_ =
      std::all_of(folded_.begin(), folded_.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

namespace {

bool IsAscii(std::string_view s) {
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t word;
    // Copied because the text may not be aligned for a 64-bit read. The mask picks the top bit of
    // each of the eight bytes, so byte order doesn't matter.
    std::memcpy(&word, s.data() + i, 8);
    if (word & 0x8080808080808080ull) return false;
  }
  for (; i < s.size(); ++i) {
    if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
  }
  return true;
}

}  // namespace

bool CaseInsensitiveSearcher::FoundIn(std::string_view haystack) const {
  if (folded_.empty()) return true;
  // Characters such as the Kelvin sign fold to ASCII letters, so only ASCII text may be searched in place.
  if (!asciiNeedle_ || !IsAscii(haystack)) return FoldCase(haystack).find(folded_) != std::string::npos;
  // Both texts are ASCII from here on, so folding changes no lengths and bytes can be compared one
  // to one.
  const std::size_t n = folded_.size();
  if (haystack.size() < n) return false;
  const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c | 0x20) : c; };
  const char first = folded_[0];
  const char firstUpper = (first >= 'a' && first <= 'z') ? static_cast<char>(first & ~0x20) : first;
  const char* p = haystack.data();
  // One past the last place where a match can start: 10 characters and a needle of 3 give 8, so
  // starts 0 to 7. The length check above keeps the subtraction from wrapping.
  const char* const end = haystack.data() + (haystack.size() - n + 1);
  while (p < end) {
    const auto* a = static_cast<const char*>(std::memchr(p, first, static_cast<std::size_t>(end - p)));
    // Searches only up to the lower-case hit, so an upper-case hit, if there is one, is the
    // earlier of the two.
    const auto* b =
        firstUpper == first
            ? nullptr
            : static_cast<const char*>(std::memchr(p, firstUpper, static_cast<std::size_t>((a ? a : end) - p)));
    const char* candidate = b ? b : a;
    if (!candidate) return false;
    std::size_t k = 1;
    while (k < n && lower(candidate[k]) == folded_[k]) ++k;
    if (k == n) return true;
    // Moves on by one character, not by the part that matched, so overlapping starts are kept:
    // "aab" is found in "aaab" at the second try.
    p = candidate + 1;
  }
  return false;
}

// The trimming functions return views into the caller's text, which has to outlive them.
std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}
std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}
std::string_view Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

// Accepts leading spaces, a sign, then decimal digits or hexadecimal ones after "$" or "0x";
// "-$10" is -16. Anything after the digits, even a space, gives nullopt.
std::optional<std::int32_t> TryStrToInt(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (!s.empty() && s.front() == '$') {
    base = 16;
    s.remove_prefix(1);
  } else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  // A sign or a prefix without digits is no number.
  if (s.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : s) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = value * base + digit;
    // Checked after every digit, so the value stays below 2^32 and the next multiplication can't
    // overflow 64 bits.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  if (base == 16) {
    // Hexadecimal texts name the bit pattern: $FFFFFFFF is -1.
    const auto bits = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return negative ? -bits : bits;
  }
  if (negative) {
    // The negative range reaches one further: "-2147483648" is accepted, and negating in 64 bits
    // keeps that step from overflowing.
    if (value > 0x80000000ull) return std::nullopt;
    return static_cast<std::int32_t>(-static_cast<std::int64_t>(value));
  }
  // Decimal texts must fit as numbers: "2147483648" is refused, though "$80000000" is taken as a
  // bit pattern.
  if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// The arguments must match the pattern as for printf. A formatting error gives an empty string.
std::string Format(const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  va_list copy;
  // The measuring call uses up its argument list, so it gets a copy and the original is left for
  // the writing call.
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, pattern, copy);
  va_end(copy);
  std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  // The extra one is for the terminator, which lands on the string's own closing NUL.
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, pattern, args);
  va_end(args);
  return out;
}

}  // namespace quarn::platform::text
