// `vindra reg query` over real registry files written by Wine and by regedit, and over broken input.
#include "CliTestSupport.h"

namespace quarn::app::testing {
namespace {

using ::testing::HasSubstr;

// UTF-16LE hex of an ASCII text, as `data` gives a REG_SZ (terminator aside).
std::string Utf16Hex(std::string_view ascii) {
  // Each character becomes its own byte and then a zero high byte, so "USD" gives 550053004400.
  // This holds only for ASCII, since the high byte is fixed. The casts keep a negative char from
  // giving a negative index.
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : ascii) {
    out += kHex[static_cast<unsigned char>(c) >> 4];
    out += kHex[static_cast<unsigned char>(c) & 0xF];
    out += "00";
  }
  return out;
}

// Compares names exactly, letter case included, and returns null when no value matches. The
// pointer leads into the caller's document, so that document must be kept in a variable for as
// long as the result is used.
const nlohmann::json* FindValue(const nlohmann::json& key, std::string_view name) {
  for (const auto& v : key["values"]) {
    if (v["name"] == name) return &v;
  }
  return nullptr;
}

// The text field chooses the kind of check: when it is set the value must be a REG_SZ and integer
// is ignored, when it is null the value must be a REG_DWORD.
struct RealFileCase {
  const char* file;  // below the real-data folder
  // Spelled just as the file spells it, because the test compares it with the path in the output.
  const char* key;
  const char* value;
  const char* text;  // expected REG_SZ text, or nullptr
  long long integer;  // expected REG_DWORD, when text is nullptr
};

const RealFileCase kRealFiles[] = {
    {"wine/chriss316_user.reg", "Control Panel\\International\\\U0001F30E\U0001F30F\U0001F30D", "Currencies", "USD", 0},
    {"wine/chriss316_userdef.reg", "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "AppData",
     "C:\\users\\deck\\AppData\\Roaming", 0},
    {"wine/honzatlusty_user.reg", "Control Panel\\Desktop", "CaretWidth", nullptr, 1},
    {"wine/skpd_mup_user.reg", "Software\\Webzen\\Mu\\Config", "ID", "skpd", 0},
    {"wine/skpd_mup_user.reg", "Software\\Webzen\\Mu\\Config", "Resolution", nullptr, 3},
    {"regedit/rruz_default_5.reg", "Software\\Borland\\Delphi\\5.0\\Editor\\Highlight\\Assembler", "Background Color",
     nullptr, 15},
    {"regedit/rruz_default_7.reg", "Software\\Borland\\Delphi\\7.0\\Editor\\Options", "Font Size", nullptr, 10},
    {"regedit/rruz_default_2005.reg", "Software\\Borland\\BDS\\3.0\\Editor\\Highlight\\Assembler",
     "Foreground Color New", "clBlack", 0},
    {"regedit/rruz_default_2009.reg",
     "Software\\CodeGear\\BDS\\6.0\\Editor\\Highlight\\Additional search match highlight", "Foreground Color New",
     "clBlack", 0},
    {"regedit/rruz_default_XE.reg",
     "Software\\Embarcadero\\BDS\\8.0\\Editor\\Highlight\\Additional search match highlight", "Foreground Color New",
     "clBlack", 0},
    {"regedit/rruz_default_RAD_Studio_12.0.reg",
     "Software\\Embarcadero\\BDS\\23.0\\Editor\\Highlight\\Additional search match highlight", "Bold", "False", 0},
    {"regedit/rruz_default_RAD_Studio_13.0.reg",
     "Software\\Embarcadero\\BDS\\37.0\\Editor\\Highlight\\Additional search match highlight", "Bold", "False", 0},
    {"regedit/wallacesw11_hi.reg",
     "Software\\Embarcadero\\BDS\\23.0\\Editor\\Highlight\\Additional search match highlight", "Foreground Color New",
     "$00FFFEFA", 0},
    {"regedit/wallacesw11_delphi-highlight.reg",
     "Software\\Embarcadero\\BDS\\23.0\\Editor\\Highlight\\Additional search match highlight", "Background Color New",
     "$00774B35", 0},
};

TEST(CliRegQuery, RealFilesLoadAndShowTheirValues) {
  Vindra vindra;
  for (const RealFileCase& c : kRealFiles) {
    SCOPED_TRACE(std::string(c.file) + " " + c.key);
    const std::string file = (RealData() / c.file).string();
    const CliResult json = vindra({"--reg", file, "reg", "query", c.key, "--json"});
    ASSERT_EQ(json.code, 0) << json;
    EXPECT_EQ(json.err, "");
    const nlohmann::json doc = json.Json();
    // Without --recurse only the named key is returned, even if it has subkeys.
    ASSERT_EQ(doc["keys"].size(), 1u);
    const auto& key = doc["keys"][0];
    EXPECT_EQ(key["path"], c.key);
    const nlohmann::json* value = FindValue(key, c.value);
    // Stops here when the value is missing, since the checks below read through the pointer.
    ASSERT_NE(value, nullptr) << key;
    if (c.text) {
      EXPECT_EQ((*value)["type"], 1);
      EXPECT_EQ((*value)["typeName"], "REG_SZ");
      EXPECT_EQ((*value)["text"], c.text);
      // Only the start is compared, because the data goes on with the terminator after the text.
      EXPECT_THAT((*value)["data"].get<std::string>(), ::testing::StartsWith(Utf16Hex(c.text)));
      EXPECT_FALSE(value->contains("integer"));
    } else {
      EXPECT_EQ((*value)["type"], 4);
      EXPECT_EQ((*value)["typeName"], "REG_DWORD");
      EXPECT_EQ((*value)["integer"], c.integer);
      char hex[9];
      // Writes the low byte and three zero bytes, as a little-endian dword: 15 gives 0f000000.
      // This fits only integers from 0 to 255, and the buffer has room for just these eight digits
      // and the end mark. A larger number in the table needs another way to build the hex.
      std::snprintf(hex, sizeof hex, "%02llx000000", c.integer);
      EXPECT_EQ((*value)["data"], hex);
      EXPECT_FALSE(value->contains("text"));
    }

    const CliResult text = vindra({"--reg", file, "reg", "query", c.key});
    ASSERT_EQ(text.code, 0) << text;
    const auto lines = text.OutLines();
    ASSERT_FALSE(lines.empty());
    // The text form puts the root's full name before the path, while the JSON path checked above
    // leaves it out.
    EXPECT_EQ(lines[0], std::string("HKEY_CURRENT_USER\\") + c.key);
    // A std::string must not be built from a null pointer, so dword cases get an empty text here.
    const std::string shown = c.text ? c.text : "";
    const std::string line = std::string("    ") + c.value + "    " + (c.text ? "REG_SZ" : "REG_DWORD") + "    ";
    // A string value must match its line to the end. For a dword the line need only begin with the
    // name and type and have the decimal number in brackets somewhere, such as (15), so the rest
    // of its layout is left open.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.rfind(line, 0) == 0 &&
             (c.text ? l == line + shown : l.find("(" + std::to_string(c.integer) + ")") != std::string::npos);
    })) << text;
  }
}

