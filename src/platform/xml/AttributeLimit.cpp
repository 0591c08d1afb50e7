#include "platform/xml/AttributeLimit.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace quarn::platform::xml {
namespace {

enum class Layout { Bytes, Utf16LE, Utf16BE, Ucs4LE, Ucs4BE, Unsupported };

unsigned char At(std::string_view b, std::size_t i) { return static_cast<unsigned char>(b[i]); }

bool Starts(std::string_view b, std::initializer_list<unsigned char> prefix) {
  if (b.size() < prefix.size()) return false;
  std::size_t i = 0;
  for (unsigned char c : prefix) {
    if (At(b, i++) != c) return false;
  }
  return true;
}

// The layout the parser reads the bytes in, found as it finds it: four-byte patterns, then byte-order marks.
Layout DetectLayout(std::string_view b) {
  if (Starts(b, {0x00, 0x00, 0x00, 0x3C})) return Layout::Ucs4BE;
  if (Starts(b, {0x3C, 0x00, 0x00, 0x00})) return Layout::Ucs4LE;
  if (Starts(b, {0x00, 0x00, 0x3C, 0x00}) || Starts(b, {0x00, 0x3C, 0x00, 0x00})) return Layout::Unsupported;
  if (Starts(b, {0x4C, 0x6F, 0xA7, 0x94})) return Layout::Unsupported;  // EBCDIC
  if (Starts(b, {0x3C, 0x3F, 0x78, 0x6D})) return Layout::Bytes;
  if (Starts(b, {0x3C, 0x00, 0x3F, 0x00})) return Layout::Utf16LE;
  if (Starts(b, {0x00, 0x3C, 0x00, 0x3F})) return Layout::Utf16BE;
  if (Starts(b, {0xEF, 0xBB, 0xBF})) return Layout::Bytes;
  if (Starts(b, {0xFE, 0xFF})) return Layout::Utf16BE;
  if (Starts(b, {0xFF, 0xFE})) return Layout::Utf16LE;
  return Layout::Bytes;
}

std::size_t UnitWidth(Layout layout) {
  switch (layout) {
    case Layout::Utf16LE:
    case Layout::Utf16BE: return 2;
    case Layout::Ucs4LE:
    case Layout::Ucs4BE: return 4;
    default: return 1;
  }
}

// Calls `visit` with each code unit's value.
template <typename Visit>
bool ForEachUnit(std::string_view b, Layout layout, Visit&& visit) {
  const std::size_t width = UnitWidth(layout);
  const bool little = layout == Layout::Utf16LE || layout == Layout::Ucs4LE;
  for (std::size_t i = 0; i + width <= b.size(); i += width) {
    std::uint32_t unit = 0;
    for (std::size_t k = 0; k < width; ++k) {
      const std::uint32_t byte = At(b, little ? i + width - 1 - k : i + k);
      unit = (unit << 8) | byte;
    }
    if (!visit(unit)) return false;
  }
  return true;
}

// The encoding named by the XML declaration at the start, in lower case; "" when none is named.
std::string DeclaredEncoding(std::string_view b, Layout layout) {
  std::string head;
  ForEachUnit(b, layout, [&](std::uint32_t unit) {
    if (unit == 0xFEFF && head.empty()) return true;
    head += unit < 0x80 ? static_cast<char>(unit) : '?';
    return head.size() < 256 && !head.ends_with("?>");
  });
  if (!head.starts_with("<?xml")) return {};
  const std::size_t end = head.find("?>");
  std::size_t at = head.find("encoding");
  if (at == std::string::npos || (end != std::string::npos && at > end)) return {};
  at += 8;
  while (at < head.size() && (head[at] == ' ' || head[at] == '\t' || head[at] == '\r' || head[at] == '\n')) ++at;
  if (at >= head.size() || head[at] != '=') return {};
  ++at;
  while (at < head.size() && (head[at] == ' ' || head[at] == '\t' || head[at] == '\r' || head[at] == '\n')) ++at;
  if (at >= head.size() || (head[at] != '"' && head[at] != '\'')) return {};
  const std::size_t close = head.find(head[at], at + 1);
  if (close == std::string::npos) return {};
  std::string name = head.substr(at + 1, close - at - 1);
  for (char& c : name) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return name;
}

bool StartsWithAny(const std::string& name, std::initializer_list<std::string_view> prefixes) {
  for (std::string_view p : prefixes) {
    if (name.starts_with(p)) return true;
  }
  return false;
}

// Whether bytes read in `layout` mean the same markup characters under the declared encoding: encodings in
// which every byte below 0x40 is the ASCII character (the multi-byte ones use higher bytes only after a lead
// byte), and the wide forms the layout already is.
bool EncodingKeepsMarkup(const std::string& name, Layout layout) {
  if (name.empty()) return true;
  switch (layout) {
    case Layout::Bytes:
      return name == "utf-8" || name == "utf8" || name == "us-ascii" || name == "ascii" || name == "utf-16" ||
             name == "utf16" ||  // an 8-bit document labelled UTF-16 is read as UTF-8 and then refused
             StartsWithAny(name,
                           {"iso-8859-", "iso8859-", "iso_8859-", "latin", "windows-125", "cp125", "koi8-", "shift_jis",
                            "sjis", "cp932", "euc-", "gbk", "gb2312", "gb18030", "cp936", "big5", "cp949", "cp950"});
    case Layout::Utf16LE:
    case Layout::Utf16BE: return StartsWithAny(name, {"utf-16", "utf16", "ucs-2", "ucs2", "iso-10646-ucs-2"});
    case Layout::Ucs4LE:
    case Layout::Ucs4BE: return StartsWithAny(name, {"ucs-4", "ucs4", "iso-10646-ucs-4", "utf-32", "utf32"});
    case Layout::Unsupported: return false;
  }
  return false;
}

std::string TooManyAttributes(int line, std::size_t limit) {
  return "line " + std::to_string(line) + ": a start tag has more than " + std::to_string(limit) +
         " attributes, more than any add-on's file holds";
}

// Scan (below) over 8-bit text, the common case, a run at a time: text and what follows "<!" or "<?" are
// skipped to the next "<", and lines are counted only for a message.
std::optional<std::string> ScanBytes(std::string_view b, std::size_t limit) {
  const char* const begin = b.data();
  const char* const end = begin + b.size();
  const char* p = begin;
  while (const void* found = std::memchr(p, '<', static_cast<std::size_t>(end - p))) {
    const char* const open = static_cast<const char*>(found);
    const char* q = open + 1;
    if (q < end && (*q == '!' || *q == '?')) {
      p = q + 1;
      continue;
    }
    std::size_t count = 0;
    p = end;
    while (q < end) {
      const char c = *q;
      if (c == '<') {  // a new tag, wherever it stands: the parser never carries a tag past one
        p = q;
        break;
      }
      if (c == '>') {
        p = q + 1;
        break;
      }
      if (c == '"' || c == '\'') {
        const char* close = q + 1;
        while (close < end && *close != c && *close != '<') ++close;
        if (close == end || *close == '<') {
          p = close;
          break;
        }
        q = close + 1;
        continue;
      }
      if (c == '=' && ++count > limit) {
        const auto line = 1 + std::count(begin, open, '\n');
        return TooManyAttributes(static_cast<int>(line), limit);
      }
      ++q;
    }
  }
  return std::nullopt;
}

std::optional<std::string> Scan(std::string_view b, Layout layout, std::size_t limit) {
  if (layout == Layout::Bytes) return ScanBytes(b, limit);
  // Opened: just after a "<". Tag: in a tag that may carry attributes. Quoted: in one of its values.
  // Other: after "<!" or "<?" (a comment, CDATA, a declaration, a processing instruction), or in text.
  enum class State { Other, Opened, Tag, Quoted };
  State state = State::Other;
  std::uint32_t quote = 0;
  std::size_t count = 0;
  int line = 1;
  int tagLine = 0;
  const bool within = ForEachUnit(b, layout, [&](std::uint32_t c) {
    if (c == '\n') ++line;
    if (c == '<') {  // a new tag, wherever it stands: the parser never carries a tag past one
      state = State::Opened;
      count = 0;
      tagLine = line;
      return true;
    }
    if (state == State::Opened) state = (c == '!' || c == '?') ? State::Other : State::Tag;
    switch (state) {
      case State::Other:
      case State::Opened: break;
      case State::Tag:
        if (c == '>') {
          state = State::Other;
        } else if (c == '"' || c == '\'') {
          state = State::Quoted;
          quote = c;
        } else if (c == '=') {
          return ++count <= limit;
        }
        break;
      case State::Quoted:
        if (c == quote) state = State::Tag;
        break;
    }
    return true;
  });
  if (within) return std::nullopt;
  return TooManyAttributes(tagLine, limit);
}

}  // namespace

std::optional<std::string> CheckAttributeCounts(std::string_view bytes, std::size_t limit) {
  const Layout layout = DetectLayout(bytes);
  if (layout == Layout::Unsupported) return "the document's encoding (EBCDIC or an unusual UCS-4 order) is not read";
  if (const std::string encoding = DeclaredEncoding(bytes, layout); !EncodingKeepsMarkup(encoding, layout)) {
    return "the encoding \"" + encoding + "\" is not read";
  }
  return Scan(bytes, layout, limit);
}

std::optional<std::string> CheckAttributeCountsUtf8(std::string_view text, std::size_t limit) {
  return Scan(text, Layout::Bytes, limit);
}

}  // namespace quarn::platform::xml
