// `vindra conflicts`, `free` and `diff` on the sample environment, each checked against the whole of
// `vindra list` by brute force, and their refusals of bad input.
#include "app/CliTestSupport.h"

#include <sys/stat.h>

#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "app/cli/TextLayout.h"

namespace quarn::app::testing {
namespace {

using ::testing::HasSubstr;

// One shortcut of the listing together with the name of the element it belongs to. A secondary of
// 0 means a single stroke.
struct ListedItem {
  std::string element, details;
  int primary = 0, secondary = 0;
};

// Flattens the listing in document order. The names read here must be present, since operator[] on
// a const json does not check for a missing key.
std::vector<ListedItem> ListedItems(const nlohmann::json& list) {
  std::vector<ListedItem> items;
  for (const auto& element : list["elements"])
    for (const auto& i : element["items"])
      items.push_back({element["name"], i["details"], i["primary"], i["secondary"]});
  return items;
}

bool IsOs(const ListedItem& i) { return i.element == "OS Registered Hot Keys"; }
// The menu and the keymaps count as the IDE's own; the prefix match takes in each keymap, whatever
// follows the colon.
bool IsIdeSource(const ListedItem& i) {
  return i.element == "Delphi Menu" || i.element.starts_with("Delphi Editor : ");
}

using Combination = std::tuple<std::string, int, int>;  // kind, primary, secondary

// Every clash by its definition, one pair of items at a time.
std::set<Combination> PairwiseClashes(const std::vector<ListedItem>& items) {
  std::set<Combination> clashes;
  std::map<std::pair<int, int>, std::set<std::size_t>> sameHolders;  // pair -> the items holding it
  for (std::size_t a = 0; a < items.size(); ++a) {
    // Runs over both orders of a pair, because the os and prefix rules below treat x and y
    // differently. The sets absorb what is found twice.
    for (std::size_t b = 0; b < items.size(); ++b) {
      const ListedItem &x = items[a], &y = items[b];
      if (a == b) continue;
      // Only first strokes are compared: a system-wide hot key on Ctrl+K also catches Ctrl+K,B.
      // The clash is therefore recorded with secondary 0.
      if (IsOs(x) && !IsOs(y) && x.primary == y.primary) clashes.insert({"os", x.primary, 0});
      // A single stroke in one element hides the longer combinations of another: Ctrl+K against
      // Ctrl+K,B gives {"prefix", 0x404B, 0}. Within one element this is no clash.
      if (!IsOs(x) && !IsOs(y) && x.secondary == 0 && y.secondary != 0 && x.primary == y.primary &&
          x.element != y.element)
        clashes.insert({"prefix", x.primary, 0});
      // Unlike the prefix rule, this one also counts two items of the same element.
      if (!IsOs(x) && !IsOs(y) && x.primary == y.primary && x.secondary == y.secondary) {
        sameHolders[{x.primary, x.secondary}].insert({a, b});
      }
    }
  }
  // The IDE's own: one menu item and one keymap command, no other.
  for (const auto& [pair, holders] : sameHolders) {
    // Holders are entered in pairs, so there are at least two, and with exactly two the first and
    // last are both of them. A third holder makes the clash "same", even if all three are the
    // IDE's.
    const ListedItem &x = items[*holders.begin()], &y = items[*holders.rbegin()];
    const bool ideOwn = holders.size() == 2 && IsIdeSource(x) && IsIdeSource(y) && x.element != y.element;
    clashes.insert({ideOwn ? "ide" : "same", pair.first, pair.second});
  }
  return clashes;
}

std::set<Combination> Listed(const nlohmann::json& conflicts) {
  std::set<Combination> clashes;
  // A clash without a "secondary" field reads as 0, which matches the tuples built by
  // PairwiseClashes.
  for (const auto& c : conflicts["clashes"]) clashes.insert({c["kind"], c["shortcut"], c.value("secondary", 0)});
  return clashes;
}

// The order of the members matters: `list` is filled by running `vindra`, which must be
// constructed first. Each test gets a new fixture, and so its own folder and listing.
struct CliClashCommandsTest : ::testing::Test {
  Vindra vindra{"clash-commands"};
  nlohmann::json list = vindra({"list", "--json"}).Json();
};

TEST_F(CliClashCommandsTest, ConflictsAgreeWithAPairwiseCheckOfTheList) {
  // All four kinds are named because the default leaves "ide" out.
  const auto all =
      vindra({"conflicts", "--kind", "os", "--kind", "prefix", "--kind", "same", "--kind", "ide", "--json"});
  ASSERT_EQ(all.code, 0) << all;
  const auto json = all.Json();
  const std::set<Combination> expected = PairwiseClashes(ListedItems(list));
  EXPECT_EQ(Listed(json), expected);
  std::map<std::string, int> counts;
  for (const auto& [kind, p, s] : expected) ++counts[kind];
  // A kind that never occurred is created as 0 by counts[kind], so the command must report a 0 for
  // it too.
  for (const char* kind : {"os", "prefix", "same", "ide"}) EXPECT_EQ(json["counts"][kind], counts[kind]) << kind;
  // Guards against a sample without such clashes, on which the comparisons would prove nothing.
  EXPECT_GT(counts["same"], 0);
  EXPECT_GT(counts["ide"], 0);

  // A same clash names exactly the items that hold its combination; real ones involve an add-on.
  const auto items = ListedItems(list);
  for (const auto& clash : json["clashes"]) {
    if (clash["kind"] != "same" && clash["kind"] != "ide") continue;
    // Multisets, because two items may share element and details; an owner left out or named twice
    // then still shows.
    std::multiset<std::string> owners, holders;
    for (const auto& o : clash["owners"])
      owners.insert(o["element"].get<std::string>() + "/" + o["details"].get<std::string>());
    for (const auto& i : items)
      if (i.primary == clash["shortcut"] && i.secondary == clash.value("secondary", 0))
        holders.insert(i.element + "/" + i.details);
    EXPECT_EQ(owners, holders) << clash.dump();
  }

  // The default leaves the IDE's own out and keeps the order: os, prefix, same.
  const auto standard = vindra({"conflicts", "--json"}).Json();
  std::vector<std::string> kinds;
  for (const auto& c : standard["clashes"]) kinds.push_back(c["kind"]);
  EXPECT_TRUE(std::is_sorted(kinds.begin(), kinds.end(), [](const std::string& a, const std::string& b) {
    // Any kind other than os and prefix gets rank 2, so a stray "ide" would pass here; the count
    // further down catches it.
    const auto rank = [](const std::string& k) { return k == "os" ? 0 : k == "prefix" ? 1 : 2; };
    return rank(a) < rank(b);
  }));
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "ide"), 0);
  EXPECT_EQ(kinds.size(), static_cast<std::size_t>(counts["os"] + counts["prefix"] + counts["same"]));
}

