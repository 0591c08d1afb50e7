// The HTML export in a real browser: after scrolling down and right, the floating copies of the header row
// sit at the top of the window and those of the key column at its left, as laid out by the page's own script.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "browser/BrowserSupport.h"
#include "exports/ExportTestSupport.h"
#include "exports/Html.h"
#include "exports/MatrixExport.h"

namespace quarn::shortcut::exports {
namespace {

namespace fs = std::filesystem;
using test::browser::FindChromium;
using test::browser::HtmlUnescape;
using test::browser::ProcessResult;
using test::browser::Replace;
using test::browser::RunProcess;
using test::exports::ReadWholeFile;
using test::exports::WriteWholeFile;

constexpr int kScrollX = 900;
constexpr int kScrollY = 1800;
constexpr int kTableBorder = 2;

// Runs after the page's own load handlers: scrolls, updates the locked copies and writes what it sees.
constexpr std::string_view kChecker = R"(<script type="text/javascript">
window.addEventListener('load', function () {
  window.setTimeout(function () {
    var out = {};
    var s = TL_tables[0];
    function rect(e) { var r = e.getBoundingClientRect(); return [Math.round(r.left), Math.round(r.top)]; }
    function texts(list) { var t = []; for (var i = 0; i < list.length; i++) t.push(list[i].node.textContent); return t; }
    out.tables = TL_tables.length;
    out.headerTexts = texts(s.column_elements);
    out.keyTexts = texts(s.row_elements);
    out.locks = s.lock_elements.length;
    out.unscrolled = { header: rect(s.column_elements[3].node), headerCell: rect(s.column_elements[3].oldnode),
                       key: rect(s.row_elements[50].node), keyCell: rect(s.row_elements[50].oldnode) };
    window.scrollTo(%SCROLLX%, %SCROLLY%);
    TableLock_update();
    out.scroll = [window.pageXOffset, window.pageYOffset];
    out.headers = [];
    for (var i = 0; i < s.column_elements.length; i++)
      out.headers.push({ copy: rect(s.column_elements[i].node), cell: rect(s.column_elements[i].oldnode) });
    out.keys = [];
    for (var i = 0; i < s.row_elements.length; i++)
      out.keys.push({ copy: rect(s.row_elements[i].node), cell: rect(s.row_elements[i].oldnode) });
    var rows = document.getElementById('scrollTable').getElementsByTagName('tr');
    out.rowClasses = [rows[0].className, rows[1].className, rows[2].className, rows[3].className];

    var messages = [];
    var realAlert = window.alert;
    window.alert = function (m) { messages.push(m); };
    TableLock_resize(new TL_settings('no_such_table', 'a', 'b', 'c'));
    window.alert = realAlert;
    out.messages = messages;

    // The copy limit, on a table of its own: 2000 copies are laid out, one more cell and none is.
    var limit = document.createElement('table');
    limit.id = 'limit';
    var row = limit.insertRow(-1);
    for (var i = 0; i < 2000; i++) { var c = row.insertCell(-1); c.className = 'locked_column'; c.textContent = 'x'; }
    document.body.appendChild(limit);
    var baseline = document.body.childNodes.length;
    var settings = new TL_settings('limit', 'locked_column', 'locked_row', 'locked_row_column');
    TableLock_resize(settings);
    out.limitCopies = [settings.row_elements.length, document.body.childNodes.length - baseline];
    var extra = row.insertCell(-1); extra.className = 'locked_column';
    TableLock_resize(settings);
    out.overLimitCopies = [settings.row_elements.length, document.body.childNodes.length - baseline];
    document.body.removeChild(limit);

    var pre = document.createElement('pre');
    pre.id = 'vindra-results';
    pre.textContent = JSON.stringify(out);
    document.body.appendChild(pre);
    window.scrollTo(%SCROLLX%, %SCROLLY%);
  }, 50);
});
</script>
)";

class HtmlBrowserTest : public testing::Test {
protected:
  void SetUp() override {
    chromium_ = FindChromium();
    if (!chromium_) {
      const char* ci = std::getenv("CI");
      if (ci && std::string_view(ci) == "true") FAIL() << "chromium is not installed (scripts/bootstrap installs it)";
      GTEST_SKIP() << "chromium is not installed";
    }
  }

