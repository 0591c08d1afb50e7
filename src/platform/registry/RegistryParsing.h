#pragma once
// Pieces both text formats share: hexadecimal lists and numbers, UTF-16 data, line splitting.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quarn::platform::registry::parsing {

static_assert(std::endian::native == std::endian::little, "registry data is kept as little-endian bytes");

// Windows refuses keys nested deeper than this below a hive's root; files that claim more are refused too, so
// that no walk over the tree ever meets an unbounded path.
inline constexpr std::size_t kMaxKeyDepth = 512;
inline constexpr const char* kTooDeep = "key nested deeper than 512 levels (the most Windows allows)";

// How many names a "\"-separated path holds (empty ones, from doubled or outer "\", do not count).
inline std::size_t PathDepth(std::string_view path) {
  std::size_t names = 0;
  bool inName = false;
  for (const char c : path) {
    if (c == '\\') {
      inName = false;
    } else if (!inName) {
      inName = true;
      ++names;
    }
  }
  return names;
}

inline bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
inline int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  return (c | 0x20) - 'a' + 10;
}
inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

inline std::string_view TrimBlanksLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return s.substr(i);
}
inline std::string_view TrimBlanksRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && IsBlank(s[n - 1])) --n;
  return s.substr(0, n);
}
// A loop, not a library compare: the prefixes are a few characters, and most differ at the first.
inline bool StartsWith(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (s[i] != prefix[i]) return false;
  }
  return true;
}

enum class HexList { Done, Continued, Bad };

// Hex digit values, -1 for anything else.
inline constexpr struct HexTable {
  signed char v[256];
  constexpr HexTable() : v() {
    for (int i = 0; i < 256; ++i) v[i] = -1;
    for (int i = 0; i < 10; ++i) v['0' + i] = static_cast<signed char>(i);
    for (int i = 0; i < 6; ++i) v['a' + i] = v['A' + i] = static_cast<signed char>(10 + i);
  }
} kHex{};

// 1 to 8 hexadecimal digits at the start of `s`; returns how many characters were used, 0 when none fit.
inline std::size_t ParseHexNumber(std::string_view s, std::uint32_t& value) {
  const auto digit = [&](std::size_t i) { return kHex.v[static_cast<unsigned char>(s[i])]; };
  std::size_t i = 0;
  value = 0;
  for (; i < s.size() && i < 8 && digit(i) >= 0; ++i) value = (value << 4) | static_cast<std::uint32_t>(digit(i));
  if (i < s.size() && digit(i) >= 0) return 0;  // more than 8 digits do not fit
  return i;
}

// Appends the bytes of a comma-separated list of 1- or 2-digit hexadecimal bytes; a "\" at the end of the line
// says the list goes on on the next line.
inline HexList ParseHexList(std::string_view s, std::vector<std::uint8_t>& out) {
  // At most one byte per two characters; written through a pointer, trimmed at the end.
  const std::size_t old = out.size();
  out.resize(old + s.size() / 2 + 1);
  std::uint8_t* o = out.data() + old;
  const auto hex = [&](std::size_t i) { return kHex.v[static_cast<unsigned char>(s[i])]; };
  std::size_t i = 0;
  const std::size_t n = s.size();
  bool expectItem = true;  // at the start, or after a comma
  HexList result = HexList::Bad;
  while (true) {
    // The common shape, "xx," again and again.
    while (expectItem && i + 2 < n && s[i + 2] == ',' && hex(i) >= 0 && hex(i + 1) >= 0) {
      *o++ = static_cast<std::uint8_t>(hex(i) * 16 + hex(i + 1));
      i += 3;
    }
    while (i < n && IsBlank(s[i])) ++i;
    if (i == n) {
      result = HexList::Done;
      break;
    }
    const char c = s[i];
    if (c == '\\') {
      ++i;
      while (i < n && IsBlank(s[i])) ++i;
      result = i == n ? HexList::Continued : HexList::Bad;
      break;
    }
    if (c == ',') {
      if (expectItem) break;  // ",," or a leading comma
      expectItem = true;
      ++i;
      continue;
    }
    if (!expectItem || hex(i) < 0) break;
    int v = hex(i++);
    if (i < n && hex(i) >= 0) v = v * 16 + hex(i++);
    *o++ = static_cast<std::uint8_t>(v);
    expectItem = false;
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  return result;
}

inline std::span<const std::uint8_t> AsBytes(std::u16string_view units) {
  return {reinterpret_cast<const std::uint8_t*>(units.data()), units.size() * sizeof(char16_t)};
}

inline std::span<const std::uint8_t> AsBytes(const std::vector<std::uint8_t>& bytes) {
  return {bytes.data(), bytes.size()};
}

// Calls fn(line) for each line of `text`, without its "\n" (a "\r" before it is kept for the caller). Line ends
// are found sixteen bytes at a time: a library search per line costs more than the short line it finds.
template <typename Fn>
void ForEachLine(std::string_view text, Fn&& fn) {
  const char* p = text.data();
  const std::size_t n = text.size();
  std::size_t start = 0;  // of the next line
  std::size_t from = 0;  // the first byte not yet searched
#if defined(__SSE2__)
  const __m128i newline = _mm_set1_epi8('\n');
  for (; from + 16 <= n; from += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from));
    for (auto ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, newline))); ends; ends &= ends - 1) {
      const std::size_t end = from + static_cast<std::size_t>(std::countr_zero(ends));
      fn(text.substr(start, end - start));
      start = end + 1;
    }
  }
#endif
  from = std::max(from, start);
  while (start < n) {
    const void* nl = std::memchr(p + from, '\n', n - from);
    const std::size_t end = nl ? static_cast<const char*>(nl) - p : n;
    fn(text.substr(start, end - start));
    start = from = end + 1;
  }
}

inline std::string_view StripCr(std::string_view line) {
  return (!line.empty() && line.back() == '\r') ? line.substr(0, line.size() - 1) : line;
}

}  // namespace quarn::platform::registry::parsing