TEST_F(CliClashCommandsTest, ConflictsOfOneElementAndTheTextForm) {
  const auto all = vindra({"conflicts", "--json"}).Json();
  // The capitals are deliberate: the element is listed as "Gexperts 1.3" and must be found
  // regardless of case.
  const auto gexperts = vindra({"conflicts", "--element", "GEXPERTS 1.3", "--json"});
  ASSERT_EQ(gexperts.code, 0) << gexperts;
  std::size_t involving = 0;
  // any_of adds at most 1, so a clash with several owners in this element is counted once.
  for (const auto& c : all["clashes"])
    involving += std::any_of(c["owners"].begin(), c["owners"].end(),
                             [](const auto& o) { return o["element"] == "Gexperts 1.3"; });
  EXPECT_EQ(gexperts.Json()["clashes"].size(), involving);
  EXPECT_GT(involving, 0u);

  for (const int width : {0, 200, 60}) {
    const auto text = vindra({"conflicts"}, width);
    ASSERT_EQ(text.code, 0) << text;
    // Without a terminal (0) and on a wide one (200) the text stays within 80 columns; only a
    // narrower terminal reduces that.
    for (const auto& line : text.OutLines()) EXPECT_LE(DisplayWidth(line), width == 60 ? 60 : 80) << line;
    // The combination and its kind start a block; each owner stands on its own indented line.
    EXPECT_THAT(text.out, HasSubstr("  same\n  "));
    EXPECT_THAT(text.OutLines().back(), HasSubstr("(--kind ide)"));
  }
}

