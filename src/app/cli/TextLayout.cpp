#include "app/cli/TextLayout.h"

#include <vector>

namespace quarn::app {

int DisplayWidth(std::string_view text) {
  int width = 0;
  for (char c : text) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return width;
}

namespace {

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      std::size_t end = i;
      if (end > start && text[end - 1] == '\r') --end;
      lines.push_back(text.substr(start, end - start));
      start = i + 1;
    }
  }
  std::size_t end = text.size();
  if (end > start && text[end - 1] == '\r') --end;
  lines.push_back(text.substr(start, end - start));
  return lines;
}

// The longest prefix of `text` of at most `columns` display columns, ending at a blank when there is one.
std::size_t BreakAt(std::string_view text, int columns) {
  std::size_t lastBlank = std::string_view::npos;
  int used = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (used == columns) return lastBlank != std::string_view::npos && lastBlank > 0 ? lastBlank : i;
    if (text[i] == ' ') lastBlank = i;
    ++used;
  }
  return text.size();
}

}  // namespace

void TextLayout::Flow(std::string_view text, int column, int indent) {
  bool firstLine = true;
  for (std::string_view line : Lines(text)) {
    if (!firstLine) out_ << '\n' << std::string(static_cast<std::size_t>(indent), ' ');
    int at = firstLine ? column : indent;
    firstLine = false;
    if (width_ <= 0) {
      out_ << line;
      continue;
    }
    while (!line.empty()) {
      const int room = std::max(10, width_ - at);
      const std::size_t cut = BreakAt(line, room);
      out_ << line.substr(0, cut);
      line.remove_prefix(cut);
      while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
      if (!line.empty()) {
        out_ << '\n' << std::string(static_cast<std::size_t>(indent), ' ');
        at = indent;
      }
    }
  }
  out_ << '\n';
}

void TextLayout::Heading(std::string_view text) { Flow(text, 0, 2); }

void TextLayout::Row(std::string_view primary, std::string_view secondary, std::string_view details) {
  std::string line(kPrimaryColumn, ' ');
  line += primary;
  line.append(static_cast<std::size_t>(std::max(1, kSecondaryColumn - DisplayWidth(line))), ' ');
  line += secondary;
  line.append(static_cast<std::size_t>(std::max(1, kDetailsColumn - DisplayWidth(line))), ' ');
  out_ << line;
  Flow(details, DisplayWidth(line), kDetailsColumn);
}

void TextLayout::Paragraph(std::string_view text, int indent) {
  out_ << std::string(static_cast<std::size_t>(indent), ' ');
  Flow(text, indent, indent);
}

}  // namespace quarn::app
