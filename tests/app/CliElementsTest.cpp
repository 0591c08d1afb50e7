// `vindra elements` on the sample environment.
#include "CliTestSupport.h"
#include "app/cli/TextLayout.h"

#include "app/Package.h"
#include "core/ShortCutRepository.h"

namespace quarn::app::testing {
namespace {

using ::testing::HasSubstr;

// The class names as the package registers them, read from the registry itself.
std::vector<std::string> RegisteredClassNames() {
  // The registry is read between Startup and Shutdown, and the names are copied out so that they
  // outlast it.
  shortcut::package::Startup();
  std::vector<std::string> names;
  for (const auto& kind : shortcut::core::GetShortCutRepository()->Classes()) names.push_back(kind.ClassName);
  shortcut::package::Shutdown();
  return names;
}

// One row of the sample table, checked against both the JSON and the text output.
struct Expected {
  const char* className;
  const char* name;
  bool usable;
  const char* reason;  // for the unusable ones
};

// What the sample environment must give; other elements may stand between these, in any state.
const Expected kSample[] = {
    {"TCastalia2014Element", "Castalia v2014", true, ""},
    {"TDDevExtensions2Element", "DDevExtensions v2", true, ""},
    {"TDelphiEditorBriefElement", "Delphi Editor : Brief", false, "the active editor keymap is Borland.Default"},
    {"TDelphiEditorClassicElement", "Delphi Editor : Classic", false, "the active editor keymap is Borland.Default"},
    {"TDelphiEditorDefaultElement", "Delphi Editor : Default", true, ""},
    {"TDelphiEditorEpsilonElement", "Delphi Editor : Epsilon", false, "the active editor keymap is Borland.Default"},
    {"TDelphiEditorVisualBasicElement", "Delphi Editor : Visual Basic", false,
     "the active editor keymap is Borland.Default"},
    {"TDelphiEditorVisualStudioElement", "Delphi Editor : Visual Studio", false,
     "the active editor keymap is Borland.Default"},
    {"TDelphiMenuElement", "Delphi Menu", true, ""},
    {"TDocumentInsight3Element", "Document Insight 3", true, ""},
    {"TOSRegisteredHotKeysElement", "OS Registered Hot Keys", true, ""},
    {"TParnassusOUBookmarks", "Parnassus OU Bookmarks", true, ""},
    {"TSmartInspectElement", "Smart Inspect IDE Plug-in", true, ""},
    {"TXExPlusPackElement", "XE Plus Pack", true, ""},
};

// Checks the shape of each entry first, then the whole list of classes against the registry, then
// the sample's entries in detail.
TEST(CliElements, JsonListsEveryRegisteredClassInOrderWithUsabilityAndReasons) {
  Vindra vindra;
  const CliResult r = vindra({"elements", "--json"});
  ASSERT_EQ(r.code, 0) << r;
  EXPECT_EQ(r.err, "");
  const nlohmann::json doc = r.Json();
  ASSERT_TRUE(doc.is_object());
  ASSERT_TRUE(doc["elements"].is_array());

  std::vector<std::string> classes;
  for (const auto& entry : doc["elements"]) {
    ASSERT_TRUE(entry["class"].is_string()) << entry;
    ASSERT_TRUE(entry["name"].is_string()) << entry;
    ASSERT_TRUE(entry["usable"].is_boolean()) << entry;
    classes.push_back(entry["class"]);
    if (entry["usable"].get<bool>()) {
      EXPECT_FALSE(entry.contains("reason")) << entry;
      // Just class, name and usable; an unusable entry has the reason as its fourth field.
      EXPECT_EQ(entry.size(), 3u) << entry;
    } else {
      ASSERT_TRUE(entry["reason"].is_string()) << entry;
      EXPECT_NE(entry["reason"].get<std::string>(), "") << entry;
      EXPECT_EQ(entry.size(), 4u) << entry;
    }
  }
  // Compares whole vectors, so a missing, extra or misplaced class fails.
  EXPECT_EQ(classes, RegisteredClassNames());

  // The sample's elements keep their relative order and state.
  std::size_t at = 0;
  // The search goes on from the last match and does not turn back, so it skips other elements in
  // between but fails when a sample class comes too early.
  for (const Expected& e : kSample) {
    const auto& list = doc["elements"];
    while (at < list.size() && list[at]["class"] != e.className) ++at;
    ASSERT_LT(at, list.size()) << e.className << " missing or out of order";
    const auto& entry = list[at];
    EXPECT_EQ(entry["name"], e.name);
    EXPECT_EQ(entry["usable"], e.usable) << e.className << ": " << entry;
    if (!e.usable) {
      EXPECT_EQ(entry.value("reason", ""), e.reason) << e.className;
    }
  }
}

// Compares the plain listing with the verbose one, which adds the class names without adding
// lines.
TEST(CliElements, TextGivesOneLinePerClassWithTheReasonForTheUnusable) {
  Vindra vindra;
  // The class names are for those who ask for them.
  const CliResult plain = vindra({"elements"});
  ASSERT_EQ(plain.code, 0) << plain;
  EXPECT_THAT(plain.out, ::testing::Not(HasSubstr("(TDelphiMenuElement)")));
  // The six spaces matter: an unusable element has only two after "not usable", so its line could
  // not match.
  EXPECT_THAT(plain.out, HasSubstr("usable      Delphi Menu\n"));

  const CliResult r = vindra({"elements", "--verbose"});
  ASSERT_EQ(r.code, 0) << r;
  EXPECT_EQ(r.OutLines().size(), plain.OutLines().size());
  const auto lines = r.OutLines();
  EXPECT_EQ(lines.size(), RegisteredClassNames().size()) << r;
  for (const Expected& e : kSample) {
    // The parentheses make the search match the whole class name, not a part of a longer one.
    const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(std::string("(") + e.className + ")") != std::string::npos;
    });
    ASSERT_NE(line, lines.end()) << e.className;
    // The start of the line tells the states apart, since "not usable" also contains "usable".
    EXPECT_THAT(*line, ::testing::StartsWith(e.usable ? "usable" : "not usable")) << *line;
    EXPECT_THAT(*line, HasSubstr(e.name));
    if (!e.usable) {
      // No width is given in this run, so the reason stands unwrapped at the end of its line.
      EXPECT_THAT(*line, ::testing::EndsWith(std::string(": ") + e.reason));
    }
  }
}