// Every taken first stroke and the top-level menu accelerators of the sample's host profile.
std::set<int> TakenOrAccelerators(const std::vector<ListedItem>& items) {
  std::set<int> taken;
  // First strokes are enough: Ctrl+K,B takes Ctrl+K as well, since a single stroke there would
  // clash with it.
  for (const auto& i : items) taken.insert(i.primary);
  std::ifstream in(SourceDir() / "samples" / "host.json");
  const auto host = nlohmann::json::parse(in);
  for (const auto& menu : host["menu"]) {
    if (!menu.is_object()) continue;
    const std::string caption = menu["caption"];
    const auto amp = caption.find('&');
    // An ampersand at the end marks no letter. "&File" gives 0x8000 | 0x46 = 0x8046, which is
    // Alt+F.
    if (amp != std::string::npos && amp + 1 < caption.size())
      taken.insert(0x8000 | std::toupper(static_cast<unsigned char>(caption[amp + 1])));
  }
  return taken;
}

TEST_F(CliClashCommandsTest, FreeNeverOffersATakenCombinationOrAMenuAccelerator) {
  const auto items = ListedItems(list);
  const std::set<int> taken = TakenOrAccelerators(items);
  // Makes sure that the host profile was really read, since otherwise the loop below would miss
  // the accelerators.
  EXPECT_TRUE(taken.contains(0x8000 | 'F'));  // "&File"
  // A limit of 0 means no limit; without the option 20 combinations are offered, as checked at the
  // end.
  const auto free = vindra({"free", "--limit", "0", "--json"});
  ASSERT_EQ(free.code, 0) << free;
  const auto offered = free.Json()["free"];
  EXPECT_GT(offered.size(), 100u);
  for (const auto& f : offered) {
    const int shortcut = f["shortcut"];
    EXPECT_FALSE(taken.contains(shortcut)) << f.dump();
    // Splits the value into its modifier bits and key code: 0xA054 gives 0xA000 (Shift+Alt) and
    // 0x54 (T).
    const int modifiers = shortcut & 0xE000, key = shortcut & 0xFF;
    // Plain and Shift+ keys are the editor's, but for the function keys.
    if ((modifiers & ~0x2000) == 0) {
      // 0x70 to 0x7B are F1 to F12.
      EXPECT_TRUE(key >= 0x70 && key <= 0x7B) << f.dump();
    }
    // Ctrl+Alt with a letter types on layouts with AltGr; with a function key it never does.
    const bool ctrlAlt = (modifiers & 0xC000) == 0xC000;
    if (key >= 'A' && key <= 'Z') {
      EXPECT_EQ(f["altGrTypes"], ctrlAlt) << f.dump();
    }
    if (key >= 0x70 && key <= 0x7B) {
      EXPECT_FALSE(f["altGrTypes"]) << f.dump();
    }
  }
  // The first offers are the easiest: Ctrl+ letters or function keys, in order.
  const auto first = vindra({"free", "--json"}).Json()["free"];
  // Stops here on a short list, because the loop indexes 20 entries. They must be the start of the
  // unlimited list, so the limit only cuts and does not reorder.
  ASSERT_EQ(first.size(), 20u);
  for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(first[i], offered[i]);
}

TEST_F(CliClashCommandsTest, FreeAfterAFirstStrokeNeverOffersABoundSecondKey) {
  const auto items = ListedItems(list);
  std::set<int> bound;
  // 0x4000 + 'K' is 0x404B, Ctrl+K. Items that use it as a single stroke bind no second key and
  // are left out.
  for (const auto& i : items)
    if (i.primary == 0x4000 + 'K' && i.secondary != 0) bound.insert(i.secondary);
  ASSERT_GT(bound.size(), 5u);
  const auto free = vindra({"free", "--after", "Ctrl+K", "--limit", "0", "--json"});
  ASSERT_EQ(free.code, 0) << free;
  const auto offered = free.Json()["free"];
  ASSERT_GT(offered.size(), 0u);
  for (const auto& f : offered) {
    EXPECT_EQ(f["shortcut"], 0x4000 + 'K');
    EXPECT_FALSE(bound.contains(f["secondary"].get<int>())) << f.dump();
  }
  // Plain letters come first after a first stroke.
  EXPECT_EQ(offered[0]["secondary"].get<int>() & 0xE000, 0);
  const auto letters =
      vindra({"free", "--after", "ctrl+k", "--keys", "letters", "--modifiers", "none", "--json"}).Json()["free"];
  // The range also rules out modifiers, since even Shift alone would raise the value above 0x2000.
  for (const auto& f : letters) EXPECT_TRUE(f["secondary"] >= 'A' && f["secondary"] <= 'Z') << f.dump();
}

