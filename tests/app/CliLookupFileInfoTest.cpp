// `vindra lookup` and `vindra fileinfo` on the sample environment. The version fields expected are read from
// the module descriptions the sample's files are built from.
#include "CliTestSupport.h"
#include "app/cli/TextLayout.h"
#include "support/PeFixtures.h"

namespace quarn::app::testing {
namespace {

using ::testing::HasSubstr;

// Runs the `lookup` and `fileinfo` commands through the Vindra helper and checks exit code,
// standard output and standard error, as JSON and as plain text. Expected version strings are not
// typed in here: ModuleStrings reads them from the JSON the sample modules are described in, and
// FieldName turns a raw kind into the label the program prints. The lookup tests go from a key to
// its bindings in stack order, and the fileinfo tests from a path to a version resource. Exit code
// 0 covers "nothing found", 1 a file that cannot be opened, and 2 a key that is wrong or missing.
constexpr const char* kBin = "C:\\Program Files (x86)\\Embarcadero\\Studio\\20.0\\bin\\";

// The string table of a sample module, in order, as modules/ide.json describes it.
std::vector<std::pair<std::string, std::string>> ModuleStrings(const std::string& fileName) {
  std::ifstream in(SourceDir() / "samples/modules/ide.json");
  // ordered_json keeps the members in the order of the file. Plain json would sort them by name,
  // and the tests compare the strings by position.
  const auto ordered = nlohmann::ordered_json::parse(in);
  for (const auto& file : ordered["files"]) {
    const std::string output = file["output"];
    // The length is compared first because the subtraction is unsigned and would wrap around for
    // an output shorter than the name.
    if (output.size() >= fileName.size() &&
        output.compare(output.size() - fileName.size(), fileName.size(), fileName) == 0) {
      std::vector<std::pair<std::string, std::string>> strings;
      for (const auto& [kind, value] : file["strings"].items()) strings.emplace_back(kind, value);
      return strings;
    }
  }
  // ADD_FAILURE marks the test as failed and carries on, so it can stand in a function that
  // returns a value, where an ASSERT macro would not compile. The caller then gets an empty list.
  ADD_FAILURE() << fileName << " is not described in ide.json";
  return {};
}

// "CompanyName" -> "Company Name", as the program names the fields.
std::string FieldName(const std::string& kind) {
  std::string out;
  for (std::size_t i = 0; i < kind.size(); ++i) {
    if (i > 0 && std::isupper(static_cast<unsigned char>(kind[i]))) out += ' ';
    out += kind[i];
  }
  return out;
}

TEST(CliLookup, CtrlKHasTwoBindingsInStackOrderWithTheirModules) {
  Vindra vindra;
  const CliResult r = vindra({"lookup", "Ctrl+K", "--json"});
  ASSERT_EQ(r.code, 0) << r;
  const auto doc = r.Json();
  // The key code is in the low byte and 0x4000 is the Ctrl flag: 0x4000 | 0x4B is 0x404B, or
  // 16459.
  EXPECT_EQ(doc["shortcut"], 0x4000 | 'K');
  EXPECT_EQ(doc["shortcutText"], "Ctrl+K");
  const auto& bindings = doc["bindings"];
  // Fatal on purpose: the loop below indexes both bindings, and indexing a const JSON array past
  // its end is undefined.
  ASSERT_EQ(bindings.size(), 2u) << doc;

  struct Expected {
    const char* module;
    const char* keyProc;
    const char* next;
  };
  // Listed in the expected stack order. A key procedure is printed as its code address, then as
  // the code and data pair; a number is printed as hex and again as a signed value, so the 32 bits
  // $FFFFFFFF read as -1.
  const Expected expected[] = {
      {"delphicoreide260.bpl", "$2217E720 (Code: $2217E720, Data: $05A6B2C0)", "$00000001 (1)"},
      {"coreide260.bpl", "$2104C1E0 (Code: $2104C1E0, Data: $04E31A80)", "$FFFFFFFF (-1)"},
  };
  for (std::size_t b = 0; b < 2; ++b) {
    SCOPED_TRACE(expected[b].module);
    const auto& binding = bindings[b];
    EXPECT_EQ(binding["module"], expected[b].module);
    EXPECT_EQ(binding["path"], std::string(kBin) + expected[b].module);
    EXPECT_EQ(binding["keyProc"], expected[b].keyProc);
    EXPECT_EQ(binding["next"], expected[b].next);
    EXPECT_EQ(binding["context"], "$00000000");
    EXPECT_EQ(binding["reserved"], "$00000000 (0)");
    const auto strings = ModuleStrings(expected[b].module);
    // The display text is the second string of the module's table. at() throws if ModuleStrings
    // came back empty, where [] would read past the end.
    EXPECT_EQ(binding["displayText"], strings.at(1).second) << "the file description";
    ASSERT_EQ(binding["fileInformation"].size(), strings.size());
    for (std::size_t i = 0; i < strings.size(); ++i) {
      // Name and value are compared position by position, so a change in the order of the fields
      // fails here as well.
      EXPECT_EQ(binding["fileInformation"][i]["name"], FieldName(strings[i].first));
      EXPECT_EQ(binding["fileInformation"][i]["value"], strings[i].second);
    }
  }

  // Typed in lower case this time; the heading still has to spell the key "Ctrl+K".
  const CliResult text = vindra({"lookup", "ctrl+k"});
  ASSERT_EQ(text.code, 0) << text;
  EXPECT_THAT(text.out, HasSubstr("\nCtrl+K: 2 IDE key bindings, in the keyboard's stack order\n"));
  const std::size_t first = text.out.find("Module    delphicoreide260.bpl");
  // "coreide260.bpl" is also the tail of "delphicoreide260.bpl". The label and its padding in the
  // search text keep this from matching inside the other module's line.
  const std::size_t second = text.out.find("Module    coreide260.bpl");
  ASSERT_NE(first, std::string::npos) << text;
  ASSERT_NE(second, std::string::npos) << text;
  EXPECT_LT(first, second);
  EXPECT_THAT(text.out, HasSubstr("KeyProc   $2217E720 (Code: $2217E720, Data: $05A6B2C0)\n"));
  EXPECT_THAT(text.out, HasSubstr("Next      $FFFFFFFF (-1)\n"));
  EXPECT_THAT(text.out, HasSubstr("File Version        26.0.36039.7899\n"));
  EXPECT_THAT(text.out, HasSubstr("Legal Copyright     Copyright \u00A9 1983-2019 Embarcadero Technologies, Inc.\n"));
  // Who, where and which version first; the binding record's addresses below them.
  EXPECT_LT(text.out.find("Path      C:\\"), text.out.find("File Information"));
  // find gives npos, the largest value, for a text that is absent, so a missing "Product Version"
  // fails the comparison too.
  EXPECT_LT(text.out.find("Product Version"), text.out.find("KeyProc"));
}

TEST(CliLookup, AHandlerOutsideEveryModuleShowsNoFileInformation) {
  Vindra vindra;
  const CliResult r = vindra({"lookup", "Shift+Ctrl+B", "--json"});
  ASSERT_EQ(r.code, 0) << r;
  const auto doc = r.Json();
  // The IDE's own binding first, then the add-ons' that bind the key too.
  ASSERT_EQ(doc["bindings"].size(), 3u) << doc;
  const auto& binding = doc["bindings"][0];
  EXPECT_EQ(binding["module"], "<ide?>");
  EXPECT_EQ(binding["path"], "<unknown>");
  // The member is an empty array, not null, so a reader can loop over it without a special case.
  EXPECT_EQ(binding["fileInformation"], nlohmann::json::array());
  EXPECT_EQ(binding["keyProc"], "$0A3F2C10 (Code: $0A3F2C10, Data: $0A3F2C00)");

  const CliResult text = vindra({"lookup", "Shift+Ctrl+B"});
  ASSERT_EQ(text.code, 0) << text;
  EXPECT_THAT(text.out, HasSubstr("Module    <ide?>\n"));
  EXPECT_THAT(text.out, HasSubstr("Path      <unknown>\n"));
  // The section's heading is "<ide?>" followed by the Module line. The Module line itself also
  // ends in "<ide?>", but Path follows that one, so this text finds the heading.
  const std::size_t outside = text.out.find("<ide?>\n  Module");
  ASSERT_NE(outside, std::string::npos) << text;
  // Cuts the section at the next blank line, so that the file information of other bindings cannot
  // disturb the check below. For a last section without a blank line, npos less the start is still
  // more than what is left, and substr stops at the end of the text.
  const std::string section = text.out.substr(outside, text.out.find("\n\n", outside) - outside);
  EXPECT_THAT(section, ::testing::Not(HasSubstr("File Information")));
  EXPECT_THAT(section, HasSubstr("KeyProc   $0A3F2C10"));
}

// The sample's longest module path is wider than 80 columns: on a terminal it goes on under itself.
TEST(CliLookup, OnATerminalALongPathStaysInItsColumn) {
  Vindra vindra;
  // 80 is the terminal width for this run. The path has 71 characters and starts after 12 columns,
  // which makes 83, so it has to wrap.
  const CliResult text = vindra({"lookup", "Ctrl+K"}, 80);
  ASSERT_EQ(text.code, 0) << text;
  for (const auto& line : text.OutLines()) EXPECT_LE(DisplayWidth(line), 80) << line;
  // The break falls at the space before "(x86)". The 12 spaces are the indent of 2 plus the 10 of
  // "Path" and its padding, which puts the rest under the start of the path.
  EXPECT_THAT(text.out, HasSubstr("\n            (x86)\\Embarcadero\\Studio\\20.0\\bin\\delphicoreide260.bpl\n"));
}

TEST(CliLookup, AnUnboundKeyHasNoBindings) {
  Vindra vindra;
  const CliResult json = vindra({"lookup", "Ctrl+Alt+F10", "--json"});
  // A key that is bound to nothing is an answer, not an error, so the exit code stays 0.
  ASSERT_EQ(json.code, 0) << json;
  EXPECT_EQ(json.Json()["bindings"], nlohmann::json::array());
  EXPECT_EQ(json.Json()["items"], nlohmann::json::array());
  EXPECT_EQ(json.Json()["clashes"], nlohmann::json::array());
  EXPECT_EQ(json.Json()["systemHotKey"], false);
  const CliResult text = vindra({"lookup", "Ctrl+Alt+F10"});
  // Compared as a whole, so an extra line or a changed blank line fails here.
  EXPECT_EQ(text.out,
            "Ctrl+Alt+F10: 0 known shortcuts, 0 clashes, 0 IDE key bindings\n\n"
            "System-wide hot key: none found on Ctrl+Alt+F10\n\n"
            "Ctrl+Alt+F10: no IDE key binding\n");
}

TEST(CliLookup, ATwoKeyCommandNamesItsItemsAndTheBindingsOfItsFirstKey) {
  Vindra vindra;
  // A comma, a space, or both may part the two keys, and letter case does not matter.
  for (const char* key : {"Ctrl+K,B", "ctrl+k b", "Ctrl+K, B"}) {
    SCOPED_TRACE(key);
    const CliResult r = vindra({"lookup", key, "--json"});
    ASSERT_EQ(r.code, 0) << r;
    const auto doc = r.Json();
    // The shortcut holds just the first key with its modifiers; the second key has a field of its
    // own, where 'B' is 66.
    EXPECT_EQ(doc["shortcut"], 0x4000 | 'K');
    EXPECT_EQ(doc["secondary"], 'B');
    EXPECT_EQ(doc["secondaryText"], "B");
    ASSERT_EQ(doc["items"].size(), 1u) << doc["items"];
    EXPECT_EQ(doc["items"][0]["element"], "Delphi Editor : Default");
    EXPECT_EQ(doc["items"][0]["details"], "Marks beginning of a block");
    EXPECT_EQ(doc["bindings"].size(), 2u) << "Ctrl+K's two bindings";
  }
  const CliResult text = vindra({"lookup", "Ctrl+K,B"});
  // A count of one takes the singular "shortcut". The text stops before the number of clashes,
  // which this test leaves open.
  EXPECT_THAT(text.out, ::testing::StartsWith("Ctrl+K, B: 1 known shortcut, "));
  EXPECT_THAT(text.out,
              HasSubstr("Delphi Editor : Default\n  Ctrl+K            B               Marks beginning of a block\n"));
}

TEST(CliLookup, AKeyIsRequired) {
  Vindra vindra;
  // Modifiers without a key, an empty text, an unknown key name, and a modifier after the key.
  for (const char* key : {"Ctrl", "Ctrl+Shift", "", "Ctrl+Foo", "K+Ctrl"}) {
    SCOPED_TRACE(key);
    ExpectOneLineError(vindra({"lookup", key}), 2, {"lookup"});
  }
  ExpectOneLineError(vindra({"lookup"}), 2, {"KEY"});
}

TEST(CliFileInfo, ASampleModuleByItsWindowsPath) {
  Vindra vindra;
  const auto strings = ModuleStrings("coreide260.bpl");
  // Letter case does not matter on a Windows path.
  for (const std::string& path :
       {std::string(kBin) + "coreide260.bpl",
        std::string("c:\\program files (x86)\\embarcadero\\studio\\20.0\\bin\\CoreIDE260.BPL")}) {
    SCOPED_TRACE(path);
    const CliResult r = vindra({"fileinfo", path, "--json"});
    ASSERT_EQ(r.code, 0) << r;
    const auto doc = r.Json();
    // The path comes back as it was typed, not in the letter case found on disk.
    EXPECT_EQ(doc["file"], path);
    EXPECT_EQ(doc["ok"], true);
    const auto& fixed = doc["fixed"];
    // Windows' VS_FIXEDFILEINFO has 13 members, and 0xFEEF04BD is the signature it starts with.
    EXPECT_EQ(fixed.size(), 13u);
    EXPECT_EQ(fixed["dwSignature"], 0xFEEF04BDu);
    EXPECT_EQ(fixed["dwStrucVersion"], 0x10000);
    EXPECT_EQ(fixed["dwFileVersionMS"], (26 << 16) | 0);
    // A version is packed as two 16-bit halves per number: 36039 is the high half and 7899 the low
    // one, giving 2361859803. The u suffix is needed because 36039 << 16 does not fit a signed
    // 32-bit int.
    EXPECT_EQ(fixed["dwFileVersionLS"], (36039u << 16) | 7899u);
    EXPECT_EQ(fixed["dwProductVersionMS"], (26 << 16) | 0);
    ASSERT_EQ(doc["fields"].size(), strings.size());
    for (std::size_t i = 0; i < strings.size(); ++i) {
      EXPECT_EQ(doc["fields"][i]["kind"], strings[i].first);
      EXPECT_EQ(doc["fields"][i]["name"], FieldName(strings[i].first));
      EXPECT_EQ(doc["fields"][i]["value"], strings[i].second);
    }
  }

  const CliResult text = vindra({"fileinfo", std::string(kBin) + "coreide260.bpl"});
  ASSERT_EQ(text.code, 0) << text;
  EXPECT_THAT(text.out, HasSubstr("  File version     26.0.36039.7899\n"));
  EXPECT_THAT(text.out, HasSubstr("  dwSignature         0xFEEF04BD\n"));
  for (const auto& [kind, value] : strings) EXPECT_THAT(text.out, HasSubstr(FieldName(kind))) << kind;
  EXPECT_THAT(text.out, HasSubstr("Internal Name       coreide260\n"));
}

TEST(CliFileInfo, FilesWithoutAReadableVersionResourceAreNotOkButNoError) {
  Vindra vindra;
  const fs::path module = fs::path(SampleDriveC()) / "Program Files (x86)/Embarcadero/Studio/20.0/bin/coreide260.bpl";
  // The first 512 bytes of a real module: the file starts as a module does but breaks off early.
  std::string head(512, '\0');
  std::ifstream(module, std::ios::binary).read(head.data(), static_cast<std::streamsize>(head.size()));
  const std::string truncated = vindra.Write("truncated.bpl", head).string();
  for (const std::string& file :
       {std::string("C:\\users\\developer\\AppData\\Roaming\\DDevExtensions\\DDevExtensions26.xml"), truncated}) {
    SCOPED_TRACE(file);
    const CliResult r = vindra({"fileinfo", file, "--json"});
    ASSERT_EQ(r.code, 0) << r;
    EXPECT_EQ(r.err, "");
    const auto doc = r.Json();
    EXPECT_EQ(doc["file"], file);
    EXPECT_EQ(doc["ok"], false);
    EXPECT_EQ(doc["fields"], nlohmann::json::array());
    // The fixed block keeps its 13 members even when nothing could be read, so the shape of the
    // document does not depend on "ok".
    EXPECT_EQ(doc["fixed"].size(), 13u);
    const CliResult text = vindra({"fileinfo", file});
    ASSERT_EQ(text.code, 0) << text;
    EXPECT_EQ(text.out, file + "\n  no readable version resource\n");
  }
}

TEST(CliFileInfo, ControlCharactersInVersionStringsAreShownNotObeyed) {
  Vindra vindra;
  // ESC [2J clears a terminal's screen and 0x07 rings its bell. The bytes C2 9B are UTF-8 for
  // U+009B, a single character that terminals may take as ESC [, so it is shown as \x9b, by its
  // code point and not its two bytes.
  const auto bytes = test::DllWith(
      {test::VersionContent({{"CompanyName", "Evil\x1b[2J\x07"}, {"FileDescription", "one\ntwo\xC2\x9B"}})});
  // Built from iterators because the image holds zero bytes, at which a C string would end.
  const std::string dll = vindra.Write("evil.dll", std::string(bytes.begin(), bytes.end())).string();
  const CliResult text = vindra({"fileinfo", dll});
  ASSERT_EQ(text.code, 0) << text;
  EXPECT_THAT(text.out, HasSubstr("  Company Name        Evil\\x1b[2J\\x07\n"));
  EXPECT_THAT(text.out, HasSubstr("  File Description    one\\ntwo\\x9b\n"));
  // JSON gives the texts exactly.
  const CliResult json = vindra({"fileinfo", dll, "--json"});
  ASSERT_EQ(json.code, 0) << json;
  EXPECT_EQ(json.Json()["fields"][0]["value"], "Evil\x1b[2J\x07");
}

TEST(CliFileInfo, AFileThatCannotBeOpenedIsAFileErrorNamingIt) {
  Vindra vindra;
#ifdef _WIN32
  const std::string unmappedDrive = "no such file";  // a letter the environment does not map is the system's own
#else
  const std::string unmappedDrive = "no such file (no drive is mapped for it)";
#endif
  const struct {
    std::string file;
    std::string why;
  } cases[] = {
      {std::string(kBin) + "missing.bpl", "no such file"},
      {"/nonexistent", "no such file"},
      {"Q:\\no drive\\x.dll", unmappedDrive},
      {vindra.Dir().string(), "cannot be opened (not a readable regular file)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Errors have the same plain form with --json: one line on standard error and nothing on
    // standard output, so a script never meets half a document.
    for (const bool json : {false, true}) {
      std::vector<std::string> args = {"fileinfo", c.file};
      if (json) args.push_back("--json");
      const CliResult r = vindra(args);
      EXPECT_EQ(r.code, 1) << r;
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "vindra: " + c.file + ": " + c.why + "\n");
    }
  }
}

TEST(CliFileInfo, AHostPathIsReadAsItIs) {
  Vindra vindra;
  // The same module as in the tests above, named by where it lies on the machine running the test
  // instead of by its path on the sample's drive C:.
  const std::string module =
      (fs::path(SampleDriveC()) / "Program Files (x86)/Embarcadero/Studio/20.0/bin/coreide260.bpl").string();
  const CliResult r = vindra({"fileinfo", module, "--json"});
  ASSERT_EQ(r.code, 0) << r;
  EXPECT_EQ(r.Json()["ok"], true);
}

}  // namespace
}  // namespace quarn::app::testing
