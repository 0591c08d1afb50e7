// `vindra reg query --json` writes keys as the walk reaches them: the bytes must be exactly those of the whole
// document dumped at once, as the command printed before; and a damaged or endless file is still one line.
#include "CliTestSupport.h"
#include "platform/registry/SettingsFile.h"

#include "platform/WinTypes.h"
#include "platform/registry/RegistryQuery.h"
#include "platform/registry/RegistryStore.h"

namespace quarn::app::testing {
namespace {

namespace reg = platform::registry;

// The document built whole with the JSON library, as the command did before it streamed.
std::string WholeDocument(const std::vector<std::string>& regFiles, const std::string& settings,
                          const std::string& key) {
  // The settings path and the hot key switch match the --settings and --no-global-hotkeys given to
  // the command in the test below, so both sides read the same registry.
  EnvironmentOptions options;
  options.regFiles = regFiles;
  options.overlay = settings;
  options.noGlobalHotKeys = true;
  const auto environment = BuildEnvironment(options);
  // Made an array at once because a default json value is null: with no keys the dump must show []
  // and not null. The same holds for the values of a key that has none.
  nlohmann::json keys = nlohmann::json::array();
  for (const reg::KeySnapshot& k : reg::QueryKeys(*environment->registry, key, true)) {
    nlohmann::json values = nlohmann::json::array();
    for (const reg::ValueSnapshot& v : k.values) {
      // The library keeps object members sorted by name, so data comes before integer, name,
      // strings, text, type and typeName, whatever the order here. The command must print the
      // members in that order to match.
      nlohmann::json entry = {
          {"name", v.name}, {"type", v.type}, {"typeName", reg::TypeName(v.type)}, {"data", reg::HexBytes(v.data, "")}};
      std::uint64_t n = 0;
      // The bytes are little-endian, so the walk goes from the last to the first:
      // 2a,00,00,00,01,00,00,80 gives 0x800000010000002a. Empty data skips the loop and leaves 0.
      for (std::size_t i = v.data.size(); i-- > 0;) n = (n << 8) | v.data[i];
      if (v.type == platform::REG_SZ || v.type == platform::REG_EXPAND_SZ) entry["text"] = reg::DecodeText(v.data);
      if (v.type == platform::REG_MULTI_SZ) entry["strings"] = reg::DecodeMultiString(v.data);
      // A number is given only when the data has exactly the width of its type. DShort with 2
      // bytes and QLong with 9 get no integer field, and D stays unsigned as 4294967294.
      if (v.type == platform::REG_DWORD && v.data.size() == 4) entry["integer"] = static_cast<std::uint32_t>(n);
      if (v.type == platform::REG_QWORD && v.data.size() == 8) entry["integer"] = n;
      values.push_back(std::move(entry));
    }
    keys.push_back({{"path", k.path}, {"values", std::move(values)}});
  }
  return nlohmann::json{{"keys", std::move(keys)}}.dump(2) + "\n";
}

// Every kind of value and name the writer escapes or decodes, nested keys, and values our overlay replaces.
std::string GeneratedHive() {
  std::string text = "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n";
  // Each literal is unescaped twice, first by C++ and then by the hive reader, so \\x1f here
  // reaches the file as \x1f. Wide has one full surrogate pair and two halves without a partner,
  // Cut has a zero character in mid-text, Odd ends in half a character, and the type of Big does
  // not fit a signed 32-bit number.
  const char* values[] = {
      "@=\"default\"",
      "\"Ctl\"=\"tab\\there\\nnew\\r\\x1f\\x7f \\\"q\\\" back\\\\slash /\"",
      "\"Wide\"=\"\\xfc\\x00df \\xd83c\\xdf0d lone \\xd83c! \\xdc00 end\"",
      "\"Empty\"=\"\"",
      "\"Cut\"=hex(1):41,00,00,00,42,00",
      "\"Odd\"=hex(1):41,00,42",
      "\"Expand\"=str(2):\"%APPDATA%\\\\x\"",
      "\"Multi\"=str(7):\"one\\0\\0three\\0\"",
      "\"MultiEmpty\"=hex(7):00,00",
      "\"MultiNone\"=hex(7):",
      "\"MultiOpen\"=hex(7):41,00,00,00,42,00",
      "\"D\"=dword:fffffffe",
      "\"DShort\"=hex(4):01,02",
      "\"Q\"=hex(b):2a,00,00,00,01,00,00,80",
      "\"QLong\"=hex(b):01,02,03,04,05,06,07,08,09",
      "\"Bin\"=hex:00,ff,10",
      "\"None\"=hex(0):",
      "\"Big\"=hex(80000000):01",
      "\"\\xe9t\\xe9 \\\"name\\\" \\t\"=\"n\"",
      // Long enough to be written many characters at a time, with something to escape at every place.
      "\"A longer name, with \\\"quotes\\\" and a \\\\ in it\"=hex:00,01,12,23,34,45,56,67,78,89,9a,ab,bc,cd,de,ef,f0,"
      "0f,1e,2d,3c,4b,5a,69,78,87,96,a5,b4,c3,d2,e1,f0,ff,7f,80",
      "\"Long\"=\"C:\\\\Program Files\\\\Vendor\\\\a very long file name\\x7f\\x1f.dll and \\\"more\\\" text "
      "\\xe9\\xe9\\xe9 "
      "past the first eight, \\xd83c\\xdf0d and on\"",
  };
  for (int k = 0; k < 400; ++k) {  // enough values that the writer works in batches, and writes in pieces
    text += "\n[Software\\\\Gen\\\\Group " + std::to_string(k % 4) + "\\\\Key " + std::to_string(k) + "] 1\n";
    for (std::size_t v = 0; v < std::size(values); ++v) {
      // Leaves out a third of the 21 values and shifts the choice with k, so neighbouring keys
      // differ. Each key keeps 14, which makes 5600 values in 400 keys.
      if ((v + k) % 3 != 0) text += std::string(values[v]) + "\n";
    }
  }
  // A key without values whose parents Empty and Deeper have no header of their own, so the walk
  // also meets keys with nothing to list.
  text += "\n[Software\\\\Gen\\\\Empty\\\\Deeper\\\\Deepest] 1\n";
  return text;
}

TEST(CliRegQueryStream, JsonIsExactlyTheWholeDocumentsDump) {
  Vindra vindra;
  const std::string hive = vindra.Write("user.reg", GeneratedHive()).string();
  // In Key 1 the hive has Ctl (v = 1) but leaves out D (v = 11), so the overlay meets a name
  // present in another letter case and one the key lacks. Ours\Only stands in the overlay alone.
  const std::string settings =
      vindra
          .Write("mine.reg", "WINE REGISTRY Version 2\n" + std::string(platform::registry::kSettingsMark) +
                                 "\n;; All keys relative to HKEY_CURRENT_USER\n\n"
                                 "[Software\\\\Gen\\\\Group 1\\\\Key 1] 1\n\"d\"=dword:00000007\n\"CTL\"=\"ours\"\n"
                                 "[Software\\\\Gen\\\\Ours\\\\Only] 1\n\"x\"=\"y\"\n")
          .string();
  struct Case {
    const char* what;
    // With no files neither side names a registry file, and both fall back to the same default
    // environment.
    std::vector<std::string> files;
    std::string key;
  };
  const Case cases[] = {
      {"generated hive with an overlay, from the root", {hive}, ""},
      {"generated hive, one subtree", {hive}, "Software\\Gen\\Group 1"},
      {"the sample environment", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string expected = WholeDocument(c.files, settings, c.key);
    std::vector<std::string> args{"--settings", settings, "--no-global-hotkeys"};
    for (const std::string& f : c.files) args.insert(args.end(), {"--reg", f});
    args.insert(args.end(), {"reg", "query", c.key, "--recurse", "--json"});
    const CliResult r = Vindra::RunRaw(args);
    ASSERT_EQ(r.code, 0) << r;
    EXPECT_EQ(r.err, "");
    // Two nearly empty documents could also be equal, so the expected one must have real content
    // before the comparison means much.
    ASSERT_GT(expected.size(), 1000u);
    EXPECT_EQ(r.out, expected);
  }
}

TEST(CliRegQueryStream, ADamagedValueIsNamedWithFileAndLineWhenItsKeyIsRead) {
  Vindra vindra;
  const std::string file = vindra
                               .Write("user.reg",
                                      "WINE REGISTRY Version 2\n\n[Software\\\\Good] "
                                      "1\n\"a\"=\"fine\"\n\n[Software\\\\Bad] 1\n\"b\"=dword:nope\n"
                                      "\n[Software\\\\Zed] 1\n\"z\"=\"fine\"\n")
                               .string();
  // The damage in Bad does not fail a query that reads only Good, although both keys are in the
  // same file.
  const CliResult good = vindra({"--reg", file, "reg", "query", "Software\\Good", "--json"});
  ASSERT_EQ(good.code, 0) << good;
  EXPECT_EQ(good.Json()["keys"][0]["values"][0]["text"], "fine");
  // Three ways to reach Bad: by its own name, by recursion from its parent, and by the JSON walk
  // from the root, which has passed Good before it meets the damage.
  const std::vector<std::vector<std::string>> reads = {
      {"reg", "query", "Software\\Bad"},
      {"reg", "query", "Software", "--recurse"},
      {"reg", "query", "", "--recurse", "--json"},
  };
  for (const auto& read : reads) {
    SCOPED_TRACE(read[2]);
    ExpectOneLineError(vindra(Concat({"--reg", file}, read)), 1, {file + ":7:", "dword"});
  }
}

TEST(CliRegQueryStream, AnEndlesslyNestedKeyIsOneLineNamingFileAndLine) {
  Vindra vindra;
  // Builds one key path of 100000 parts. The loop starts at 1 because the first part is already
  // there, and the backslash is doubled once more for the file's own escaping.
  std::string path = "a";
  for (int i = 1; i < 100000; ++i) path += "\\\\a";
  const std::string file =
      vindra.Write("deep.reg", "WINE REGISTRY Version 2\n\n[" + path + "] 1\n\"v\"=\"x\"\n").string();
  ExpectOneLineError(vindra({"--reg", file, "reg", "query", "", "--recurse", "--json"}), 1, {file + ":3:", "512"});
}

}  // namespace
}  // namespace quarn::app::testing
