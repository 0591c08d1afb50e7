// The two formats driven by short hand-made runs, compared as whole files.
#include <gtest/gtest.h>

#include "exports/Csv.h"
#include "exports/ExportTestSupport.h"
#include "exports/Html.h"

namespace quarn::shortcut::exports {
namespace {

using test::exports::KeyRow;
using test::exports::ReadWholeFile;

struct Entry {
  std::string text;
  TDetailsType type = TDetailsType::IDE;
};
using Cell = std::vector<Entry>;

struct Row {
  const quarn::platform::keys::TVirtualKeyDetail* key;
  std::vector<Cell> cells;
};

// One run: the header texts, then the rows; each cell's entries in order.
void RunFormat(IShortcutExport& AFormat, const std::string& AFileName, const std::vector<std::string>& AHeaders,
               const std::vector<Row>& ARows) {
  TExportDataPtr data;
  ASSERT_TRUE(AFormat.InitialiseExport(AFileName, data));
  AFormat.StartHeader(*data);
  for (const auto& h : AHeaders) AFormat.AddHeader(*data, h);
  AFormat.EndHeader(*data);
  for (const Row& row : ARows) {
    AFormat.StartKey(*data, *row.key);
    for (const Cell& cell : row.cells) {
      AFormat.StartKeyWithModifier(*data);
      for (const Entry& e : cell) AFormat.AddKeyWithModifierDetails(*data, e.text, e.type);
      AFormat.EndKeyWithModifier(*data);
    }
    AFormat.EndKey(*data);
  }
  AFormat.FinaliseExport(std::move(data));
}

const Entry kOs{"OS Hotkey", TDetailsType::OperatingSystem};

class FormatFilesTest : public testing::Test {
protected:
  test::exports::ScratchFolder folder;
  const std::vector<std::string> headers{"Value/Constant", "Description", "", "Shift"};
  // Encodings and quoting: markup characters, quotes, commas, spaces, text outside Windows-1252, empty texts.
  const std::vector<Row> rows{
      {&KeyRow("VK_BACK"), {{}, {kOs}, {kOs, {"Delphi IDE"}, {"GExperts"}}, {{""}}}},
      {&KeyRow("", 0x41), {{{"OS Hotkey"}}, {{R"(Say "hi", <b>&amp;co)"}}, {{"Ünïcödé €"}, {"日本"}}}},
      {&KeyRow("VK_OEM_7"), {{{"it's"}}}},
  };
};

TEST_F(FormatFilesTest, CsvWholeFile) {
  TCsvShortcutExport csv(nullptr);
  const std::string name = folder / "m.csv";
  RunFormat(csv, name, headers, rows);
  const std::string expected =
      "Value/Constant,Description,,Shift\r\n"
      // empty cell; one entry with a space (quoted twice); two entries; one empty entry (six quotes)
      R"(VK_BACK,"BACKSPACE key",,"""OS Hotkey""","""OS Hotkey"",""Delphi IDE"",GExperts","""""")"
      "\r\n"
      // the entry kind makes no difference; inner quotes doubled at each level; "?" outside Windows-1252
      R"($41,"A key","""OS Hotkey""","""Say """"hi"""", <b>&amp;co""",""")"
      "\xDCn\xEF"
      "c\xF6"
      "d\xE9 \x80"
      R"("",??")"
      "\r\n"
      R"(VK_OEM_7,"Used for miscellaneous characters; it can vary by keyboard. For the US standard keyboard, the 'single-quote/double-quote' key",it's)"
      "\r\n";
  EXPECT_EQ(ReadWholeFile(name), expected);
}

TEST(CommaTextTest, QuotingRules) {
  const struct {
    std::vector<std::string> strings;
    std::string text;
  } cases[] = {
      {{}, ""},
      {{""}, R"("")"},
      {{"", ""}, ","},  // only a lone empty text is quoted
      {{"a", "", "b"}, "a,,b"},
      {{"plain"}, "plain"},
      {{"two words"}, R"("two words")"},
      {{"a,b"}, R"("a,b")"},
      {{R"(say "x")"}, R"("say ""x""")"},
      {{"\"", "q"}, R"("""",q)"},
      {{"tab\there"}, "\"tab\there\""},
      {{"line\r\nbreak"}, "\"line\r\nbreak\""},
      {{"\x01"}, "\"\x01\""},
      {{"\x7F;:'!"}, "\x7F;:'!"},  // above U+0020, nothing but the comma and the quote causes quoting
      {{"Ünï日本"}, "Ünï日本"},
  };
  for (const auto& c : cases) EXPECT_EQ(CommaText(c.strings), c.text) << testing::PrintToString(c.strings);
}

constexpr std::string_view kExpectedStyle =
    "<style type=\"text/css\">\r\n"
    "<!--\r\n"
    "/* make TD elements pretty. Provide alternating classes for striping the table */\r\n"
    "/* after the \"Zebra Tables\" article of A List Apart */\r\n"
    "tbody tr.normalRow td {\r\n"
    "    background: #FFF;\r\n"
    "    border-bottom: none;\r\n"
    "    border-left: none;\r\n"
    "    border-right: 1px solid #CCC;\r\n"
    "    border-top: 1px solid #DDD;\r\n"
    "    padding: 2px 3px 3px 4px\r\n"
    "}\r\n"
    "\r\n"
    "tbody tr.alternateRow td {\r\n"
    "    background: #EEE;\r\n"
    "    border-bottom: none;\r\n"
    "    border-left: none;\r\n"
    "    border-right: 1px solid #CCC;\r\n"
    "    border-top: 1px solid #DDD;\r\n"
    "    padding: 2px 3px 3px 4px\r\n"
    "}\r\n"
    "-->\r\n"
    "</style>\r\n"
    "\r\n"
    "</head>\r\n"
    "<body onload='TableLock(\"scrollTable\", \"locked_column\", \"locked_row\", \"locked_row_column\");'>\r\n"
    "<div>\r\n"
    "<table border=\"2\" cellpadding=\"2\" cellspacing=\"0\" width=\"100%\" class=\"scrollTable\" "
    "id=\"scrollTable\">\r\n"
    "\r\n";

TEST_F(FormatFilesTest, HtmlWholeFile) {
  THtmlShortcutExport html(nullptr);
  const std::string name = folder / "m.htm";
  RunFormat(html, name, headers, rows);
  const std::string text = ReadWholeFile(name);

  // The head: the script opens it, the style rules and the body's start close it.
  ASSERT_EQ(text.rfind("<html>\r\n<head>\r\n<script type=\"text/javascript\">\r\n<!--\r\n", 0), 0u);
  const std::size_t scriptEnd = text.find("-->\r\n</script>\r\n\r\n");
  ASSERT_NE(scriptEnd, std::string::npos);
  const std::size_t styleStart = scriptEnd + std::string_view("-->\r\n</script>\r\n\r\n").size();
  ASSERT_EQ(text.compare(styleStart, kExpectedStyle.size(), kExpectedStyle), 0) << text.substr(styleStart, 400);

  const std::string th = R"(<th style="background: #C96;" class="locked_row" id="locked_row">)";
  const std::string keyCell = R"(<td style="background:#c96;" class="locked_column" id="locked_column">)";
  const std::string font = R"(<font color="FF0000">OS Hotkey</font>)";
  const std::string expectedBody =
      "<thead>\r\n<tr>\r\n"
      R"(<th style="background: #C96;" class="locked_row_column" id="locked_row_column">Value/Constant</th>)"
      "\r\n" +
      th + "Description</th>\r\n" + th + "</th>\r\n" + th +
      "Shift</th>\r\n"
      "</tr>\r\n</thead>\r\n<tbody>\r\n\r\n"
      "<tr>\r\n" +
      keyCell +
      "VK_BACK</td>\r\n<td>BACKSPACE key</td>\r\n"
      "<td>\r\n</td>\r\n"  // no entry
      "<td>\r\n" +
      font +
      "\r\n</td>\r\n"  // one entry, no list
      "<td>\r\n<ol>\r\n<li>" +
      font +
      "</li>\r\n<li>Delphi IDE</li>\r\n<li>GExperts</li>\r\n</ol>\r\n</td>\r\n"
      "<td>\r\n\r\n</td>\r\n"  // one empty entry
      "</tr>\r\n\r\n"
      "<tr>\r\n" +
      keyCell +
      "$41</td>\r\n<td>A key</td>\r\n"
      "<td>\r\nOS Hotkey\r\n</td>\r\n"  // an IDE entry is never red
      "<td>\r\nSay &quot;hi&quot;, &lt;b&gt;&amp;amp;co\r\n</td>\r\n"
      "<td>\r\n<ol>\r\n<li>\xDCn\xEF"
      "c\xF6"
      "d\xE9 \x80</li>\r\n<li>?"
      "?</li>\r\n</ol>\r\n</td>\r\n"
      "</tr>\r\n\r\n"
      "<tr>\r\n" +
      keyCell +
      "VK_OEM_7</td>\r\n"
      "<td>Used for miscellaneous characters; it can vary by keyboard. For the US standard keyboard, the "
      "'single-quote/double-quote' key</td>\r\n"
      "<td>\r\nit's\r\n</td>\r\n"
      "</tr>\r\n\r\n"
      "</tbody>\r\n</table>\r\n</div>\r\n</body>\r\n</html>\r\n\r\n";
  EXPECT_EQ(text.substr(styleStart + kExpectedStyle.size()), expectedBody);
}

TEST(StrHtmlEncodeTest, FourCharactersInOrderNothingElse) {
  EXPECT_EQ(StrHtmlEncode(R"(a&b<c>d"e'f)"), "a&amp;b&lt;c&gt;d&quot;e'f");
  EXPECT_EQ(StrHtmlEncode("&lt;"), "&amp;lt;");  // an ampersand is encoded once, never twice
  EXPECT_EQ(StrHtmlEncode("Ünï €\t"), "Ünï €\t");
}

TEST(HtmlHeadTest, ScriptCarriesTheTableLockAndStripingFunctions) {
  std::string head;
  for (auto line : THtmlShortcutExport::HeadLines()) head += std::string(line) + "\n";
  for (const char* needle :
       {"function removeClassName(elem, className)", "function addCSSClass(elem, className)", "function stripedTable()",
        "var TL_tables", "function TL_settings(table_id, left_class_name, headline_class_name, lock_class_name)",
        "function TL_struct(node, oldnode, xpos, ypos)", "function TableLock(table_id,",
        "function TableLock_resize(settings)", "function TableLock_update()", "function TL_getPos(oElement)",
        "TableLock can't find table ", "2000", "1000)"})
    EXPECT_NE(head.find(needle), std::string::npos) << needle;
  // Nothing in the script may end the script element or the comment that hides it early.
  const std::size_t open = head.find("<!--\n") + 5;
  const std::size_t close = head.find("-->\n</script>");
  EXPECT_EQ(head.substr(open, close - open).find("-->"), std::string::npos);
  EXPECT_EQ(head.substr(open, close - open).find("</script"), std::string::npos);
  EXPECT_EQ(head.substr(open, close - open).find("<script"), std::string::npos);
}

}  // namespace
}  // namespace quarn::shortcut::exports