// Every real file loads whole: a recursive query from the root succeeds and finds keys with values.
TEST(CliRegQuery, EveryRealUserFileLoadsWhole) {
  Vindra vindra;
  for (const char* folder : {"wine", "regedit"}) {
    // Reads the folder instead of a list, so a registry file added there is tested without a
    // change here.
    for (const auto& entry : fs::directory_iterator(RealData() / folder)) {
      // The left-out hive belongs to the machine, not to a user. It would fail the checks below
      // and has a test of its own.
      if (entry.path().extension() != ".reg" || entry.path().filename() == "honzatlusty_system.reg") continue;
      SCOPED_TRACE(entry.path().string());
      const CliResult r = vindra({"--reg", entry.path().string(), "reg", "query", "HKCU", "--recurse", "--json"});
      ASSERT_EQ(r.code, 0) << r;
      EXPECT_EQ(r.err, "");
      std::size_t values = 0;
      // The document is held in a variable so that it outlives the loop. A loop straight over a
      // part of a temporary could run on freed memory.
      const auto doc = r.Json();
      for (const auto& key : doc["keys"]) values += key["values"].size();
      // The exit code alone would also pass for a file read as nearly empty, so a few keys and
      // values must have come through.
      EXPECT_GT(doc["keys"].size(), 3u);
      EXPECT_GT(values, 3u);
      // The root itself is the first key listed, and its path relative to HKEY_CURRENT_USER is
      // empty.
      EXPECT_EQ(doc["keys"][0]["path"], "");
    }
  }
}

