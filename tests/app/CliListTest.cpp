// `vindra list` on the sample environment: the groups, the filters checked against the whole list, the JSON
// shape, and the text form on a narrow terminal and through a pipe.
#include "CliTestSupport.h"

#include <functional>
#include <map>
#include <set>

namespace quarn::app::testing {
namespace {

using ::testing::HasSubstr;

// One shortcut of the JSON flattened together with its element's name, so that whole lists can be
// filtered and compared without walking the nested document.
struct Item {
  std::string group;
  std::string details;
  int primary = 0;
  std::string primaryText;
  int secondary = 0;
  std::string secondaryText;
  std::string description;

  // Every field takes part, so two lists are equal only if texts, key values and order all agree.
  bool operator==(const Item&) const = default;
};

// GoogleTest uses this when a comparison fails. It prints the key texts but neither the numbers
// nor the description, so items that differ only there look the same in the message.
std::ostream& operator<<(std::ostream& os, const Item& i) {
  return os << i.group << " / " << i.details << " [" << i.primaryText << " " << i.secondaryText << "]";
}

// Keeps document order, elements first and then their items, which the filter test relies on.
// `doc` is const, so the lookups cannot add a missing key and each field has to be present.
std::vector<Item> Items(const nlohmann::json& doc) {
  std::vector<Item> items;
  for (const auto& element : doc["elements"]) {
    for (const auto& i : element["items"]) {
      items.push_back({element["name"], i["details"], i["primary"], i["primaryText"], i["secondary"],
                       i["secondaryText"], i["description"]});
    }
  }
  return items;
}

// copy_if keeps the order, so the result can be compared directly with what the command prints.
std::vector<Item> Where(const std::vector<Item>& items, const std::function<bool(const Item&)>& keep) {
  std::vector<Item> out;
  std::copy_if(items.begin(), items.end(), std::back_inserter(out), keep);
  return out;
}

// std::tolower is undefined for negative values other than EOF, so each char goes through unsigned
// char first; bytes of 0x80 and above would otherwise be a hazard where char is signed.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Any line of the text (after a line feed, or at its start) begins with `prefix`, ignoring ASCII case.
bool SomeLineStartsWith(const std::string& text, const std::string& prefix) {
  const std::string t = Lower(text), p = Lower(prefix);
  // `at` moves to each line feed and the loop's increment steps past it. For "Go\nFind" and
  // "find", position 0 fails, the search gives 2, and 3 matches. After a trailing line feed `at`
  // equals the length, which compare accepts and answers with no match.
  for (std::size_t at = 0;; ++at) {
    if (t.compare(at, p.size(), p) == 0) return true;
    at = t.find('\n', at);
    if (at == std::string::npos) return false;
  }
}

// The unfiltered list is fetched once for the suite and shared read-only, as the reference the
// filtered runs are measured against; each test still has its own `vindra_`.
class CliList : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // This Vindra lives only as long as the set-up; the parsed JSON is kept on the heap and does
    // not depend on it.
    Vindra vindra;
    const CliResult r = vindra({"list", "--json"});
    ASSERT_EQ(r.code, 0) << r;
    all_ = new nlohmann::json(r.Json());
  }
  static void TearDownTestSuite() {
    delete all_;
    // With --gtest_repeat the set-up runs again and stores a new document, so the old pointer is
    // not left behind.
    all_ = nullptr;
  }
  // Access goes through a const reference so that no test can change the document the others
  // compare with.
  static const nlohmann::json& All() { return *all_; }

  static inline nlohmann::json* all_ = nullptr;
  Vindra vindra_;
};

// A key value is the virtual key in the low bits with these flags above it: Shift+Ctrl+S is 0x2000
// + 0x4000 + 0x53 = 0x6053. Masking with ~kModifiers leaves the bare key.
constexpr int kShift = 0x2000, kCtrl = 0x4000, kAlt = 0x8000, kModifiers = kShift | kCtrl | kAlt;