  // A whole export whose cells hold long, unbreakable owner names, so that the table is far wider and taller
  // than the window.
  std::string WriteExport(const fs::path& AFolder) {
    auto system = std::make_shared<test::exports::FakeSystem>();
    auto tools = std::make_shared<test::exports::FakeToolsApi>();
    system->taken = {{platform::MOD_CONTROL, 0x41}, {platform::MOD_ALT, 0x70}};
    for (const auto& row : quarn::platform::keys::TVirtualKeys) {
      for (std::uint16_t bits = 0; bits < 8; ++bits) {
        const auto s = static_cast<platform::TShortCut>(row.Value | bits << 13);
        tools->bindings[s] = {"Key_binding_handler_module_" + std::to_string(s) + "_with_a_long_name&more"};
      }
    }
    THtmlShortcutExport html(nullptr);
    const std::string name = (AFolder / "matrix.htm").string();
    TMatrixExportOptions options;
    options.OpenAfterwards = false;
    EXPECT_EQ(TMatrixExport(system, tools).ExecuteTo(&html, name, options).Status, TMatrixExportStatus::Written);
    return name;
  }

  std::vector<std::string> BrowserArguments(const fs::path& AProfile) const {
    return test::browser::BrowserArguments(*chromium_, AProfile, "1024,768");
  }