// A machine hive is a registry file, but none of it lies below HKEY_CURRENT_USER: it is skipped with a warning.
TEST(CliRegQuery, AMachineHiveIsSkippedWithAWarning) {
  Vindra vindra;
  const std::string file = (RealData() / "wine/honzatlusty_system.reg").string();
  const CliResult r = vindra({"--reg", file, "reg", "query", "Software"});
  // Skipping the file is no error in itself. The exit code is 1 because nothing was loaded that
  // could hold the key, so the warning comes first and the missing key second.
  EXPECT_EQ(r.code, 1) << r;
  const auto lines = r.ErrLines();
  ASSERT_EQ(lines.size(), 2u) << r;
  EXPECT_THAT(lines[0], ::testing::StartsWith("vindra: warning: " + file + ": "));
  EXPECT_EQ(lines[1], "vindra: reg query: HKEY_CURRENT_USER\\Software does not exist");
}

TEST(CliRegQuery, SurrogateEscapedKeyNameIsDecodedInTextAndJson) {
  Vindra vindra;
  const std::string file = (RealData() / "wine/chriss316_user.reg").string();
  // The hive writes these characters as escaped surrogate pairs: U+1F30E, for one, is d83c
  // followed by df0e. Each pair must come out as a single character.
  const std::string globes = "\U0001F30E\U0001F30F\U0001F30D";
  const CliResult r = vindra({"--reg", file, "reg", "query", "Control Panel\\International", "--recurse"});
  ASSERT_EQ(r.code, 0) << r;
  // The match runs over the line break, so the value must stand directly below the heading of its
  // key.
  EXPECT_THAT(r.out, HasSubstr("HKEY_CURRENT_USER\\Control Panel\\International\\" + globes +
                               "\n    Currencies    REG_SZ    USD\n"));
  // A decoder that passed the escapes through unchanged would leave this piece in the output.
  EXPECT_THAT(r.out, ::testing::Not(HasSubstr("\\xd83c")));
  const CliResult json = vindra({"--reg", file, "reg", "query", "Control Panel\\International", "--recurse", "--json"});
  ASSERT_EQ(json.code, 0) << json;
  bool found = false;
  const auto doc = json.Json();
  for (const auto& key : doc["keys"]) found = found || key["path"] == "Control Panel\\International\\" + globes;
  EXPECT_TRUE(found);
}

TEST(CliRegQuery, RecurseListsParentsBeforeChildren) {
  Vindra vindra;
  const std::string file = (RealData() / "wine/skpd_mup_user.reg").string();
  // The long and the short spelling of the option must give the same list.
  for (const char* flag : {"--recurse", "-s"}) {
    const CliResult r = vindra({"--reg", file, "reg", "query", "Software", flag, "--json"});
    ASSERT_EQ(r.code, 0) << r;
    std::vector<std::string> paths;
    const auto doc = r.Json();
    for (const auto& key : doc["keys"]) paths.push_back(key["path"]);
    // The whole list is compared, so a missing, repeated or misplaced key fails as well as a child
    // shown before its parent.
    EXPECT_EQ(paths, (std::vector<std::string>{"Software", "Software\\Webzen", "Software\\Webzen\\Mu",
                                               "Software\\Webzen\\Mu\\Config"}))
        << flag;
  }
  const CliResult plain = vindra({"--reg", file, "reg", "query", "Software\\Webzen"});
  ASSERT_EQ(plain.code, 0) << plain;
  // Webzen has a child but no values of its own, so the output is its heading and the blank line
  // that ends the key.
  EXPECT_EQ(plain.out, "HKEY_CURRENT_USER\\Software\\Webzen\n\n") << "without --recurse only the key itself";
}

