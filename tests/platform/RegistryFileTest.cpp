/*
 * Checks that registry text in three forms, Wine hives, regedit 5 exports and REGEDIT4 files,
 * loads into a Hive with the right keys, names, types and bytes. Text comes from sample files,
 * real files or literals; it goes through one of the Import functions, and the result is read back
 * by path lookup or flattened with Dump so that two hives can be compared as a whole. Bad input
 * must end in RegistryFileError. Later tests layer one file over another in the same Hive, write a
 * hive out and reread it, and feed cut and damaged text to the loader. No test depends on another
 * having run, but they need the data folders on disk.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "platform/RegistryTestSupport.h"
#include "platform/WinTypes.h"
#include "platform/registry/RegistryFile.h"
#include "platform/text/Text.h"

namespace quarn::platform::registry {
namespace {
using namespace testing;
using ::testing::HasSubstr;
using namespace std::literals;

// Key path and value name must match exactly, case included, so the spelling the loader stored is
// checked too. The pointer leads into the dump and is good only while that vector lives unchanged;
// it is null when the key or the value is absent.
const DumpedValue* FindIn(const std::vector<DumpedKey>& dump, std::string_view key, std::string_view value) {
  for (const DumpedKey& k : dump) {
    if (k.path != key) continue;
    for (const DumpedValue& v : k.values) {
      if (v.name == value) return &v;
    }
  }
  return nullptr;
}

// Takes ints so that a test can write 0xff or 0xde without a cast; a braced list of bytes would
// leave the conversion to each caller. Only the low eight bits of a number are kept.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> list) {
  std::vector<std::uint8_t> out;
  for (int b : list) out.push_back(static_cast<std::uint8_t>(b));
  return out;
}

// The same keys written by hand in Wine's format and generated as a regedit export (UTF-16LE with BOM).
TEST(RegistryFileTest, WineHiveAndRegeditExportOfTheSameKeysLoadAlike) {
  Hive wine, regedit;
  const ImportResult w = ImportRegistryFile((DataDir() / "sample_user.reg").string(), wine);
  const ImportResult r = ImportRegistryFile((DataDir() / "sample_export.reg").string(), regedit);
  EXPECT_EQ(w.format, FileFormat::Wine);
  EXPECT_EQ(r.format, FileFormat::Regedit5);
  const auto dump = Dump(wine);
  // Vector equality also compares order, so both formats must yield keys and values in the same
  // sequence, not just the same set.
  EXPECT_EQ(dump, Dump(regedit));
  // The table below names 14 values; the fifteenth is covered only by this count and by the
  // comparison of the dumps.
  EXPECT_EQ(w.values, 15u);

  const std::string spaces = "Software\\Vindra Test\\Key With Spaces";
  const std::string brackets = "Software\\Vindra Test\\[Brackets] and \"quotes\"";
  const std::string cyrillic = "Software\\Vindra Test\\\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87";  // Ключ
  struct Case {
    std::string key, name;
    std::uint32_t type;
    std::vector<std::uint8_t> data;
  };
  std::vector<std::uint8_t> blob;
  for (int i = 0; i < 40; ++i) blob.push_back(static_cast<std::uint8_t>(i));
  // Data is the raw bytes, lowest byte first: Count is 42, and QW is 0x10000002A, whose second
  // half starts with the 1. Multi passes its length, 3 + 2 + 5 + 1 = 11 units, because a view made
  // from the bare literal would end at the first null. The empty name is the key's default value.
  const Case cases[] = {
      {spaces, "", REG_SZ, Utf16z(u"default text")},
      {spaces, "Blob", REG_BINARY, blob},  // continued over two lines
      {spaces, "Count", REG_DWORD, Bytes({0x2a, 0, 0, 0})},
      {spaces, "Empty", REG_BINARY, {}},
      {spaces, "Expand", REG_EXPAND_SZ, Utf16z(u"%APPDATA%\\Vindra")},
      {spaces, "Multi", REG_MULTI_SZ, Utf16z(std::u16string_view(u"one\0\0three\0", 11))},
      {spaces, "Odd", 0x1234, Bytes({0xde, 0xad})},
      {spaces, "Path", REG_SZ, Utf16z(u"C:\\Program Files\\Vindra")},
      {spaces, "QW", REG_QWORD, Bytes({0x2a, 0, 0, 0, 1, 0, 0, 0})},
      {spaces, "Quote\"d", REG_SZ, Utf16z(u"say \"hi\"")},
      {spaces, "Tabs", REG_SZ, Utf16z(u"a\tb\nc")},
      {brackets, "Raw", REG_SZ, Utf16z(u"caf\u00e9")},
      {brackets,
       "\xC3\x9Cn\xC3\xAF"
       "c\xC3\xB6"
       "d\xC3\xA9",
       REG_SZ, Utf16z(u"Gr\u00fc\u00dfe \U0001F30D")},
      {cyrillic, "", REG_DWORD, Bytes({0xff, 0xff, 0xff, 0xff})},
  };
  for (const Case& c : cases) {
    const DumpedValue* v = FindIn(dump, c.key, c.name);
    // Must be the fatal form, since the next lines dereference the pointer.
    ASSERT_NE(v, nullptr) << c.key << " / " << c.name;
    EXPECT_EQ(v->type, c.type) << c.name;
    EXPECT_EQ(v->data, c.data) << c.name;
  }
}

TEST(RegistryFileTest, EveryRealWineHiveLoadsAndSurrogateEscapesMakeOneCharacter) {
  for (const auto& entry : std::filesystem::directory_iterator(RealDataDir() / "wine")) {
    // The folder also holds a file that is no registry file, SOURCES.md, which the loader would
    // refuse.
    if (entry.path().extension() != ".reg") continue;
    Hive hive;
    std::vector<std::string> warnings;
    const ImportResult result =
        ImportRegistryFile(entry.path().string(), hive, [&](const std::string& w) { warnings.push_back(w); });
    EXPECT_EQ(result.format, FileFormat::Wine) << entry.path();
    EXPECT_GT(result.keys, 0u) << entry.path();
    if (entry.path().filename() == "honzatlusty_system.reg") {
      // The machine's hive parses, but its keys are not the user's.
      EXPECT_EQ(result.skippedKeys, result.keys);
      EXPECT_TRUE(hive.Empty());
      // One warning for the whole file, however many keys were skipped.
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_THAT(warnings[0], HasSubstr("honzatlusty_system.reg"));
      EXPECT_THAT(warnings[0], HasSubstr("Machine"));
    } else {
      EXPECT_GT(result.values, 0u) << entry.path();
      EXPECT_TRUE(warnings.empty()) << entry.path();
    }
  }

  // [Control Panel\\International\\\xd83c\xdf0e\xd83c\xdf0f\xd83c\xdf0d]: three globes, one key name.
  Hive hive;
  ImportRegistryFile((RealDataDir() / "wine/chriss316_user.reg").string(), hive);
  const KeyId international = hive.FindPath("Control Panel\\International");
  ASSERT_NE(international, kNone);
  // Each globe is a surrogate pair in the file. For the first, 0xd83c gives 0x3c * 0x400 = 0xf000
  // and 0xdf0e gives 0x30e; with 0x10000 added that is U+1F30E. Decoding each half alone would
  // produce six broken characters, and this lookup would miss.
  const KeyId globes = hive.FindSubKey(international, "\U0001F30E\U0001F30F\U0001F30D");
  ASSERT_NE(globes, kNone);
  // Names come back as UTF-8, four bytes for each of these characters.
  EXPECT_EQ(hive.KeyName(globes), "\xF0\x9F\x8C\x8E\xF0\x9F\x8C\x8F\xF0\x9F\x8C\x8D");
}

TEST(RegistryFileTest, RealFilesGiveTheirValues) {
  // system.reg holds the only real MULTI_SZ values; without its "relative to \\Machine" line it reads as
  // a user's hive, which shows how they decode.
  std::string machine = ReadBytes(RealDataDir() / "wine/honzatlusty_system.reg");
  const std::size_t relative = machine.find(";; All keys relative to");
  ASSERT_NE(relative, std::string::npos);
  // The newline itself stays, so the line becomes empty rather than joining or removing its
  // neighbours.
  machine.erase(relative, machine.find('\n', relative) - relative);
  Hive system;
  ImportWineRegistry(machine, "system.reg", system);
  const KeyId fontLink = system.FindPath("Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink");
  ASSERT_NE(fontLink, kNone);
  const ValueView tahoma = system.Value(system.FindValue(fontLink, "Tahoma"));
  EXPECT_EQ(tahoma.type, REG_MULTI_SZ);
  // The sv suffix keeps the nulls inside the literal. The last explicit null ends the fourth
  // string, and the one Utf16z appends ends the list.
  const std::u16string_view links =
      u"MSGOTHIC.TTC,MS UI Gothic\0MINGLIU.TTC,PMingLiU\0SIMSUN.TTC,SimSun\0GULIM.TTC,Gulim\0"sv;
  EXPECT_EQ(std::vector<std::uint8_t>(tahoma.data.begin(), tahoma.data.end()), Utf16z(links));

  // The header-less hive: a Wine body, read as one.
  Hive mup;
  ImportRegistryFile((RealDataDir() / "wine/skpd_mup_user.reg").string(), mup);
  const KeyId config = mup.FindPath("software\\webzen\\mu\\CONFIG");
  ASSERT_NE(config, kNone);
  // Compares only the length: four characters and a terminator, two bytes each, make 10.
  EXPECT_EQ(mup.Value(mup.FindValue(config, "id")).data.size(), Utf16z(u"skpd").size());
  const ValueView window = mup.Value(mup.FindValue(config, "WindowMode"));  // last line, no final newline
  EXPECT_EQ(window.type, REG_DWORD);
  EXPECT_EQ(std::vector<std::uint8_t>(window.data.begin(), window.data.end()), Bytes({1, 0, 0, 0}));

  Hive delphi7;
  const ImportResult r = ImportRegistryFile((RealDataDir() / "regedit/rruz_default_7.reg").string(), delphi7);
  EXPECT_EQ(r.format, FileFormat::Regedit5);
  const KeyId options = delphi7.FindPath("Software\\Borland\\Delphi\\7.0\\Editor\\Options");
  ASSERT_NE(options, kNone);
  EXPECT_EQ(delphi7.Value(delphi7.FindValue(options, "Font Size")).type, REG_DWORD);

  for (const auto& entry : std::filesystem::directory_iterator(RealDataDir() / "regedit")) {
    if (entry.path().extension() != ".reg") continue;
    Hive hive;
    const ImportResult result = ImportRegistryFile(entry.path().string(), hive);
    EXPECT_EQ(result.format, FileFormat::Regedit5) << entry.path();
    EXPECT_GT(result.values, 0u) << entry.path();
    EXPECT_EQ(result.skippedKeys, 0u) << entry.path();
  }
}

TEST(RegistryFileTest, FilesThatAreNoRegistryFilesAreRefusedInOneLine) {
  const std::filesystem::path notes = RealDataDir() / "wine/SOURCES.md";
  const std::filesystem::path missing = DataDir() / "no-such-file.reg";
  // Three ways to be no registry file: a text of another kind, a path that does not exist, and a
  // directory.
  for (const std::filesystem::path& path : {notes, missing, DataDir()}) {
    Hive hive;
    try {
      ImportRegistryFile(path.string(), hive);
      ADD_FAILURE() << path << " was accepted";
    } catch (const RegistryFileError& e) {
      const std::string message = e.what();
      // Searching backwards from position 0 can only match at the start, so this tests that the
      // message begins with the path as it was given.
      EXPECT_EQ(message.rfind(path.string() + ": ", 0), 0u) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    // A refused file must leave nothing behind in the hive it was meant for.
    EXPECT_TRUE(hive.Empty());
  }
  Hive hive;
  // An empty text is an error, not an empty hive.
  EXPECT_THROW(ImportRegistryBytes("", "empty.reg", hive), RegistryFileError);
  EXPECT_THROW(ImportRegistryBytes("<?xml version=\"1.0\"?><a/>", "x.xml", hive), RegistryFileError);
  EXPECT_THROW(ImportRegistryBytes("\xFF\xFE<\0?\0x\0", "utf16.xml", hive), RegistryFileError);
}

TEST(RegistryFileTest, SyntaxErrorsNameTheFileAndLine) {
  // The position is compared as a prefix of the message and the reason as a substring, so the
  // wording around the reason may change without breaking a case.
  struct Case {
    const char* text;
    const char* where;  // "name:line:"
    const char* what;
  };
  const Case cases[] = {
      {"WINE REGISTRY Version 2\n\"a\"=\"b\"\n", "w.reg:2:", "before the first [key]"},
      {"WINE REGISTRY Version 2\n[A\\\\B\n", "w.reg:2:", "closing ']'"},
      {"WINE REGISTRY Version 2\n[A] 1\n\"a\"=\"open\n", "w.reg:3:", "closing '\"'"},
      {"WINE REGISTRY Version 2\n[A] 1\n\"a\"=dword:123456789\n", "w.reg:3:", "dword"},
      {"WINE REGISTRY Version 2\n[A] 1\n\"a\"=hex:0g\n", "w.reg:3:", "hex"},
      {"WINE REGISTRY Version 2\n[A] 1\n\"a\"=hex(zz):00\n", "w.reg:3:", "hex(N)"},
      {"WINE REGISTRY Version 2\n[A] 1\n\"a\"=hex:00,\\\n", "w.reg:3:", "past the end"},
      {"WINE REGISTRY Version 2\n[A] 1\n\"a\"=wide:\"x\"\n", "w.reg:3:", "unknown value type"},
      {"WINE REGISTRY Version 2\n[A] 1\n\"a\"\"b\"\n", "w.reg:3:", "'='"},
      {"WINE REGISTRY Version 2\n[A] 1\nstray\n", "w.reg:3:", "unexpected text"},
      {"WINE REGISTRY Version 1\n", "w.reg:1:", "version"},
      {"REGEDIT4\n\n[HKEY_NOWHERE\\A]\n", "w.reg:3:", "unknown root key 'HKEY_NOWHERE'"},
      {"REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n\"x\"=hex:01,\\\n  zz\n", "w.reg:5:", "hex"},
      {"REGEDIT4\n\"x\"=dword:1\n", "w.reg:2:", "before the first [key]"},
      {"Windows Registry Editor Version 5.00\r\n\r\n[HKCU\\A]\r\n\"x\"=\"y\" z\r\n", "w.reg:4:", "after the closing"},
  };
  for (const Case& c : cases) {
    Hive hive;
    try {
      ImportRegistryBytes(c.text, "w.reg", hive);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const RegistryFileError& e) {
      EXPECT_THAT(e.what(), ::testing::StartsWith(c.where)) << c.text;
      EXPECT_THAT(e.what(), HasSubstr(c.what)) << c.text;
    }
  }
}

TEST(RegistryFileTest, WineEscapesDecodeAsWineWritesThem) {
  struct Case {
    const char* escaped;
    std::u16string expected;
  };
  const Case cases[] = {
      {R"(a\\b\"c)", u"a\\b\"c"},
      {R"(\n\r\t\a\b\e\f\v)", u"\n\r\t\a\b\x1b\f\v"},
      {R"(\0)", std::u16string(1, u'\0')},
      {R"(\033x\1)", u"\x1bx\x01"},  // octal, one to three digits
      {R"(\x41a\x43b)", u"\u041a\u043b"},  // hex escapes end before a non-hex character
      {R"(\x00e9t\xe9)", u"\u00e9t\u00e9"},  // padded to four digits before a hex digit
      {R"(\xd83d\xde00)", u"\U0001F600"},  // a surrogate pair as two escapes
      {R"(\xg)", u"xg"},  // "\x" without digits is an x
      {R"(\q)", u"q"},  // any other escaped character stands for itself
      {"caf\xC3\xA9", u"caf\u00e9"},  // raw UTF-8
      {"\xFF", u"\uFFFD"},  // broken UTF-8
  };
  for (const Case& c : cases) {
    Hive hive;
    // The text starts directly with a key, with no header line: ImportWineRegistry takes the body
    // alone. The escaped text is pasted between quotes as it is, so a case with a quote in it has
    // to escape it.
    ImportWineRegistry(std::string("[K]\n\"v\"=\"") + c.escaped + "\"\n", "e.reg", hive);
    const ValueView v = hive.Value(hive.FindValue(hive.FindPath("K"), "v"));
    std::u16string expected = c.expected;
    EXPECT_EQ(std::vector<std::uint8_t>(v.data.begin(), v.data.end()), Utf16z(expected)) << c.escaped;
  }
}

// A file gets one warning, not one per key. The first case spells the same root both in full and
// as HKLM, and both count as HKEY_LOCAL_MACHINE. The wording depends on whether the file has keys
// of the user too: "its keys" when it has none, "some of its keys" when it does.
TEST(RegistryFileTest, RegeditKeysOfAnotherRootAreSkippedWithTheWarningAMachineHiveGets) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> warnings;
  };
  const std::string header = "Windows Registry Editor Version 5.00\r\n\r\n";
  const Case cases[] = {
      {"machine keys only",
       header + "[HKEY_LOCAL_MACHINE\\Software\\A]\r\n\"X\"=\"1\"\r\n[HKLM\\Software\\B]\r\n",
       {"only.reg: its keys are under HKEY_LOCAL_MACHINE, not a user's hive; they are skipped (only "
        "HKEY_CURRENT_USER is read)"}},
      {"mixed",
       header + "[HKEY_CURRENT_USER\\Software\\A]\r\n[HKEY_USERS\\S-1\\Software]\r\n",
       {"only.reg: some of its keys are under HKEY_USERS, not a user's hive; they are skipped (only "
        "HKEY_CURRENT_USER is read)"}},
      {"a user's keys only", header + "[HKEY_CURRENT_USER\\Software\\A]\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Hive hive;
    std::vector<std::string> warnings;
    ImportRegistryBytes(c.file, "only.reg", hive, [&](const std::string& w) { warnings.push_back(w); });
    EXPECT_EQ(warnings, c.warnings);
  }
}

TEST(RegistryFileTest, RegeditReadsWinesLineBreakEscapesInStrings) {
  // In the file itself the path reads C:\\new\\raw \\n \t. Pairs of backslashes have to be
  // consumed before looking for \n, or "\\new" would turn into a backslash and a line break. The
  // single \t is kept as two characters: unlike in Wine's format, it is no tab here.
  const std::string file =
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\A]\r\n"
      "\"Two\\nlines\"=\"first\\nsecond\\r\\nthird\"\r\n"
      "\"Path\"=\"C:\\\\new\\\\raw \\\\n \\t\"\r\n";  // an escaped backslash before n or r stays a backslash
  Hive hive;
  ImportRegistryBytes(file, "breaks.reg", hive);
  const KeyId key = hive.FindPath("Software\\A");
  ASSERT_NE(key, kNone);
  auto data = [&](const char* name) {
    const ValueId id = hive.FindValue(key, name);
    // A missing value gives empty data, so the comparison fails with a readable difference instead
    // of asking the hive for a value that is not there.
    if (id == kNone) return std::vector<std::uint8_t>();
    const ValueView v = hive.Value(id);
    return std::vector<std::uint8_t>(v.data.begin(), v.data.end());
  };
  EXPECT_EQ(data("Two\nlines"), Utf16z(u"first\nsecond\r\nthird"));
  EXPECT_EQ(data("Path"), Utf16z(u"C:\\new\\raw \\n \\t"));
}

TEST(RegistryFileTest, Regedit4IsReadInTheAnsiCodePage) {
  // Bytes above 0x7f are single characters of Windows-1252: 0xe9 is é and 0x80 is the euro sign.
  // This holds for key names, quoted strings and the hex bytes of string types alike.
  const std::string file =
      "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Caf\xE9]\r\n"
      "\"Price\"=\"\x80 5\"\r\n"
      "\"Path\"=hex(2):25,41,25,00\r\n"
      "\"List\"=hex(7):e9,00,00\r\n"
      "\"Raw\"=hex:e9\r\n";
  Hive hive;
  const ImportResult r = ImportRegistryBytes(file, "ansi.reg", hive);
  EXPECT_EQ(r.format, FileFormat::Regedit4);
  const KeyId key = hive.FindPath("Software\\Caf\xC3\xA9");
  ASSERT_NE(key, kNone);
  auto data = [&](const char* name) {
    const ValueView v = hive.Value(hive.FindValue(key, name));
    return std::vector<std::uint8_t>(v.data.begin(), v.data.end());
  };
  EXPECT_EQ(data("Price"), Utf16z(u"\u20ac 5"));
  EXPECT_EQ(data("Path"), Utf16z(u"%A%"));  // string types' hex bytes are ANSI, held as UTF-16
  // Three ANSI bytes become three UTF-16 units: é and a null are written here, and Utf16z adds the
  // second null.
  EXPECT_EQ(data("List"), Utf16z(std::u16string_view(u"\u00e9\0", 2)));
  EXPECT_EQ(data("Raw"), Bytes({0xe9}));  // binary stays as it is
}

TEST(RegistryFileTest, LaterFilesOverrideAndDeleteWhatEarlierOnesGave) {
  Hive hive;
  // The base layer. Gone gets a subkey, Deep, so that the deletion below can be seen to take the
  // whole branch with it.
  ImportRegistryBytes(
      "WINE REGISTRY Version 2\n"
      "[Software\\\\A\\\\Gone\\\\Deep] 1\n\"x\"=\"1\"\n"
      "[Software\\\\A] 1\n\"Keep\"=\"old\"\n\"Drop\"=\"1\"\n\"Replace\"=dword:00000001\n",
      "base.reg", hive);
  // Sections apply in file order, which is why Gone can be deleted at the top and created afresh
  // at the bottom. Keys and values are matched without regard to case: "software\a" and "drop" hit
  // Software\A and Drop.
  const ImportResult r = ImportRegistryBytes(
      "Windows Registry Editor Version 5.00\n\n"
      "[-HKEY_CURRENT_USER\\Software\\A\\Gone]\n"
      "\"ignored\"=\"values of a deleted key go nowhere\"\n\n"
      "[-HKEY_CURRENT_USER\\Software\\Never\\There]\n\n"
      "[HKEY_CURRENT_USER\\software\\a]\n"
      "\"drop\"=-\n"
      "\"REPLACE\"=\"now a string\"\n"
      "\"New\"=dword:00000002\n\n"
      "[HKEY_LOCAL_MACHINE\\Software\\A]\n\"Machine\"=\"skipped\"\n\n"
      "[HKCU\\Software\\A\\Gone]\n\"back\"=\"again\"\n",
      "layer.reg", hive);
  EXPECT_EQ(r.deletions, 2u);
  EXPECT_EQ(r.skippedKeys, 1u);
  const auto dump = Dump(hive);
  // The root comes first, with an empty path. Deleting a key that does not exist must not create
  // it, so there is no "Never" here, and the value under HKEY_LOCAL_MACHINE is missing as well.
  const std::vector<DumpedKey> expected = {
      {"", {}},
      {"Software", {}},
      {"Software\\A",
       {{"Keep", REG_SZ, Utf16z(u"old")},
        {"Replace", REG_SZ, Utf16z(u"now a string")},  // first spelling, first place
        {"New", REG_DWORD, Bytes({2, 0, 0, 0})}}},
      {"Software\\A\\Gone", {{"back", REG_SZ, Utf16z(u"again")}}},  // re-created: no "Deep" below it
  };
  EXPECT_EQ(dump, expected);

  // Deleting the root itself empties the hive without an error.
  ImportRegistryBytes("REGEDIT4\n[-HKEY_CURRENT_USER]\n", "wipe.reg", hive);
  EXPECT_TRUE(hive.Empty());
}

TEST(RegistryFileTest, WrittenHiveReadsBackTheSame) {
  Hive original;
  ImportRegistryFile((DataDir() / "sample_user.reg").string(), original);
  // Values the text forms cannot show as strings or dwords must come back byte for byte too.
  const KeyId odd = original.CreatePath("Odd\\[x] \"y\"\\\xE2\x82\xAC");
  // One character with no null after it. The next two have lengths their types do not allow for:
  // three bytes are no whole number of UTF-16 units, and a dword needs four.
  original.SetValue(odd, "no terminator", REG_SZ, Bytes({0x41, 0}));
  original.SetValue(odd, "odd length", REG_EXPAND_SZ, Bytes({0x41, 0, 0}));
  original.SetValue(odd, "short dword", REG_DWORD, Bytes({1, 2, 3}));
  // The literal is split because a hex escape takes every hex digit that follows: "\x01" and "7"
  // written together would be one character. The written file faces the same trap, which is why
  // digits follow the control characters here. The length, 6, keeps the null in the middle.
  original.SetValue(odd, "controls\x01\x1f", REG_SZ,
                    Utf16z(std::u16string_view(u"\x01"
                                               "7\x7f\0\x1b"
                                               "0",
                                               6)));
  // Half a pair has no valid UTF-8 form, so it survives only if the writer finds another way to
  // express it.
  original.SetValue(odd, "lone surrogate", REG_SZ,
                    Utf16z(u"\xd800"
                           "a"));
  original.SetValue(odd, "big", REG_BINARY, std::vector<std::uint8_t>(1000, 0xab));
  // The default value with the largest possible type number and no data at all.
  original.SetValue(odd, "", 0xFFFFFFFF, {});
  // A key without values must be written for its own sake, or it would be lost on rereading.
  original.CreatePath("Empty\\Key");

  const std::string written = WriteWineRegistry(original);
  Hive reread;
  const ImportResult r = ImportRegistryBytes(written, "written.reg", reread);
  EXPECT_EQ(r.format, FileFormat::Wine);
  EXPECT_EQ(Dump(reread), Dump(original));
}

TEST(RegistryFileTest, FileReadInPiecesGivesWhatMemoryGives) {
  // More than the loader's 1 MiB piece, with a long hex list crossing the piece boundary.
  std::string text = "WINE REGISTRY Version 2\n[Big] 1\n";
  // Stops less than 100 bytes short of 1 MiB. A line here has at most 62 bytes, so the text is
  // still below the boundary when the hex list starts, and the list is what crosses it.
  for (int i = 0; text.size() < (1u << 20) - 100; ++i)
    text += "\"v" + std::to_string(i) + "\"=\"" + std::string(50, 'x') + "\"\n";
  text += "\"long\"=hex:";
  // After every 25th byte the list breaks with a backslash, a newline and two spaces. With the
  // closing 00 this makes 20001 bytes.
  for (int i = 0; i < 20000; ++i) text += (i % 25 == 24) ? "ff,\\\n  " : "ff,";
  text += "00\n\"last\"=dword:00000007";  // and no final newline
  TempDir dir("piece");
  const auto path = dir.Path() / "big.reg";
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // it is read. Binary mode keeps the newlines as they are on Windows, which the comparison with
  // the text in memory relies on.
  std::ofstream(path, std::ios::binary) << text;

  Hive fromFile, fromMemory;
  ImportRegistryFile(path.string(), fromFile);
  ImportRegistryBytes(text, path.string(), fromMemory);
  EXPECT_EQ(Dump(fromFile), Dump(fromMemory));
  const KeyId big = fromFile.FindPath("Big");
  EXPECT_EQ(fromFile.Value(fromFile.FindValue(big, "long")).data.size(), 20001u);
  EXPECT_NE(fromFile.FindValue(big, "last"), kNone);
}

// Any cut of a valid file, and any garbage, either loads or fails with the loader's own error.
TEST(RegistryFileTest, TruncatedAndGarbageInputNeverEscapesOtherwise) {
  std::vector<std::string> inputs = {ReadBytes(DataDir() / "sample_user.reg"),
                                     ReadBytes(DataDir() / "sample_export.reg"),
                                     ReadBytes(RealDataDir() / "regedit/wallacesw11_delphi-highlight.reg"),
                                     ReadBytes(RealDataDir() / "wine/honzatlusty_user.reg")};
  // A fixed seed: the generator's sequence is set by the standard, so a failure can be repeated.
  std::mt19937 random(12345);
  for (const std::string& input : inputs) {
    // An empty input would make the modulo below a division by zero.
    ASSERT_FALSE(input.empty());
    // The step grows with the position, which keeps big files affordable: each of the first 50
    // lengths is tried, beginning with the empty text, while 1000 is followed by 1021.
    for (std::size_t cut = 0; cut < input.size(); cut += 1 + cut / 50) {
      Hive hive;
      try {
        // Success and RegistryFileError are both fine; an exception of another type leaves the
        // loop and fails the test.
        ImportRegistryBytes(input.substr(0, cut), "cut.reg", hive);
      } catch (const RegistryFileError&) {
      }
      std::string damaged = input;
      for (int i = 0; i < 8; ++i) damaged[random() % damaged.size()] = static_cast<char>(random());
      try {
        // Goes into the same hive as the cut text, so damaged input is also loaded on top of
        // whatever that left there.
        ImportRegistryBytes(damaged, "damaged.reg", hive);
      } catch (const RegistryFileError&) {
      }
    }
  }
}

}  // namespace
}  // namespace quarn::platform::registry
