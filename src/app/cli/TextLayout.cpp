#include "app/cli/TextLayout.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace quarn::app {

namespace {

// The code point starting at text[i] and the bytes it takes; a stray byte counts as one code point of itself.
std::pair<char32_t, std::size_t> DecodeAt(std::string_view text, std::size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
  if (n == 1 || i + n > text.size()) return {b, 1};
  char32_t cp = b & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(text[i + k]);
    if ((c & 0xC0) != 0x80) return {b, 1};
    cp = cp << 6 | (c & 0x3F);
  }
  return {cp, n};
}

// Columns a code point takes on a terminal: two for East Asian wide and fullwidth characters (CJK, Hangul,
// fullwidth forms, most emoji), none for combining marks and zero-width characters, one otherwise.
int CodePointWidth(char32_t cp) {
  if (cp < 0x0300) return 1;  // the common case, before any narrow or wide range below
  if ((cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x200B && cp <= 0x200F) || cp == 0xFEFF) return 0;
  constexpr std::pair<char32_t, char32_t> kWide[] = {
      {0x1100, 0x115F}, {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
      {0xA000, 0xA4CF}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},
      {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
  };
  for (const auto& [first, last] : kWide) {
    if (cp >= first && cp <= last) return 2;
  }
  return 1;
}

}  // namespace

int DisplayWidth(std::string_view text) {
  int width = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {  // ASCII: one column, no decoding
      ++width;
      ++i;
      continue;
    }
    const auto [cp, length] = DecodeAt(text, i);
    width += CodePointWidth(cp);
    i += length;
  }
  return width;
}

namespace {

// Whether a control character is in the text: C0, DEL, or C1 (0xC2 then 0x80 to 0x9F in UTF-8). Every text
// written is checked, so eight bytes are tested at once for one that may start one (below 0x20, 0x7F, 0xC2),
// and only where there is such a byte are they looked at one by one.
bool HasControls(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
  const auto hasZeroByte = [](std::uint64_t v) { return ((v - kOnes) & ~v & kHighs) != 0; };
  const auto hasByteBelow = [](std::uint64_t v, std::uint64_t n) { return ((v - kOnes * n) & ~v & kHighs) != 0; };
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t v;
    std::memcpy(&v, text.data() + i, 8);
    if (hasByteBelow(v, 0x20) || hasZeroByte(v ^ (kOnes * 0x7F)) || hasZeroByte(v ^ (kOnes * 0xC2))) break;
  }
  for (; i < text.size(); ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    if (u >= 0x20 && u != 0x7F && u != 0xC2) continue;
    if (u != 0xC2) return true;
    if (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80) return true;
  }
  return false;
}

}  // namespace

std::string VisibleControls(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto u = static_cast<unsigned char>(text[i]);
    // A C1 control is U+0080 to U+009F, in UTF-8 0xC2 followed by 0x80 to 0x9F.
    const bool c1 = u == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
    if (c1) u = static_cast<unsigned char>(text[++i]);
    if (u == '\n') {
      out += "\\n";
    } else if (u == '\r') {
      out += "\\r";
    } else if (u == '\t') {
      out += "\\t";
    } else if (u < 0x20 || u == 0x7F || c1) {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 0xF];
    } else {
      out += text[i];
    }
  }
  return out;
}

namespace {

// The longest prefix of `text` of at most `columns` display columns, ending at a blank when there is one.
std::size_t BreakAt(std::string_view text, int columns) {
  std::size_t lastBlank = std::string_view::npos;
  int used = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto [cp, length] = DecodeAt(text, i);
    const int width = CodePointWidth(cp);
    if (used + width > columns && i > 0) return lastBlank != std::string_view::npos && lastBlank > 0 ? lastBlank : i;
    if (cp == ' ') lastBlank = i;
    used += width;
    i += length;
  }
  return text.size();
}

}  // namespace

void TextLayout::Blanks(int count) { line_.append(static_cast<std::size_t>(std::max(0, count)), ' '); }

void TextLayout::Flow(std::string_view text, int column, int indent) {
  // Line by line (CR LF or LF), without collecting the lines first: most texts are one short line.
  for (std::size_t start = 0;;) {
    const std::size_t newline = text.find('\n', start);
    std::string_view line = text.substr(start, newline == std::string_view::npos ? newline : newline - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const bool firstLine = start == 0;
    // Most texts hold no control character: only the others are copied.
    std::string shown;
    if (HasControls(line)) {
      shown = VisibleControls(line);
      line = shown;
    }
    // An empty line of the text stays empty: no trailing blanks.
    if (!firstLine) {
      line_ += '\n';
      if (!line.empty()) Blanks(indent);
    }
    int at = firstLine ? column : indent;
    if (width_ <= 0) {
      line_ += line;
    } else {
      while (!line.empty()) {
        const int room = std::max(10, width_ - at);
        const std::size_t cut = BreakAt(line, room);
        line_ += line.substr(0, cut);
        line.remove_prefix(cut);
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
        if (!line.empty()) {
          line_ += '\n';
          Blanks(indent);
          at = indent;
        }
      }
    }
    if (newline == std::string_view::npos) break;
    start = newline + 1;
  }
  // The whole text goes out in one write: a stream write per piece costs more than the piece.
  line_ += '\n';
  out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
  line_.clear();
}

void TextLayout::Heading(std::string_view text) { Flow(text, 0, 2); }

void TextLayout::Row(std::string_view primary, std::string_view secondary, std::string_view details) {
  // The columns are counted as they are written: the blanks between the texts keep their widths apart.
  Blanks(kPrimaryColumn);
  line_ += primary;
  int at = kPrimaryColumn + DisplayWidth(primary);
  const int toSecondary = std::max(1, kSecondaryColumn - at);
  Blanks(toSecondary);
  line_ += secondary;
  at += toSecondary + DisplayWidth(secondary);
  const int toDetails = std::max(1, kDetailsColumn - at);
  Blanks(toDetails);
  Flow(details, at + toDetails, kDetailsColumn);
}

void TextLayout::Paragraph(std::string_view text, int indent) { Hanging(text, indent, indent); }

void TextLayout::Hanging(std::string_view text, int indent, int hang) {
  Blanks(indent);
  Flow(text, indent, hang);
}

}  // namespace quarn::app