TEST_F(CliList, SampleGroupsSortedByNameWithTheKeymapAndTheMenu) {
  std::vector<std::string> names;
  std::map<std::string, const nlohmann::json*> groups;
  for (const auto& element : All()["elements"]) {
    names.push_back(element["name"]);
    // The pointers refer into the shared document, which stays unchanged and outlives the test.
    groups[element["name"]] = &element;
  }
  // std::string compares bytes, so capitals sort before small letters: "DDevExtensions v2" comes
  // before "Delphi Editor : Default" because 'D' is 0x44 and 'e' is 0x65.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << "ordinal order";
  for (const char* expected :
       {"Castalia v2014", "DDevExtensions v2", "Delphi Editor : Default", "Delphi Menu", "Document Insight 3",
        "Parnassus OU Bookmarks", "Smart Inspect IDE Plug-in", "XE Plus Pack"}) {
    // operator[] on the map would add a null pointer for an unknown name, and the next line
    // dereferences it, so a missing group has to stop the test.
    ASSERT_TRUE(groups.count(expected)) << expected;
    EXPECT_FALSE((*groups[expected])["items"].empty()) << expected;
  }
  for (const char* absent : {"Delphi Editor : Brief", "Delphi Editor : Visual Studio"})
    EXPECT_FALSE(groups.count(absent));

  // "Use CtrlAlt Keys" is True in the sample: the Ctrl+Alt rows are kept.
  const auto& keymap = (*groups["Delphi Editor : Default"])["items"];
  EXPECT_EQ(keymap.size(), 285u);
  EXPECT_TRUE(std::any_of(keymap.begin(), keymap.end(), [](const nlohmann::json& i) {
    // Both bits must be set; Shift may be there as well, since the mask ignores it.
    return (i["primary"].get<int>() & (kCtrl | kAlt)) == (kCtrl | kAlt);
  }));
  EXPECT_TRUE(std::any_of(keymap.begin(), keymap.end(), [](const nlohmann::json& i) {
    // 16459 is 0x4000 plus 75, the code of 'K', and 66 is 'B' with no modifier, so the numbers and
    // the texts are checked against each other.
    return i["primaryText"] == "Ctrl+K" && i["secondaryText"] == "B" && i["primary"] == 16459 && i["secondary"] == 66;
  }));

  // The menu's items name their place in the menu.
  const auto& menu = (*groups["Delphi Menu"])["items"];
  for (const auto& i : menu) EXPECT_THAT(i["description"].get<std::string>(), HasSubstr(" -> ")) << i;
  EXPECT_TRUE(std::any_of(menu.begin(), menu.end(), [](const nlohmann::json& i) {
    return i["details"] == "Save All" && i["primaryText"] == "Shift+Ctrl+S" && i["description"] == "File -> Save All";
  }));
}

TEST_F(CliList, JsonShape) {
  ASSERT_TRUE(All().is_object());
  for (const auto& element : All()["elements"]) {
    EXPECT_TRUE(element["name"].is_string());
    EXPECT_TRUE(element["description"].is_string());
    ASSERT_TRUE(element["items"].is_array());
    for (const auto& i : element["items"]) {
      // Four texts and two numbers make six, so an added field fails here even when all the known
      // ones are right.
      EXPECT_EQ(i.size(), 6u) << i;
      for (const char* field : {"details", "primaryText", "secondaryText", "description"}) {
        EXPECT_TRUE(i[field].is_string()) << field << " " << i;
      }
      // The type is asserted before get<int>() is used on the values below.
      ASSERT_TRUE(i["primary"].is_number_integer()) << i;
      ASSERT_TRUE(i["secondary"].is_number_integer()) << i;
      // The OR is zero only when both keys are zero, so an item with just one of them passes.
      EXPECT_NE(i["primary"].get<int>() | i["secondary"].get<int>(), 0) << "an item without keys is not kept: " << i;
      // Comparing the two conditions checks both directions: no key means no text, and a key must
      // have one.
      EXPECT_EQ(i["primary"] == 0, i["primaryText"] == "") << i;
      EXPECT_EQ(i["secondary"] == 0, i["secondaryText"] == "") << i;
    }
  }
}

