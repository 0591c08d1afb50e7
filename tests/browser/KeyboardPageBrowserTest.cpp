// The keyboard map page in a real browser: the address's layer is the one shown, by CSS alone (the page's own
// security policy lets no script run), the states differ by pattern as well as colour, and printing shows every
// layer. Screenshots of two layers and of the print view are kept under build/artifacts/.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "browser/BrowserSupport.h"
#include "core/ShortCutItem.h"
#include "exports/ExportTestSupport.h"
#include "platform/keys/ShortCutText.h"
#include "view/KeyboardMapPage.h"

namespace quarn::shortcut::view {
namespace {

namespace fs = std::filesystem;
using test::browser::HtmlUnescape;
using test::browser::ProcessResult;
using test::browser::Replace;
using test::browser::RunProcess;
using test::exports::ReadWholeFile;
using test::exports::WriteWholeFile;

ClashItem Item(const std::string& primary, const std::string& secondary, const std::string& details) {
  return {core::NewShortCut(details, platform::keys::TextToShortCut(primary),
                            secondary.empty() ? 0 : platform::keys::TextToShortCut(secondary), "Menu -> " + details),
          true};
}

// Every state in the layers shown: Ctrl has all five, the plain layer a few.
ClashAnalysis Fixture() {
  return ClashAnalysis({
      {"OS Registered Hot Keys",
       SourceRole::OsHotKeys,
       {Item("Ctrl+Alt+F12", "", "Ctrl+Alt+F12"), Item("Ctrl+Q", "", "Ctrl+Q")}},
      {"Delphi Menu",
       SourceRole::MainMenu,
       {Item("Ctrl+S", "", "Save"), Item("F9", "", "Run"), Item("Ctrl+F9", "", "Compile")}},
      {"Delphi Editor : Default",
       SourceRole::EditorKeymap,
       {Item("Ctrl+S", "", "Save file"), Item("Ctrl+K", "B", "Mark block"), Item("Ctrl+K", "K", "Mark end"),
        Item("Ctrl+C", "", "Copy"), Item("Ctrl+V", "", "Paste"), Item("Ctrl+Z", "", "Undo"), Item("F1", "", "Help")}},
      {"MMX",
       SourceRole::AddOn,
       {Item("F9", "", "Compile unit"), Item("Ctrl+Alt+F12", "", "Explorer"), Item("Ctrl+V", "", "Paste special")}},
  });
}

// Reports which layers are displayed and how each state paints its caps, as JSON in a <pre>.
constexpr std::string_view kChecker = R"(<script>
window.addEventListener('load', function () {
  var out = { shown: [], fills: {}, patterns: {}, caps: {} };
  var sections = document.querySelectorAll('section.layer');
  for (var i = 0; i < sections.length; i++)
    if (getComputedStyle(sections[i]).display != 'none') out.shown.push(sections[i].id);
  // The legend's swatch of each state, by the state's class: the colour its shape is painted in and the fill
  // of the shape's copy above it, the pattern.
  var classes = { free: 'f', taken: 't', clash: 'c', os: 'o', prefix: 'p', unexamined: 'u' };
  Object.keys(classes).forEach(function (state) {
    var key = getComputedStyle(document.querySelector('svg.legend use.' + classes[state]));
    out.fills[state] = key.color;
    out.patterns[state] = key.fill;
    // A cap of the state in the plain layer, if it has one; a free cap has no class.
    var cap = document.querySelector('#layer-none svg.keyboard use' +
                                     (state == 'free' ? ':not([class])' : '.' + classes[state]));
    if (cap) out.caps[state] = [getComputedStyle(cap).color, getComputedStyle(cap).fill];
  });
  var pre = document.createElement('pre');
  pre.id = 'vindra-results';
  pre.textContent = JSON.stringify(out);
  document.body.appendChild(pre);
});
</script>
)";

class KeyboardPageBrowserTest : public testing::Test {
protected:
  void SetUp() override {
    chromium_ = test::browser::FindChromium();
    if (!chromium_) {
      const char* ci = std::getenv("CI");
      if (ci && std::string_view(ci) == "true") FAIL() << "chromium is not installed (scripts/bootstrap installs it)";
      GTEST_SKIP() << "chromium is not installed";
    }
    const ClashAnalysis analysis = Fixture();
    const KeyboardMap map(analysis);
    const std::string page =
        KeyboardMapPage(map, KeyboardLayout::Ansi,
                        {"BDS 20 (package version 26)", "HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\20.0",
                         "Delphi Editor : Default", "2026-12-22"});
    page_ = folder_.Path() / "page.htm";
    ASSERT_TRUE(WriteKeyboardMapPage(page_.string(), page));
    html_ = ReadWholeFile(page_);
  }

  // Runs the browser on `url` with `extra` arguments; a start that hangs on a loaded machine is retried.
  ProcessResult Browse(const std::string& url, const std::vector<std::string>& extra, const std::string& windowSize,
                       const std::string& name) {
    ProcessResult result;
    for (int attempt = 1; attempt <= 3; ++attempt) {
      auto args = test::browser::BrowserArguments(
          *chromium_, folder_.Path() / ("profile-" + name + std::to_string(attempt)), windowSize);
      args.insert(args.end(), extra.begin(), extra.end());
      args.push_back(url);
      result = RunProcess(args, folder_.Path() / (name + ".log"), std::chrono::seconds(60));
      if (!result.timedOut) break;
    }
    EXPECT_FALSE(result.timedOut) << ReadWholeFile(folder_.Path() / (name + ".log"));
    return result;
  }