TEST_F(CliClashCommandsTest, DiffShowsExactlyTheRebindOfOneChangedSetting) {
  const fs::path saved = vindra.Write("sample.json", vindra({"list", "--json"}).out);
  // 0xA054 is Shift+Alt+T; the sample has 0xA053, Shift+Alt+S, so exactly one item changes.
  const fs::path override =
      vindra.Write("grep.reg",
                   "WINE REGISTRY Version 2\n\n"
                   "[Software\\\\Embarcadero\\\\BDS\\\\20.0\\\\GExperts-1.3\\\\ExpertShortcuts] 1700000000\n"
                   "\"GrepSearch\"=dword:0000a054\n");
  const auto sample = SampleEnvironmentArgs();
  // "-" stands for the listing of the current environment. No differences here also shows that the
  // sample named file by file equals the one taken by --sample.
  const auto same = vindra(Concat(sample, {"diff", saved.string(), "-", "--exit-code"}));
  EXPECT_EQ(same.code, 0) << same;
  EXPECT_THAT(same.out, HasSubstr("No differences"));
  EXPECT_EQ(vindra({"diff", "-", "-", "--exit-code"}).code, 0);

  // The override must follow the sample's own --reg files, because a later file replaces the
  // values of an earlier one.
  const auto changed = Concat(Concat(sample, {"--reg", override.string()}), {"diff", saved.string(), "-"});
  const auto json = vindra(Concat(changed, {"--json"}));
  ASSERT_EQ(json.code, 0) << json;
  const auto doc = json.Json();
  ASSERT_EQ(doc["elements"].size(), 1u) << doc.dump(1);
  const auto& element = doc["elements"][0];
  EXPECT_EQ(element["name"], "Gexperts 1.3");
  EXPECT_EQ(element["added"].size(), 0u);
  EXPECT_EQ(element["removed"].size(), 0u);
  ASSERT_EQ(element["rebound"].size(), 1u);
  EXPECT_EQ(element["rebound"][0]["shortcut"], 0xA054);
  EXPECT_EQ(element["rebound"][0]["shortcutText"], "Shift+Alt+T");
  EXPECT_EQ(element["rebound"][0]["old"]["shortcut"], 0xA053);
  EXPECT_TRUE(doc["differ"]);
  // Differences alone are no failure: the exit code is 1 only with --exit-code, and the same run
  // without it gives 0.
  EXPECT_EQ(vindra(Concat(changed, {"--exit-code"})).code, 1);
  const auto text = vindra(changed);
  EXPECT_EQ(text.code, 0);
  EXPECT_THAT(text.out, HasSubstr("rebound  Shift+Alt+S -> Shift+Alt+T"));

  // Two rebinds of different widths in one element: their details start in the same column.
  const fs::path two =
      vindra.Write("two.reg",
                   "WINE REGISTRY Version 2\n\n"
                   "[Software\\\\Embarcadero\\\\BDS\\\\20.0\\\\GExperts-1.3\\\\ExpertShortcuts] 1700000000\n"
                   "\"GrepSearch\"=dword:0000a054\n\"CodeLibrarian\"=dword:00000077\n");
  // The second rebind goes to 0x77, F8, which is much shorter than Shift+Alt+T, so unpadded
  // details would not line up.
  const auto aligned = vindra(Concat(Concat(sample, {"--reg", two.string()}), {"diff", saved.string(), "-"}));
  ASSERT_EQ(aligned.code, 0) << aligned;
  std::istringstream lines(aligned.out);
  std::vector<std::size_t> detailsColumns;
  for (std::string line; std::getline(lines, line);) {
    for (const char* details : {"Grep Search", "Code Librarian"})
      if (line.rfind("  rebound", 0) == 0 && line.find(details) != std::string::npos)
        detailsColumns.push_back(line.find(details));
  }
  // Both lines must have been found before their columns can be compared.
  ASSERT_EQ(detailsColumns.size(), 2u) << aligned.out;
  EXPECT_EQ(detailsColumns[0], detailsColumns[1]) << aligned.out;
}

