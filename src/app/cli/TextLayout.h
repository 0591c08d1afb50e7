#pragma once
// Plain-text output of the command line: on a terminal long texts are wrapped to its width, when piped they
// are written whole.
#include <ostream>
#include <string>
#include <string_view>

namespace quarn::app {

class TextLayout {
public:
  // width 0: not a terminal, nothing is wrapped.
  TextLayout(std::ostream& out, int width) : out_(out), width_(width) {}

  void Heading(std::string_view text);
  // Primary and secondary key texts in two columns, then the details.
  void Row(std::string_view primary, std::string_view secondary, std::string_view details);
  // A text indented by `indent` columns; its own line breaks (CR LF or LF) are kept.
  void Paragraph(std::string_view text, int indent);
  // A text whose first line starts at column `indent` and whose wrapped lines start at column `hang`.
  void Hanging(std::string_view text, int indent, int hang);
  void Blank() { out_ << '\n'; }

  static constexpr int kPrimaryColumn = 2;
  static constexpr int kSecondaryColumn = 20;
  static constexpr int kDetailsColumn = 36;

private:
  // Writes `text` starting at column `column` (the cursor stands there), wrapping at the width with `indent`.
  void Flow(std::string_view text, int column, int indent);
  void Blanks(int count);

  std::ostream& out_;
  int width_;
  std::string line_;  // what Flow writes next; empty between calls
};

// `text` with its control characters (C0, DEL and C1) written as escapes: `\n`, `\r`, `\t`, else `\xNN` of the
// code point. Texts from the files read (an add-on's XML, a module's version strings, registry data) would
// otherwise move the cursor, recolour or clear the user's terminal, or break a one-line message.
std::string VisibleControls(std::string_view text);

// Display width of UTF-8 text on a terminal: East Asian wide characters take two columns, combining marks none.
int DisplayWidth(std::string_view text);

}  // namespace quarn::app
