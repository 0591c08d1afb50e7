// `vindra keyboard`: the page's every key and layer against `vindra list --json` and `vindra conflicts --json`,
// both layouts, the terminal drawing, and the refusals of bad input.
#include "CliTestSupport.h"

#include <set>

#include "platform/keys/VirtualKeys.h"
#include "support/KeyboardPage.h"
#include "support/Scratch.h"
#include "view/KeyboardLayout.h"

namespace quarn::app::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Binary mode keeps the bytes as they are on disk, so the ASCII and prefix checks see exactly what
// the command wrote. A file that cannot be opened reads as an empty string, so it fails in the
// caller's comparisons, not here.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keys marked with the Matrix check are the ones the page must account for. The set drops repeated
// values, so a key found in two rows counts once; the 872 combinations in the header are 109 such
// keys times 8 layers.
std::set<int> ExaminedKeys() {
  std::set<int> keys;
  for (const auto& row : platform::keys::TVirtualKeys)
    if (row.CheckedBy.Contains(platform::keys::TCheck::Matrix)) keys.insert(row.Value);
  return keys;
}

// GoogleTest builds a new fixture for each test, so each test gets its own Vindra object and its
// own pages.
struct CliKeyboardTest : ::testing::Test {
  Vindra vindra{"keyboard"};
  const std::set<int> examined = ExaminedKeys();

  // The page written with `layout`, parsed; the command's own output checked on the way.
  std::vector<test::PageLayer> Page(const std::string& layout, std::string* html = nullptr) {
    // The layout is part of the name, so a test that asks for both layouts does not overwrite the
    // first page with the second.
    const std::string file = (vindra.Dir() / ("map-" + layout + ".htm")).string();
    const CliResult r = vindra({"keyboard", "-o", file, "--layout", layout});
    // These are EXPECTs because ASSERT macros return without a value and cannot be used in a
    // function that returns one. A failed run therefore goes on to parse whatever was read, and
    // callers assert the layer count before they index.
    EXPECT_EQ(r.code, 0) << r;
    EXPECT_THAT(r.out, HasSubstr("wrote " + file));
    EXPECT_EQ(r.err, "") << r;
    const std::string text = ReadFile(file);
    if (html) *html = text;
    return test::ParseKeyboardPage(text);
  }
};