TEST_F(CliClashCommandsTest, BadInputIsOneLine) {
  // Valid JSON, but without the "elements" that a listing has.
  const fs::path object = vindra.Write("object.json", R"({"clashes":[]})");
  const fs::path text = vindra.Write("notes.txt", "not json at all");
  const fs::path binary = vindra.Write("binary.json", "\xff\xfe{");
  // The shortcut is given as text, where a listing holds a number.
  const fs::path badItem = vindra.Write(
      "bad-item.json", R"({"elements":[{"name":"X","items":[{"details":"d","primary":"F5","secondary":0}]}]})");
  const fs::path newline = vindra.Write("newline.json", R"({"elements":[{"name":"two\nlines"}]})");
  const fs::path deep = vindra.Write("deep.json", std::string(100000, '[') + std::string(100000, ']'));
  const fs::path huge = vindra.Dir() / "huge.json";
  { std::ofstream(huge) << "{"; }
  // One byte over the limit: 256 << 20 is 268435456. resize_file needs an existing file, hence the
  // write before it.
  fs::resize_file(huge, (std::uint64_t{256} << 20) + 1);  // sparse: no disk used
  const fs::path fifo = vindra.Dir() / "fifo";
  // Opening a FIFO for reading normally waits for a writer, and none comes here, so the command
  // has to refuse it by its type or the test would hang.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::vector<std::string> args;
    int code;
    std::vector<std::string> mentions;
  };
  // Code 2 answers a bad command line, code 1 a file that cannot be used.
  const std::vector<Case> cases = {
      {{"conflicts", "--kind", "bogus"}, 2, {"--kind", "bogus"}},
      {{"conflicts", "--element", "nobody"}, 2, {"nobody", "Delphi Menu", "Gexperts 1.3"}},
      {{"free", "--keys", "vowels"}, 2, {"--keys", "vowels"}},
      {{"free", "--modifiers", "Ctrl,Hyper"}, 2, {"--modifiers", "Hyper"}},
      {{"free", "--modifiers", "Ctrl,,Alt"}, 2, {"--modifiers"}},
      {{"free", "--after", "Ctrl+"}, 2, {"--after"}},
      {{"free", "--after", "Ctrl+Nothing"}, 2, {"--after", "Ctrl+Nothing"}},
      {{"free", "--after", ","}, 2, {"--after", "types a character"}},
      {{"free", "--after", "Shift+A"}, 2, {"--after", "Shift+A"}},
      {{"free", "--limit", "-1"}, 2, {"--limit"}},
      {{"free", "--limit", "x"}, 2, {"--limit", "'x' is not a whole number"}},
      {{"diff", object.string(), "-"}, 1, {object.string(), "vindra list --json"}},
      {{"diff", "-", text.string()}, 1, {text.string(), "not JSON"}},
      // The parser quotes the byte it stopped at: it reaches the terminal escaped, never raw.
      {{"diff", binary.string(), "-"}, 1, {binary.string(), "not JSON", "'\\xFF'"}},
      {{"diff", badItem.string(), "-"}, 1, {badItem.string(), "primary"}},
      {{"diff", (vindra.Dir() / "missing.json").string(), "-"}, 1, {"missing.json"}},
      {{"diff", fifo.string(), "-"}, 1, {fifo.string(), "regular"}},
      {{"diff", newline.string(), "-"}, 1, {newline.string(), "\"two\\nlines\" has no \"items\""}},
      {{"diff", deep.string(), "-"}, 1, {deep.string(), "nested deeper than 16 levels"}},
      {{"diff", huge.string(), "-"}, 1, {huge.string(), "larger than 256 MB"}},
      {{"diff", "-"}, 2, {"NEW"}},
  };
  // A failed assertion in the helper returns only from the helper, so the remaining cases still
  // run.
  for (const auto& c : cases) ExpectOneLineError(vindra(c.args), c.code, c.mentions);
}

}  // namespace
}  // namespace quarn::app::testing