// Each filter against the whole list: exactly the items the rule keeps, in the same order; groups whose items
// are all filtered out stay, with no items.
TEST_F(CliList, FiltersKeepExactlyTheMatchingItems) {
  const std::vector<Item> all = Items(All());
  std::map<std::pair<int, int>, int> pairs;
  // Counts how many items of the whole list share the same pair of keys. Ctrl+K B and Ctrl+K C
  // differ in the second key and so are separate entries, although their first key is the same.
  for (const Item& i : all) ++pairs[{i.primary, i.secondary}];
  struct Case {
    std::vector<std::string> options;
    // The rule is written here with plain masks and searches, independently of the command, so
    // that the two can be compared.
    std::function<bool(const Item&)> keep;
  };
  // Three rules for keys show in these cases. Modifiers alone accept further modifiers; a key
  // alone accepts any modifiers, so F5 (0x74) also keeps Ctrl+F5 (0x4074); a key with modifiers
  // must match exactly, so Ctrl+K leaves out Ctrl+Shift+K.
  const Case cases[] = {
      {{"--primary", "Ctrl"}, [](const Item& i) { return (i.primary & kCtrl) != 0; }},
      {{"--primary", "Ctrl+Shift"}, [](const Item& i) { return (i.primary & (kCtrl | kShift)) == (kCtrl | kShift); }},
      {{"--primary", "ctrl+"}, [](const Item& i) { return (i.primary & kCtrl) != 0; }},
      {{"--primary", "F5"}, [](const Item& i) { return (i.primary & ~kModifiers) == 0x74; }},
      {{"--primary", "Ctrl+K"}, [](const Item& i) { return i.primary == (kCtrl | 'K'); }},
      {{"--primary", "Shift+Ctrl+S"}, [](const Item& i) { return i.primary == (kCtrl | kShift | 'S'); }},
      {{"--secondary", "B"}, [](const Item& i) { return (i.secondary & ~kModifiers) == 'B'; }},
      {{"--secondary", "Ctrl"}, [](const Item& i) { return (i.secondary & kCtrl) != 0; }},
      {{"--primary", "Ctrl+K", "--secondary", "B"},
       [](const Item& i) { return i.primary == (kCtrl | 'K') && i.secondary == 'B'; }},
      {{"--text", "goto"},
       [](const Item& i) {
         // Text is looked for in the details and the description, not in the group's name, and
         // without regard to case unless asked.
         return Lower(i.details).find("goto") != std::string::npos ||
                Lower(i.description).find("goto") != std::string::npos;
       }},
      {{"--text", "Goto", "--case-sensitive"},
       [](const Item& i) {
         return i.details.find("Goto") != std::string::npos || i.description.find("Goto") != std::string::npos;
       }},
      {{"--text", "goto", "--case-sensitive"},
       [](const Item& i) {
         return i.details.find("goto") != std::string::npos || i.description.find("goto") != std::string::npos;
       }},
      {{"--text", "^Find", "--regex"},
       [](const Item& i) {
         // `^` has to match at the start of each line within a text, not just at the start of the
         // whole text.
         return SomeLineStartsWith(i.details, "Find") || SomeLineStartsWith(i.description, "Find");
       }},
      {{"--text", "^Find", "--regex", "--case-sensitive"},
       [](const Item& i) {
         // rfind with position 0 can match only at the very start, which makes it a prefix test;
         // the search for "\nFind" covers the later lines.
         return i.details.rfind("Find", 0) == 0 || i.description.rfind("Find", 0) == 0 ||
                i.details.find("\nFind") != std::string::npos || i.description.find("\nFind") != std::string::npos;
       }},
      {{"--text", "Find", "--primary", "Ctrl"},
       [](const Item& i) {
         // Different filters combine with AND: the key must match, and so must one of the two
         // texts.
         return (i.primary & kCtrl) && (Lower(i.details).find("find") != std::string::npos ||
                                        Lower(i.description).find("find") != std::string::npos);
       }},
      {{"--conflicts"},
       [&pairs](const Item& i) {
         // The map is captured by reference because operator[] is not const. The items tested come
         // from the list it was built from, so the lookup adds no entry.
         return pairs[{i.primary, i.secondary}] > 1;
       }},
      {{"--conflicts", "--primary", "Ctrl"},
       [&pairs](const Item& i) {
         // The count is still that of the whole list: an item is in conflict because of its keys,
         // whatever else the command was asked to show.
         return (i.primary & kCtrl) && pairs[{i.primary, i.secondary}] > 1;
       }},
      {{"--text", "   "}, [](const Item&) { return true; }},
      {{"--text", "no item says this"}, [](const Item&) { return false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    const CliResult r = vindra_(Concat({"list", "--json"}, c.options));
    ASSERT_EQ(r.code, 0) << r;
    const auto doc = r.Json();
    const auto expected = Where(all, c.keep);
    // Vector equality checks the order as well as the contents.
    EXPECT_EQ(Items(doc), expected);
    EXPECT_EQ(doc["elements"].size(), All()["elements"].size()) << "every group stays";
    // Only the cases meant to find nothing may come out empty (the sample spells it "Goto").
    const bool none = c.options == std::vector<std::string>{"--text", "no item says this"} ||
                      c.options == std::vector<std::string>{"--text", "goto", "--case-sensitive"};
    // Without this, a case whose rule matches nothing in the sample would pass against a command
    // that returns nothing.
    EXPECT_EQ(expected.empty(), none) << "the case shows something";
  }
}

// The conflicts are real: the keymap collides with the menu, and experts with both.
TEST_F(CliList, ConflictsCrossTheKeymapTheMenuAndTheExperts) {
  const CliResult r = vindra_({"list", "--conflicts", "--json"});
  ASSERT_EQ(r.code, 0) << r;
  std::map<std::pair<int, int>, std::set<std::string>> groups;
  // Maps each pair of keys to the names of the groups that use it; repeats within one group
  // collapse in the set.
  for (const Item& i : Items(r.Json())) groups[{i.primary, i.secondary}].insert(i.group);
  // True when some pair of keys is held by group `a` and by a group that `b` accepts. `b` has to
  // reject `a` itself, or a group would count as crossing with itself; the calls below all do.
  const auto crosses = [&](const std::string& a, const std::function<bool(const std::string&)>& b) {
    return std::any_of(groups.begin(), groups.end(), [&](const auto& entry) {
      return entry.second.count(a) && std::any_of(entry.second.begin(), entry.second.end(), b);
    });
  };
  // Whatever does not start with "Delphi " counts as an expert, which leaves out both the keymap
  // and the menu.
  const auto isExpert = [](const std::string& g) { return g.rfind("Delphi ", 0) != 0; };
  EXPECT_TRUE(crosses("Delphi Editor : Default", [](const std::string& g) { return g == "Delphi Menu"; }));
  EXPECT_TRUE(crosses("Delphi Editor : Default", isExpert));
  EXPECT_TRUE(crosses("Delphi Menu", isExpert));
  // Shift+Ctrl+S: the menu's Save All, the keymap, Castalia's Sync prototypes.
  const auto& saveAll = groups[{kShift | kCtrl | 'S', 0}];
  for (const char* g : {"Delphi Menu", "Delphi Editor : Default", "Castalia v2014"}) EXPECT_TRUE(saveAll.count(g)) << g;

  const CliResult text = vindra_({"list", "--conflicts"});
  ASSERT_EQ(text.code, 0) << text;
  EXPECT_THAT(text.out, HasSubstr("Sync prototypes hotkey"));
  EXPECT_THAT(text.out, HasSubstr("Save All"));
}

// The clash count is of the distinct shown items that `vindra conflicts` names as owners, the IDE's own left out.
TEST_F(CliList, TextEndsWithASummaryThatCountsClashesAndSaysWhenNothingMatches) {
  std::size_t items = 0;
  for (const auto& element : All()["elements"]) items += element["items"].size();
  const std::string all = std::to_string(items);
  const std::string elements = std::to_string(All()["elements"].size());
  // An item can be an owner in several clashes, so owners are kept as a set of joined keys and
  // counted once each. An owner without a "secondary" field is taken to have 0 there.
  std::set<std::string> owners;
  const nlohmann::json conflicts = vindra_({"conflicts", "--json"}).Json();
  for (const auto& clash : conflicts["clashes"])
    for (const auto& o : clash["owners"])
      owners.insert(o["element"].get<std::string>() + "|" + o["details"].get<std::string>() + "|" +
                    std::to_string(o["shortcut"].get<int>()) + "|" + std::to_string(o.value("secondary", 0)));
  // Makes sure the total expected below comes from a large number of real clashes and not from an
  // empty answer.
  ASSERT_GT(owners.size(), 100u);
  const struct {
    std::vector<std::string> args;
    std::string last;
  } cases[] = {
      {{"list"},
       all + " items in " + elements + " elements, " + std::to_string(owners.size()) +
           " in a clash (vindra conflicts)."},
      {{"list", "--primary", "Ctrl+Shift+Alt+F24"}, "No item matches (of " + all + " items)."},
      // Save All's four holders are one real clash; Ctrl+S is held only by the menu and the keymap, the IDE's own.
      {{"list", "--primary", "Ctrl+Shift+S"},
       "4 of " + all + " items in 4 of " + elements + " elements, 4 in a clash (vindra conflicts)."},
      {{"list", "--primary", "Ctrl+S"}, "2 of " + all + " items in 2 of " + elements + " elements, none in a clash."},
  };
  for (const auto& c : cases) {
    const CliResult r = vindra_(c.args);
    ASSERT_EQ(r.code, 0) << r;
    // back() on an empty vector is undefined, so the output must have a line before the last one
    // is read.
    ASSERT_FALSE(r.OutLines().empty());
    EXPECT_EQ(r.OutLines().back(), c.last) << "MMX v10.0 and v11.0 are other versions of the usable MMX v11.1";
  }
}

TEST_F(CliList, TextFormShowsGroupsWithCountsAndHidesEmptyGroupsWhenFiltered) {
  const CliResult r = vindra_({"list"});
  ASSERT_EQ(r.code, 0) << r;
  EXPECT_EQ(r.err, "");
  EXPECT_THAT(r.out, HasSubstr("Delphi Editor : Default  (285 of 285)\n"));
  EXPECT_THAT(r.out, HasSubstr("File -> Save All"));
  for (const auto& element : All()["elements"])
    EXPECT_THAT(r.out, HasSubstr(element["name"].get<std::string>() + "  ("));

  const CliResult f5 = vindra_({"list", "--primary", "F5"});
  ASSERT_EQ(f5.code, 0) << f5;
  // The second number stays the group's full size when a filter is on; only the first one drops.
  EXPECT_THAT(f5.out, HasSubstr("Delphi Editor : Default  (3 of 285)\n"));
  // A group with nothing left is hidden in the text form, while the JSON form keeps it with an
  // empty item list.
  EXPECT_THAT(f5.out, ::testing::Not(HasSubstr("Castalia v2014")));
  for (const std::string& line : f5.OutLines()) {
    // Picks out the lines indented by exactly two spaces, which hold the items; headings have no
    // indent and deeper lines carry further text.
    if (line.rfind("  ", 0) == 0 && line.size() > 2 && line[2] != ' ') {
      // Only the first 20 characters are searched, so an F5 that merely occurs in a later text
      // does not satisfy the check.
      EXPECT_THAT(line.substr(0, 20), HasSubstr("F5")) << line;
    }
  }
}

// Every line fits an 80-column terminal, and nothing is lost by wrapping.
TEST_F(CliList, NarrowTerminalWrapsWithinItsWidthAndLosesNothing) {
  const auto columns = [](const std::string& line) {
    int n = 0;
    // Counts UTF-8 characters by leaving out continuation bytes, whose top two bits are 10. The
    // bytes 0xC3 0xA9 count as one: 0xC3 & 0xC0 is 0xC0, while 0xA9 & 0xC0 is 0x80.
    for (const char c : line) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
  };
  // Wrapping may change only spaces and line feeds, so with those removed the narrow and the piped
  // text must be equal character for character.
  const auto squeezed = [](const std::string& text) {
    std::string out;
    for (const char c : text) {
      if (c != ' ' && c != '\n') out += c;
    }
    return out;
  };
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"list"}, {"list", "--details"}, {"list", "--conflicts", "--details"}}) {
    SCOPED_TRACE(::testing::PrintToString(options));
    // The second argument is the terminal's width in columns; 0 stands for a pipe.
    const CliResult narrow = vindra_(options, 80);
    const CliResult piped = vindra_(options, 0);
    ASSERT_EQ(narrow.code, 0) << narrow;
    ASSERT_EQ(piped.code, 0) << piped;
    for (const std::string& line : narrow.OutLines()) EXPECT_LE(columns(line), 80) << line;
    const auto pipedLines = piped.OutLines();
    // If no piped line were longer than 80 columns, the width check above would pass without any
    // wrapping having taken place.
    EXPECT_TRUE(std::any_of(pipedLines.begin(), pipedLines.end(), [&](const std::string& l) {
      return columns(l) > 80;
    })) << "the sample has texts longer than a line";
    EXPECT_EQ(squeezed(narrow.out), squeezed(piped.out));
  }
}