TEST(CliElements, OnATerminalALongReasonWrapsUnderTheNames) {
  Vindra vindra;
  // The second argument is the terminal width in columns.
  const CliResult r = vindra({"elements", "--verbose"}, 80);
  ASSERT_EQ(r.code, 0) << r;
  for (const auto& line : r.OutLines()) {
    EXPECT_LE(DisplayWidth(line), 80) << line;
    // The state column is 12 wide in each form: "usable" with six spaces, "not usable" with two,
    // or 12 spaces on a continued line.
    EXPECT_TRUE(line.starts_with("usable      ") || line.starts_with("not usable  ") ||
                line.starts_with("            "))
        << line;
  }
  // The line up to the colon takes 77 columns: 12 for the state, 29 for the name, a space and 35
  // for the class in parentheses with its colon. Adding " the" would make 81, so the reason starts
  // on the next line.
  EXPECT_THAT(r.out, HasSubstr("(TDelphiEditorVisualStudioElement):\n            the active editor keymap is"));
}

// The keymap elements follow the IDE's editor option: another keymap, none set, or no options key at all.
TEST(CliElements, KeymapReasonsFollowTheEditorOptions) {
  Vindra vindra;
  // Four backslashes in the source are two in the file, which is how the Wine format writes one.
  // Each case builds on this key, so only the editor options differ.
  const std::string base = "[Software\\\\Embarcadero\\\\BDS\\\\20.0] 1\n\"ProductVersion\"=\"26\"\n\n";
  struct Case {
    const char* what;
    std::string registry;
    const char* usableKeymap;  // "" for none
    std::string reason;  // of Delphi Editor : Default, when it is not usable
  };
  // The Default keymap is unusable in all three cases, each time for another reason.
  const Case cases[] = {
      {"Visual Studio active",
       base + "[Software\\\\Embarcadero\\\\BDS\\\\20.0\\\\Editor\\\\Options] 1\n\"Editor "
              "SpeedSetting\"=\"Borland.VisualStudio\"\n",
       "TDelphiEditorVisualStudioElement", "the active editor keymap is Borland.VisualStudio"},
      {"none set", base + "[Software\\\\Embarcadero\\\\BDS\\\\20.0\\\\Editor\\\\Options] 1\n\"Block Indent\"=\"2\"\n",
       "", "no editor keymap is set"},
      {"no options key", base, "",
       "the IDE's editor options key HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\20.0\\Editor\\Options does not "
       "exist"},
  };
  for (const Case& c : cases) {
    const fs::path file = vindra.Write("keymap.reg", "WINE REGISTRY Version 2\n\n" + c.registry);
    const CliResult r = vindra({"--reg", file.string(), "elements", "--json"});
    ASSERT_EQ(r.code, 0) << c.what << "\n" << r;
    int usableKeymaps = 0;
    const auto doc = r.Json();
    for (const auto& entry : doc["elements"]) {
      const std::string cls = entry["class"];
      // Looks for the prefix at position 0 only; elements that are not editor keymaps do not
      // depend on the option under test.
      if (cls.rfind("TDelphiEditor", 0) != 0) continue;
      if (entry["usable"].get<bool>()) {
        ++usableKeymaps;
        // With an empty expected name this fails for whichever keymap is usable.
        EXPECT_EQ(cls, c.usableKeymap) << c.what;
      }
      if (cls == "TDelphiEditorDefaultElement") {
        EXPECT_EQ(entry.value("reason", ""), c.reason) << c.what;
      }
    }
    // The count is needed as well: if no keymap were usable, the name check in the loop would not
    // run at all.
    EXPECT_EQ(usableKeymaps, std::string(c.usableKeymap).empty() ? 0 : 1) << c.what;
  }
}

}  // namespace
}  // namespace quarn::app::testing