// The key may be written with the root, with HKCU, with leading or trailing backslashes, in any letter case.
TEST(CliRegQuery, KeySpellings) {
  Vindra vindra;
  const std::string file = (RealData() / "wine/skpd_mup_user.reg").string();
  for (const char* key : {"Software\\Webzen\\Mu\\Config", "HKEY_CURRENT_USER\\Software\\Webzen\\Mu\\Config",
                          "hkcu\\software\\webzen\\mu\\config", "\\Software\\Webzen\\Mu\\Config\\",
                          "HKCU\\\\Software\\Webzen\\Mu\\Config"}) {
    const CliResult r = vindra({"--reg", file, "reg", "query", key, "--json"});
    ASSERT_EQ(r.code, 0) << key << "\n" << r;
    // The path comes back in the spelling of the file, not of the request: the lower-case key
    // still gives Software\Webzen\Mu\Config, with no root and no outer backslashes.
    EXPECT_EQ(r.Json()["keys"][0]["path"], "Software\\Webzen\\Mu\\Config") << key;
  }
}

// A value's own line breaks and tabs do not break the one-value-a-line text form; JSON keeps them exactly.
TEST(CliRegQuery, ControlCharactersStayOnOneLineInTheTextForm) {
  Vindra vindra;
  const std::string file = (SourceDir() / "tests/data/registry/sample_user.reg").string();
  const CliResult r = vindra({"--reg", file, "reg", "query", "Software\\Vindra Test\\Key With Spaces"});
  ASSERT_EQ(r.code, 0) << r;
  // The doubled backslashes mean that the output has a visible backslash and letter in place of
  // the real tab and line break.
  EXPECT_THAT(r.out, HasSubstr("\n    Tabs    REG_SZ    a\\tb\\nc\n"));
  const CliResult json = vindra({"--reg", file, "reg", "query", "Software\\Vindra Test\\Key With Spaces", "--json"});
  ASSERT_EQ(json.code, 0) << json;
  const auto doc = json.Json();
  const nlohmann::json* tabs = FindValue(doc["keys"][0], "Tabs");
  ASSERT_NE(tabs, nullptr);
  // Here the escapes are real control characters, as they stand after the JSON has been parsed.
  EXPECT_EQ((*tabs)["text"], "a\tb\nc");
}

