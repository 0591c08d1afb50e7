#include <gtest/gtest.h>

#include <sstream>

#include "app/cli/TextLayout.h"

namespace quarn::app {
namespace {

TEST(TextLayoutTest, PipedOutputKeepsTextsWhole) {
  std::ostringstream out;
  TextLayout layout(out, 0);
  layout.Row("Ctrl+K", "B", std::string(100, 'x'));
  EXPECT_EQ(out.str(), "  Ctrl+K            B               " + std::string(100, 'x') + "\n");
}

TEST(TextLayoutTest, TerminalOutputWrapsAtBlanksWithAHangingIndent) {
  std::ostringstream out;
  TextLayout layout(out, 50);
  layout.Row("F5", "", "Toggles a breakpoint on the current line of code");
  EXPECT_EQ(out.str(),
            "  F5                                Toggles a\n"
            "                                    breakpoint on\n"
            "                                    the current\n"
            "                                    line of code\n");
}

TEST(TextLayoutTest, ParagraphsKeepTheirOwnLineBreaks) {
  std::ostringstream out;
  TextLayout layout(out, 0);
  layout.Paragraph("Configuration: Options -> Clipboard\r\nActivate: Castalia -> MultiPaste", 4);
  EXPECT_EQ(out.str(), "    Configuration: Options -> Clipboard\n    Activate: Castalia -> MultiPaste\n");
}

TEST(TextLayoutTest, NoLineIsWiderThanTheTerminal) {
  std::ostringstream out;
  TextLayout layout(out, 80);
  layout.Paragraph(std::string(300, 'y') + " and \xC3\xA9\xC3\xA9 words " + std::string(20, 'z'), 38);
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) EXPECT_LE(DisplayWidth(line), 80) << line;
}

}  // namespace
}  // namespace quarn::app