  std::optional<std::string> chromium_;
};

TEST_F(HtmlBrowserTest, HeaderRowStaysAtTheTopAndKeyColumnAtTheLeftWhileScrolling) {
  test::exports::ScratchFolder folder;
  const std::string exported = WriteExport(folder.Path());
  // The page under test is the export itself with the checking script added before the body ends.
  std::string page = ReadWholeFile(exported);
  const std::size_t bodyEnd = page.rfind("</body>");
  ASSERT_NE(bodyEnd, std::string::npos);
  page.insert(bodyEnd, Replace(Replace(std::string(kChecker), "%SCROLLX%", std::to_string(kScrollX)), "%SCROLLY%",
                               std::to_string(kScrollY)));
  const fs::path pagePath = folder.Path() / "page.htm";
  WriteWholeFile(pagePath, page);

  // Headless Chromium now and then hangs at start on a loaded machine; such a run is retried with a fresh
  // profile, a page that loads and gives wrong positions is not.
  ProcessResult dump;
  for (int attempt = 1; attempt <= 3; ++attempt) {
    auto args = BrowserArguments(folder.Path() / ("profile-dom-" + std::to_string(attempt)));
    args.push_back("--dump-dom");
    args.push_back("file://" + pagePath.string());
    dump = RunProcess(args, folder.Path() / "chromium-dom.log", std::chrono::seconds(60));
    if (!dump.timedOut) break;
  }
  ASSERT_FALSE(dump.timedOut) << ReadWholeFile(folder.Path() / "chromium-dom.log");
  const std::size_t start = dump.out.find("<pre id=\"vindra-results\">");
  ASSERT_NE(start, std::string::npos) << "no results; chromium said:\n"
                                      << ReadWholeFile(folder.Path() / "chromium-dom.log");
  const std::size_t textStart = dump.out.find('>', start) + 1;
  const auto results =
      nlohmann::json::parse(HtmlUnescape(dump.out.substr(textStart, dump.out.find("</pre>", textStart) - textStart)));

  EXPECT_EQ(results["tables"], 1);
  // Ten header copies (the corner cell among them, laid out as a header cell) and one key copy per row.
  const auto headerTexts = results["headerTexts"].get<std::vector<std::string>>();
  ASSERT_EQ(headerTexts.size(), 10u);
  EXPECT_EQ(headerTexts.front(), "Value/Constant");
  EXPECT_EQ(headerTexts.back(), "Alt+Ctrl+Shift");
  const auto keyTexts = results["keyTexts"].get<std::vector<std::string>>();
  ASSERT_EQ(keyTexts.size(), 109u);
  EXPECT_EQ(keyTexts.front(), "VK_BACK");
  EXPECT_EQ(keyTexts[keyTexts.size() - 1], "VK_OEM_7");
  EXPECT_EQ(results["locks"], 0);

  // Before scrolling every copy covers its cell. Page positions are sums of offsets, which leave out the
  // table's 2-pixel border: a copy sits that much above and left of its cell.
  auto near = [](const nlohmann::json& copy, const nlohmann::json& cell, int axis) {
    return std::abs(copy[axis].get<int>() - cell[axis].get<int>()) <= kTableBorder;
  };
  for (int axis : {0, 1}) {
    EXPECT_TRUE(near(results["unscrolled"]["header"], results["unscrolled"]["headerCell"], axis))
        << results["unscrolled"];
    EXPECT_TRUE(near(results["unscrolled"]["key"], results["unscrolled"]["keyCell"], axis)) << results["unscrolled"];
  }

  ASSERT_EQ(results["scroll"], nlohmann::json::array({kScrollX, kScrollY})) << "the page is too small to scroll";
  for (const auto& h : results["headers"]) {
    EXPECT_EQ(h["copy"][1], 0) << "header copy not at the window's top: " << h;
    EXPECT_LT(h["cell"][1].get<int>(), 0) << "the header cell itself scrolled away: " << h;
    EXPECT_TRUE(near(h["copy"], h["cell"], 0)) << "header copy left its column: " << h;
  }
  int keysInView = 0;
  for (const auto& k : results["keys"]) {
    EXPECT_EQ(k["copy"][0], 0) << "key copy not at the window's left: " << k;
    EXPECT_LT(k["cell"][0].get<int>(), 0) << "the key cell itself scrolled away: " << k;
    EXPECT_TRUE(near(k["copy"], k["cell"], 1)) << "key copy left its row: " << k;
    keysInView += k["copy"][1].get<int>() >= 0 && k["copy"][1].get<int>() < 600;
  }
  EXPECT_GT(keysInView, 5);

  EXPECT_EQ(results["rowClasses"], nlohmann::json::array({"alternateRow", "normalRow", "alternateRow", "normalRow"}));
  EXPECT_EQ(results["messages"], nlohmann::json::array({"TableLock can't find table no_such_table"}));
  EXPECT_EQ(results["limitCopies"], nlohmann::json::array({2000, 2000}));
  EXPECT_EQ(results["overLimitCopies"], nlohmann::json::array({0, 0}));

  // A picture of the scrolled page, kept with the build.
  const fs::path artifacts = fs::path(VINDRA_BINARY_DIR) / "artifacts";
  fs::create_directories(artifacts);
  const fs::path picture = artifacts / "html_export_scrolled.png";
  fs::remove(picture);
  // Headless screenshots of a scrolled window come out blank; a frame that scrolls inside an unscrolled
  // window is captured as it shows.
  const fs::path framePath = folder.Path() / "frame.htm";
  WriteWholeFile(
      framePath,
      R"(<html><body style="margin:0"><iframe src="page.htm" style="border:0;width:1024px;height:768px"></iframe></body></html>)");
  ProcessResult taken;
  for (int attempt = 1; attempt <= 3; ++attempt) {
    auto shot = BrowserArguments(folder.Path() / ("profile-shot-" + std::to_string(attempt)));
    shot.push_back("--screenshot=" + picture.string());
    shot.push_back("file://" + framePath.string());
    taken = RunProcess(shot, folder.Path() / "chromium-shot.log", std::chrono::seconds(60));
    if (!taken.timedOut) break;
  }
  ASSERT_FALSE(taken.timedOut);
  const std::string png = fs::exists(picture) ? ReadWholeFile(picture) : std::string();
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n") << ReadWholeFile(folder.Path() / "chromium-shot.log");
}

}  // namespace
}  // namespace quarn::shortcut::exports