// The expected state and owners are built from two other commands' JSON, keyed by shortcut, and
// the page is then checked in both directions: each drawn cap against that map, and each examined
// key against the layer's table.
TEST_F(CliKeyboardTest, EveryExaminedKeyOfEveryLayerAgreesWithTheListAndTheClashes) {
  const auto list = vindra({"list", "--json"}).Json();
  const auto conflicts = vindra({"conflicts", "--kind", "same", "--kind", "prefix", "--kind", "os", "--json"}).Json();
  const auto expected = test::ExpectedKeys(list, conflicts);
  std::string html;
  const auto layers = Page("ansi", &html);
  // This must stop the test: the loop below indexes an array of eight modifier values by layer
  // number.
  ASSERT_EQ(layers.size(), 8u);
  // Layers follow the modifier bits counting up, with Shift 0x2000, Ctrl 0x4000 and Alt 0x8000:
  // none, Shift, Ctrl, Shift+Ctrl, Alt, and so on to 0xE000 for all three.
  const std::vector<int> modifiers = {0, 0x2000, 0x4000, 0x6000, 0x8000, 0xA000, 0xC000, 0xE000};
  std::map<std::string, int> counts;
  std::set<std::string> statesSeen;
  for (std::size_t l = 0; l < layers.size(); ++l) {
    const auto& layer = layers[l];
    EXPECT_EQ(layer.modifiers, modifiers[l]) << layer.id;
    std::set<int> drawn;
    for (const auto& cap : layer.caps) {
      // A cap outside the examined set has no combination to look up, so it must carry -1 as its
      // shortcut and skip the owner checks.
      if (!examined.contains(cap.virtualKey)) {
        EXPECT_EQ(cap.state, "unexamined") << layer.id << " " << cap.title;
        EXPECT_EQ(cap.shortcut, -1);
        statesSeen.insert(cap.state);
        continue;
      }
      // A shortcut is the virtual key with the layer's bits on top: K is 0x4B, so in the Ctrl
      // layer it is 0x404B, or 16459. The bits do not overlap, so the OR loses nothing.
      const int shortcut = cap.virtualKey | layer.modifiers;
      ASSERT_EQ(cap.shortcut, shortcut) << layer.id << " " << cap.title;
      const auto it = expected.find(shortcut);
      // A combination missing from the map is compared with a default ExpectedKey, which has to
      // match what the page shows for an unowned key.
      const test::ExpectedKey want = it == expected.end() ? test::ExpectedKey{} : it->second;
      EXPECT_EQ(cap.state, want.state) << layer.id << " " << cap.title;
      // The tooltip names every owner with its element and details, and nobody else.
      for (const auto& [combination, element, details] : want.owners)
        EXPECT_THAT(cap.title, HasSubstr(element + ": " + details)) << layer.id;
      const auto titleLines = CliResult::Lines(cap.title);
      std::size_t ownerLines = 0;
      // Each line that differs from the first and does not start with "Clash (" counts as one
      // owner. Together with the substring checks above, an equal count leaves no room for an
      // owner that should not be there.
      for (const auto& line : titleLines) ownerLines += !line.starts_with("Clash (") && line != titleLines.front();
      EXPECT_EQ(ownerLines, want.owners.size()) << cap.title;
      drawn.insert(cap.virtualKey);
      statesSeen.insert(cap.state);
    }
    // The table lists exactly the layer's taken combinations, drawn or not, each with exactly its owners.
    for (const int key : examined) {
      const int shortcut = key | layer.modifiers;
      const auto it = expected.find(shortcut);
      const test::ExpectedKey want = it == expected.end() ? test::ExpectedKey{} : it->second;
      // Counting runs over the examined keys, not the caps, so a key this layout does not draw is
      // included and one drawn twice is not doubled. It comes before the `continue` so that free
      // combinations are counted too.
      ++counts[want.state];
      const auto row = layer.tableStates.find(shortcut);
      if (want.state == "free") {
        EXPECT_EQ(row, layer.tableStates.end()) << layer.id << " " << shortcut;
        continue;
      }
      // The row is dereferenced just below, so a missing one has to end the test here.
      ASSERT_NE(row, layer.tableStates.end()) << layer.id << " " << shortcut;
      EXPECT_EQ(row->second, want.state);
      EXPECT_EQ(layer.tableOwners.at(shortcut), want.owners) << layer.id << " " << shortcut;
    }
    EXPECT_EQ(layer.tableStates.size(), layer.tableOwners.size());
  }
  // The sample holds one-owner keys, clashes and two-key commands; its OS hot keys need a display.
  for (const char* state : {"free", "taken", "clash", "prefix", "unexamined"})
    EXPECT_TRUE(statesSeen.contains(state)) << state;
  // The header's counts are those of all 872 combinations.
  EXPECT_THAT(html, HasSubstr(std::to_string(examined.size() * 8) + " combinations"));
  for (const auto& [state, label] :
       std::vector<std::pair<std::string, std::string>>{{"free", "free"},
                                                        {"taken", "one owner"},
                                                        {"clash", "clash"},
                                                        {"os", "OS hot key"},
                                                        {"prefix", "first key of two-key commands"}}) {
    // `counts[state]` gives 0 for a state no combination had, so the page must show a zero count
    // and not leave the span out.
    const std::string count =
        "<span class=\"count " + state + "\">" + std::to_string(counts[state]) + " " + label + "</span>";
    EXPECT_NE(html.find(count), std::string::npos) << count;
  }
  // The header names the environment; the page fetches and runs nothing.
  for (const char* line : {"<dd class=\"ide\">BDS 20 (package version 26)</dd>",
                           "<dd class=\"base-key\">HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\20.0</dd>",
                           "<dd class=\"keymap\">Delphi Editor : Default</dd>"})
    EXPECT_NE(html.find(line), std::string::npos) << line;
  for (const char* outside : {"<script", "http:", "https:", "@import", "<link", "src=", "url(http"})
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  // Where char is signed, a byte of 0x80 or more is negative and would pass the comparison; the
  // cast makes it count as non-ASCII.
  EXPECT_TRUE(std::all_of(html.begin(), html.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
}

TEST_F(CliKeyboardTest, BothLayoutsDrawEveryCapInEveryLayer) {
  for (const auto& [name, layout] : {std::pair{"ansi", shortcut::view::KeyboardLayout::Ansi},
                                     std::pair{"iso", shortcut::view::KeyboardLayout::Iso}}) {
    const auto layers = Page(name);
    ASSERT_EQ(layers.size(), 8u) << name;
    // Caps are compared by index, so the page must keep the order of this table as well as its
    // keys.
    const auto caps = shortcut::view::KeyCaps(layout);
    for (const auto& layer : layers) {
      ASSERT_EQ(layer.caps.size(), caps.size()) << name << " " << layer.id;
      for (std::size_t c = 0; c < caps.size(); ++c) EXPECT_EQ(layer.caps[c].virtualKey, caps[c].virtualKey);
    }
    // The key beside the left Shift is ISO's alone, drawn and marked as not examined.
    const bool extraKey = std::any_of(layers[0].caps.begin(), layers[0].caps.end(), [](const test::PageCap& cap) {
      return cap.virtualKey == 0xE2 && cap.state == "unexamined";
    });
    // `name` is a plain char pointer; wrapping it in a string compares the text and not the
    // addresses.
    EXPECT_EQ(extraKey, std::string(name) == "iso");
  }
}

TEST_F(CliKeyboardTest, TextDrawsOneLayerIn80ColumnsWithColourOnlyOnATerminal) {
  const CliResult ctrl = vindra({"keyboard", "--text"});
  ASSERT_EQ(ctrl.code, 0) << ctrl;
  EXPECT_THAT(ctrl.out, ::testing::StartsWith("Ctrl layer, ANSI keyboard"));
  // size() counts bytes, which for UTF-8 is no less than the columns used, so the limit can only
  // be stricter than the screen's.
  for (const auto& line : ctrl.OutLines()) EXPECT_LE(line.size(), 80u) << line;
  EXPECT_THAT(ctrl.out, Not(HasSubstr("\x1b[")));
  // Ctrl+1 clashes in the sample, Ctrl+K starts two-key commands, Ctrl+W is free: their bars say so.
  const auto lines = ctrl.OutLines();
  // Finds the line equal to `labels` and returns the character at `column` in the line below it. A
  // missing or too short line gives a space, which none of the expected marks equals.
  const auto bar = [&](const std::string& labels, std::size_t column) {
    const auto at = std::find(lines.begin(), lines.end(), labels);
    return at == lines.end() || at + 1 == lines.end() || (at + 1)->size() <= column ? ' ' : (*(at + 1))[column];
  };
  const auto row = [&](std::string_view start) {
    for (const auto& line : lines)
      if (line.starts_with(start)) return line;
    return std::string();
  };
  const std::string digits = row("`  1"), top = row("Tab  Q"), home = row("Caps  A");
  EXPECT_EQ(bar(digits, digits.find('1')), '!');
  // The spaces around the letter make the search find the key's own label; adding 1 steps from the
  // leading space to the letter's column.
  EXPECT_EQ(bar(home, home.find(" K ") + 1), '>');
  EXPECT_EQ(bar(top, top.find(" W ") + 1), '-');
  EXPECT_EQ(bar(top, top.find(" I ") + 1), '#');

  const CliResult none = vindra({"keyboard", "--text", "--layer", "none", "--layout", "iso"});
  ASSERT_EQ(none.code, 0) << none;
  EXPECT_THAT(none.out, ::testing::StartsWith("No modifier layer, ISO keyboard"));
  // Modifier names are taken in any case and order, while the heading keeps its own spelling and
  // order.
  EXPECT_THAT(vindra({"keyboard", "--text", "--layer", "shift+CTRL"}).out, ::testing::StartsWith("Ctrl+Shift layer"));

  // On a terminal the bars are coloured, unless NO_COLOR says otherwise.
  const CliResult coloured = vindra({"keyboard", "--text"}, 120);
  // The sequence is bold red and stands directly before the clash mark.
  EXPECT_THAT(coloured.out, HasSubstr("\x1b[1;31m!"));
  test::SetEnvironmentVariable("NO_COLOR", "1");
  const CliResult plain = vindra({"keyboard", "--text"}, 120);
  // The variable belongs to the whole test process, so it is cleared straight after the one run
  // that needs it.
  test::SetEnvironmentVariable("NO_COLOR", std::nullopt);
  // Equality with the first run also shows that a width of 120 columns does not alter the drawing.
  EXPECT_EQ(plain.out, ctrl.out);
}

// The folder stays empty through the whole table of cases, which is what lets any leftover be
// noticed, a temporary file included.
TEST_F(CliKeyboardTest, BadInputIsOneLineAndLeavesNoFile) {
  const fs::path folder = vindra.Dir() / "out";
  fs::create_directories(folder);
  const std::string page = (folder / "map.htm").string();
  struct Case {
    std::vector<std::string> args;
    // Arguments that are refused give 2; a target that cannot be written gives 1.
    int code;
    std::string mention;
  };
  const std::vector<Case> cases = {
      {{"keyboard", "-o", page, "--layout", "dvorak"}, 2, "--layout: unknown layout 'dvorak'"},
      {{"keyboard", "--text", "--layer", "Hyper"}, 2, "--layer: unknown layer 'Hyper'"},
      {{"keyboard", "--text", "--layer", "Ctrl+Ctrl"}, 2, "--layer: unknown layer"},
      {{"keyboard", "-o", page, "--layer", "Ctrl"}, 2, "only with --text"},
      {{"keyboard"}, 2, "give -o FILE"},
      {{"keyboard", "--text", "-o", page}, 2, "-o is for the page"},
      {{"keyboard", "-o", "-", "--open"}, 2, "--open"},
      {{"keyboard", "-o", folder.string()}, 1, "is a folder"},
      {{"keyboard", "-o", (folder / "missing" / "map.htm").string()}, 1, "cannot be created"},
      {{"keyboard", "-o", "/proc/vindra-keyboard-map.htm"}, 1, "cannot be created"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    ExpectOneLineError(vindra(c.args), c.code, {c.mention});
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 0) << "a file was left behind";
  }
  // Linux refuses new files directly under /proc even to root, so that case fails whatever user
  // runs the tests.
  EXPECT_FALSE(fs::exists("/proc/vindra-keyboard-map.htm"));

  // A page that replaces a file keeps nothing of the old one and leaves no temporary file beside it.
  std::ofstream(page) << "old";
  // The stream above is a temporary that closes at the end of its statement, so the old text is on
  // disk before the command starts.
  const CliResult json = vindra({"keyboard", "-o", page, "--json"});
  ASSERT_EQ(json.code, 0) << json;
  EXPECT_EQ(json.Json()["layers"], 8);
  EXPECT_EQ(json.Json()["counts"].size(), 5u);
  EXPECT_THAT(ReadFile(page), ::testing::StartsWith("<!DOCTYPE html>"));
  // The one entry is map.htm itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace quarn::app::testing