// The JSON fields of each value type.
TEST(CliRegQuery, JsonFieldsPerValueType) {
  Vindra vindra;
  const std::string file = (SourceDir() / "tests/data/registry/sample_user.reg").string();
  const CliResult r = vindra({"--reg", file, "reg", "query", "Software\\Vindra Test\\Key With Spaces", "--json"});
  ASSERT_EQ(r.code, 0) << r;
  // This copies the key out of the document, so the pointers from FindValue stay valid to the end
  // of the test.
  const auto key = r.Json()["keys"][0];
  struct Case {
    const char* name;
    int type;
    const char* typeName;
    nlohmann::json extra;  // the decoded field and its value; null for none
    // Names the one decoded field the value must have. It is null for types that are given only as
    // raw data, and then extra is null too.
    const char* field;
  };
  // The empty name is the key's default value. The REG_QWORD number is 2^32 + 42, so a reader that
  // kept only 32 bits would give 42 and fail. The last row has a type number without a known name,
  // which must show in hex.
  const Case cases[] = {
      {"", 1, "REG_SZ", "default text", "text"},
      {"Count", 4, "REG_DWORD", 42, "integer"},
      {"QW", 11, "REG_QWORD", 4294967338ULL, "integer"},
      {"Expand", 2, "REG_EXPAND_SZ", "%APPDATA%\\Vindra", "text"},
      {"Multi", 7, "REG_MULTI_SZ", nlohmann::json::array({"one", "", "three"}), "strings"},
      {"Blob", 3, "REG_BINARY", nullptr, nullptr},
      {"Odd", 0x1234, "REG_UNKNOWN(0x1234)", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    const nlohmann::json* v = FindValue(key, c.name);
    ASSERT_NE(v, nullptr) << c.name;
    EXPECT_EQ((*v)["type"], c.type) << c.name;
    EXPECT_EQ((*v)["typeName"], c.typeName) << c.name;
    EXPECT_TRUE((*v)["data"].is_string()) << c.name;
    for (const char* field : {"text", "strings", "integer"}) {
      // Checks presence and absence together: Count must have integer and must not have text or
      // strings. The null test comes first because no string may be built from a null field.
      EXPECT_EQ(v->contains(field), c.field && std::string(c.field) == field) << c.name << " " << field;
    }
    if (c.field) {
      EXPECT_EQ((*v)[c.field], c.extra) << c.name;
    }
  }
  // An unknown type still gives its bytes unchanged, while 42 in the next check shows the low byte
  // first, as 2a000000.
  EXPECT_EQ((*FindValue(key, "Odd"))["data"], "dead");
  EXPECT_EQ((*FindValue(key, "Count"))["data"], "2a000000");
}

// A Wine hive and the regedit export of the same keys are the same to the program.
TEST(CliRegQuery, WineHiveAndRegeditExportOfTheSameKeysGiveTheSameOutput) {
  Vindra vindra;
  const fs::path data = SourceDir() / "tests/data/registry";
  const CliResult wine = vindra(
      {"--reg", (data / "sample_user.reg").string(), "reg", "query", "Software\\Vindra Test", "--recurse", "--json"});
  const CliResult regedit = vindra(
      {"--reg", (data / "sample_export.reg").string(), "reg", "query", "Software\\Vindra Test", "--recurse", "--json"});
  ASSERT_EQ(wine.code, 0) << wine;
  ASSERT_EQ(regedit.code, 0) << regedit;
  // Two queries that found next to nothing would also agree, so a minimum number of keys is asked
  // for first.
  EXPECT_GE(wine.Json()["keys"].size(), 4u);
  // The raw output is compared, not the parsed documents, so the order of keys and values must be
  // the same too.
  EXPECT_EQ(wine.out, regedit.out);
}

TEST(CliRegQuery, EnvironmentOptionsStandBeforeOrAfterTheCommand) {
  Vindra vindra;
  // Both files hold the same key. Only the first has a, which shows that the files are merged, and
  // both have b, which shows which one wins.
  const std::string first =
      vindra.Write("first.reg", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\V]\n\"a\"=\"first\"\n\"b\"=\"first\"\n")
          .string();
  const std::string second =
      vindra.Write("second.reg", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\V]\n\"b\"=\"second\"\n").string();
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  // The last case splits the files around the command, so options from both places must end up in
  // one list, in the order they were typed.
  const Case cases[] = {
      {"both before", {"--reg", first, "--reg", second, "reg", "query", "Software\\V", "--json"}},
      {"both after", {"reg", "query", "Software\\V", "--reg", first, "--reg", second, "--json"}},
      {"one before, one after", {"--reg", first, "reg", "query", "Software\\V", "--json", "--reg", second}},
  };
  for (const Case& c : cases) {
    const CliResult r = vindra(c.args);
    ASSERT_EQ(r.code, 0) << c.what << "\n" << r;
    const auto key = r.Json()["keys"][0];
    EXPECT_EQ((*FindValue(key, "a"))["text"], "first") << c.what;
    EXPECT_EQ((*FindValue(key, "b"))["text"], "second") << c.what << ": the later file wins";
  }
}