  // A screenshot of `url` kept as build/artifacts/NAME.png; its bytes.
  std::string Screenshot(const std::string& url, const std::string& name, const std::string& windowSize = "1280,900") {
    const fs::path artifacts = fs::path(VINDRA_BINARY_DIR) / "artifacts";
    fs::create_directories(artifacts);
    const fs::path picture = artifacts / (name + ".png");
    fs::remove(picture);
    Browse(url, {"--screenshot=" + picture.string()}, windowSize, name);
    const std::string png = fs::exists(picture) ? ReadWholeFile(picture) : std::string();
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n") << name << ": " << ReadWholeFile(folder_.Path() / (name + ".log"));
    return png;
  }

  // What the checking script saw on a copy of the page (without the policy that forbids it), at `fragment`.
  nlohmann::json Check(const std::string& page, const std::string& fragment, const std::string& name) {
    std::string copy = page;
    const std::size_t policy = copy.find("<meta http-equiv=\"Content-Security-Policy\"");
    if (policy != std::string::npos) copy.erase(policy, copy.find('>', policy) + 1 - policy);
    copy.insert(copy.rfind("</body>"), kChecker);
    const fs::path path = folder_.Path() / (name + ".htm");
    WriteWholeFile(path, copy);
    const ProcessResult dump = Browse("file://" + path.string() + fragment, {"--dump-dom"}, "1280,900", name);
    const std::size_t start = dump.out.find("<pre id=\"vindra-results\">");
    if (start == std::string::npos) {
      ADD_FAILURE() << "no results; chromium said:\n" << ReadWholeFile(folder_.Path() / (name + ".log"));
      return {};
    }
    const std::size_t text = dump.out.find('>', start) + 1;
    return nlohmann::json::parse(HtmlUnescape(dump.out.substr(text, dump.out.find("</pre>", text) - text)));
  }

  test::exports::ScratchFolder folder_;
  fs::path page_;
  std::string html_;
  std::optional<std::string> chromium_;
};

TEST_F(KeyboardPageBrowserTest, TheAddressPicksTheLayerWithoutScript) {
  const std::string url = "file://" + page_.string();
  const std::string none = Screenshot(url + "#layer-none", "keyboard_layer_none");
  const std::string ctrl = Screenshot(url + "#layer-ctrl", "keyboard_layer_ctrl");
  const std::string plain = Screenshot(url, "keyboard_no_layer_named");
  EXPECT_NE(none, ctrl) << "switching the layer changed nothing on screen";
  EXPECT_EQ(plain, none) << "without a layer in the address the first is not the one shown";

  EXPECT_EQ(Check(html_, "#layer-ctrl", "check-ctrl")["shown"], nlohmann::json::array({"layer-ctrl"}));
  EXPECT_EQ(Check(html_, "#layer-ctrl-alt-shift", "check-last")["shown"],
            nlohmann::json::array({"layer-ctrl-alt-shift"}));
  const nlohmann::json first = Check(html_, "", "check-first");
  EXPECT_EQ(first["shown"], nlohmann::json::array({"layer-none"}));
  // Each state its own colour; clash, OS hot key and chord prefix a pattern besides.
  std::set<std::string> fills;
  for (const auto& [state, fill] : first["fills"].items()) fills.insert(fill.get<std::string>());
  EXPECT_EQ(fills.size(), 6u) << first["fills"];
  for (const char* state : {"clash", "os", "prefix"})
    EXPECT_NE(first["patterns"][state].get<std::string>().find("url("), std::string::npos)
        << state << first["patterns"];
  EXPECT_EQ(first["patterns"]["free"], "none");
  // The caps are painted as the legend says: the plain layer has free, one-owner, clash and unexamined caps.
  for (const char* state : {"free", "taken", "clash", "unexamined"}) {
    ASSERT_TRUE(first["caps"].contains(state)) << state << first["caps"];
    EXPECT_EQ(first["caps"][state], nlohmann::json::array({first["fills"][state], first["patterns"][state]})) << state;
  }
}

TEST_F(KeyboardPageBrowserTest, PrintingShowsEveryLayer) {
  // The print rules applied on screen, for a picture of what paper gets, and for the checking script.
  const std::string printView = Replace(html_, "@media print", "@media all");
  const nlohmann::json shown = Check(printView, "#layer-ctrl", "check-print")["shown"];
  EXPECT_EQ(shown.size(), 8u) << shown;
  const fs::path printPage = folder_.Path() / "print-view.htm";
  WriteWholeFile(printPage, printView);
  Screenshot("file://" + printPage.string(), "keyboard_print_view", "1280,5200");

  // Printed for real: one page per layer at least.
  const fs::path pdf = folder_.Path() / "page.pdf";
  Browse("file://" + page_.string() + "#layer-ctrl", {"--no-pdf-header-footer", "--print-to-pdf=" + pdf.string()},
         "1280,900", "print");
  const std::string document = fs::exists(pdf) ? ReadWholeFile(pdf) : std::string();
  int pages = 0;
  for (std::size_t at = 0; (at = document.find("/Type /Page", at)) != std::string::npos; at += 11)
    pages += document.compare(at, 12, "/Type /Pages") != 0;
  EXPECT_GE(pages, 8) << "printed " << pages << " pages";
}

}  // namespace
}  // namespace quarn::shortcut::view