// Through a pipe every text is written whole, each item's description on lines of its own.
TEST_F(CliList, PipedOutputWritesEveryTextWhole) {
  const CliResult r = vindra_({"list"}, 0);
  ASSERT_EQ(r.code, 0) << r;
  const auto lines = r.OutLines();
  const std::set<std::string> trimmed = [&] {
    std::set<std::string> s;
    // A blank line gives npos, and substr would throw on that; min turns it into the length, which
    // yields an empty string.
    for (const std::string& l : lines) s.insert(l.substr(std::min(l.find_first_not_of(' '), l.size())));
    return s;
  }();
  for (const Item& i : Items(All())) {
    std::istringstream description(i.description);
    for (std::string line; std::getline(description, line);) {
      // getline splits at the line feed only, so a text with CRLF line ends leaves a carriage
      // return to remove before the comparison.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      // Looks for the entire line, not a part of it, so a description broken across two output
      // lines would fail.
      EXPECT_TRUE(trimmed.count(line)) << i << ": " << line;
    }
  }
}

TEST_F(CliList, BadFilterTextIsAUsageError) {
  struct Case {
    std::vector<std::string> options;
    // What the error line must contain: the option at fault, or the match limit for the pattern
    // that backtracks.
    const char* mention;
  };
  const Case cases[] = {
      {{"--primary", "Ctrl+Foo"}, "--primary"},
      {{"--primary", "Hyper+K"}, "--primary"},
      {{"--secondary", "Ctrl++"}, "--secondary"},
      {{"--secondary", "F99"}, "--secondary"},
      {{"--text", "(", "--regex"}, "--text"},
      {{"--text", "[a-", "--regex"}, "--text"},
      // Exponential backtracking on the sample's texts: the match limit answers, not a quiet "no match".
      {{"--text", "(?:\\w+\\s?)+[#%]", "--regex"}, "match limit"},
      {{"--primary"}, "--primary"},
      {{"--sort", "name"}, "--sort"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.options));
    // Each case must end with code 2 and a single error line, whether the value is malformed,
    // missing, or given to an option the command does not know.
    ExpectOneLineError(vindra_(Concat({"list"}, c.options)), 2, {c.mention});
  }
}

}  // namespace
}  // namespace quarn::app::testing
