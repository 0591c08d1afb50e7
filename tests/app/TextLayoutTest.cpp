#include <gtest/gtest.h>

#include <sstream>
#include <utility>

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
  layout.Paragraph("Configuration: Options -> Clipboard\r\n\r\nActivate: Castalia -> MultiPaste", 4);
  EXPECT_EQ(out.str(), "    Configuration: Options -> Clipboard\n\n    Activate: Castalia -> MultiPaste\n");
}

TEST(TextLayoutTest, NoLineIsWiderThanTheTerminal) {
  std::ostringstream out;
  TextLayout layout(out, 80);
  layout.Paragraph(std::string(300, 'y') + " and \xC3\xA9\xC3\xA9 words " + std::string(20, 'z'), 38);
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) EXPECT_LE(DisplayWidth(line), 80) << line;
}

TEST(TextLayoutTest, ControlCharactersAreShownNotObeyed) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"\x1b[2J\x07", "\\x1b[2J\\x07"},  // clear screen, bell
      {"a\tb\rc\nd", "a\\tb\\rc\\nd"},
      {"del\x7f", "del\\x7f"},
      {"\xC2\x9B"
       "31m\xC2\x85",
       "\\x9b31m\\x85"},  // C1: CSI, NEL
      {"\xC2\xA0\xC3\xA9\xE4\xB8\xAD", "\xC2\xA0\xC3\xA9\xE4\xB8\xAD"},  // no-break space, é, 中 stay
      {"\xC2", "\xC2"},  // a stray lead byte at the end is no control
  };
  for (const auto& c : cases) EXPECT_EQ(VisibleControls(c.text), c.shown) << c.text;

  // The layout keeps a text's own line breaks and shows the rest.
  std::ostringstream out;
  TextLayout layout(out, 40);
  layout.Paragraph(
      "Send \xC2\x9B"
      "31mDebug\nMessage\x1b[0m",
      2);
  EXPECT_EQ(out.str(), "  Send \\x9b31mDebug\n  Message\\x1b[0m\n");
}

TEST(TextLayoutTest, AControlIsFoundWhereverItStandsInALongText) {
  const std::pair<std::string, std::string> controls[] = {{"\x07", "\\x07"}, {"\x7f", "\\x7f"}, {"\xC2\x85", "\\x85"}};
  for (std::size_t at = 0; at < 18; ++at) {
    for (const auto& [control, shown] : controls) {
      std::ostringstream out;
      TextLayout(out, 0).Paragraph(std::string(at, 'a') + control + "bbbbbbbbb", 0);
      EXPECT_EQ(out.str(), std::string(at, 'a') + shown + "bbbbbbbbb\n") << at;
    }
    // A no-break space (0xC2 0xA0) is no control, however it falls across the bytes tested together.
    std::ostringstream out;
    const std::string text = std::string(at, 'a') + "\xC2\xA0" + "bbbbbbbbb";
    TextLayout(out, 0).Paragraph(text, 0);
    EXPECT_EQ(out.str(), text + "\n") << at;
  }
}

TEST(TextLayoutTest, WideCharactersTakeTwoColumns) {
  const struct {
    std::string text;
    int width;
  } cases[] = {
      {"abc", 3},
      {"\xC3\xA9t\xC3\xA9", 3},  // é, t, é
      {"\xE4\xB8\xAD\xE6\x96\x87", 4},  // 中文
      {"e\xCC\x81", 1},  // e and a combining acute accent
      {"\xEF\xBC\xA1", 2},  // fullwidth A
      {"\xF0\x9F\x98\x80", 2},  // an emoji
      {"\xFF", 1},  // a stray byte still takes its column
  };
  for (const auto& c : cases) EXPECT_EQ(DisplayWidth(c.text), c.width) << c.text;

  // A Chinese caption wraps within the terminal, never through the middle of a character.
  std::string caption;
  for (int i = 0; i < 60; ++i) caption += "\xE4\xB8\xAD";
  std::ostringstream out;
  TextLayout layout(out, 80);
  layout.Row("Ctrl+Alt+F12", "", caption);
  std::istringstream lines(out.str());
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    EXPECT_LE(DisplayWidth(line), 80) << line;
    // Each line holds the key columns (36 bytes) and whole three-byte characters.
    ASSERT_GE(line.size(), 36u);
    EXPECT_EQ((line.size() - 36) % 3, 0u) << line;
  }
  EXPECT_EQ(count, 3);  // 120 columns of text in pieces of 44
}

}  // namespace
}  // namespace quarn::app