TEST(CliRegQuery, FilesThatAreNoRegistryFileAreRefusedNamingTheFile) {
  Vindra vindra;
  const fs::path samples = SourceDir() / "samples";
  // Covers plain text, JSON, an empty file, binary data, a path that does not exist and a folder.
  // The length 5 is given for the binary sample because its first byte is zero, which would
  // otherwise end the string at once.
  const std::vector<fs::path> files = {
      SourceDir() / "README.md",
      samples / "host.json",
      vindra.Write("empty.reg", ""),
      vindra.Write("binary.reg", std::string("\x00\x01\x02\xff\xfe", 5)),
      fs::path(SampleDriveC()) / "Program Files (x86)/Embarcadero/Studio/20.0/bin/coreide260.bpl",
      vindra.Dir() / "missing.reg",
      vindra.Dir(),  // a folder
  };
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    // The refusal belongs to loading the environment, so a command that has nothing to do with
    // registry queries must fail in the same way.
    ExpectOneLineError(vindra({"--reg", file.string(), "reg", "query", "Software"}), 1, {file.string()});
    ExpectOneLineError(vindra({"--reg", file.string(), "list"}), 1, {file.string()});
  }
}

TEST(CliRegQuery, ABrokenLineIsNamedWithFileAndLine) {
  Vindra vindra;
  const fs::path file = vindra.Write("broken.reg", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\V]\n\"a\"=dword:xyz\n");
  ExpectOneLineError(vindra({"--reg", file.string(), "reg", "query", "Software"}), 1, {file.string() + ":4"});
}

TEST(CliRegQuery, AMissingKeyIsOneLineAndExitOne) {
  Vindra vindra;
  const std::string file = (RealData() / "wine/skpd_mup_user.reg").string();
  // The three spellings name the same missing key, so they must end in the same message, with the
  // full root and no trailing backslash.
  for (const char* key : {"Software\\Nope", "HKCU\\Software\\Nope", "HKEY_CURRENT_USER\\Software\\Nope\\"}) {
    // The first run checks the exit code and the one-line form, the second the exact words.
    ExpectOneLineError(vindra({"--reg", file, "reg", "query", key}), 1, {});
    EXPECT_EQ(vindra({"--reg", file, "reg", "query", key}).err,
              "vindra: reg query: HKEY_CURRENT_USER\\Software\\Nope does not exist\n")
        << key;
  }
}

TEST(CliRegQuery, UsageErrorsAreOneLineAndExitTwo) {
  Vindra vindra;
  const std::string file = (RealData() / "wine/skpd_mup_user.reg").string();
  // Here mention is a piece of text the error line must contain. It is left empty where no
  // particular word is asked for.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* mention;
  };
  // Another root counts as wrong usage with exit code 2, unlike a missing key below
  // HKEY_CURRENT_USER, which gives 1. A long root name must come back as it was typed, lower case
  // included, while for the short forms the error must say which root is accepted.
  const Case cases[] = {
      {"no key", {"--reg", file, "reg", "query"}, "KEY"},
      {"no subcommand of reg", {"--reg", file, "reg"}, ""},
      {"another root", {"--reg", file, "reg", "query", "HKEY_LOCAL_MACHINE\\Software"}, "HKEY_LOCAL_MACHINE"},
      {"another root, lower case",
       {"--reg", file, "reg", "query", "hkey_local_machine\\Software"},
       "hkey_local_machine"},
      {"another root, short form", {"--reg", file, "reg", "query", "HKLM\\Software"}, "only HKEY_CURRENT_USER"},
      {"another root, short form alone", {"--reg", file, "reg", "query", "hku"}, "only HKEY_CURRENT_USER"},
      {"unknown option", {"--reg", file, "reg", "query", "Software", "--bogus"}, "--bogus"},
      {"two keys", {"--reg", file, "reg", "query", "Software", "Other"}, "Other"},
      {"--reg without a file", {"reg", "query", "Software", "--reg"}, "--reg"},
      {"bad --drive", {"--drive", "CC", "reg", "query", "Software"}, "--drive"},
      {"no command", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectOneLineError(vindra(c.args), 2, {c.mention});
  }
}

}  // namespace
}  // namespace quarn::app::testing
