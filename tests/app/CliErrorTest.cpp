// Failures deep inside a scan reach the user as one line naming what failed, never as a stack trace or a bare
// exception text.
#include "CliTestSupport.h"
#include "app/cli/TextLayout.h"

namespace quarn::app::testing {
namespace {

struct WrongType {
  const char* element;
  const char* key;  // below HKEY_CURRENT_USER
  const char* value;  // the value's name
  const char* line;  // the value as a Wine registry line, of the wrong type
};

const WrongType kWrongTypes[] = {
    {"Castalia v2014", "Software\\TwoDesk\\Castalia\\Options2014", "Code templates:Template trigger",
     "\"Code templates:Template trigger\"=\"Space\""},
    {"Castalia v2014", "Software\\TwoDesk\\Castalia\\Options2014", "Clipboard:Multipaste shortcut",
     "\"Clipboard:Multipaste shortcut\"=\"Ctrl+V\""},
    {"DDevExtensions v2", "Software\\DelphiTools\\DDevExtensions\\26\\ComponentSelector", "Hotkey", "\"Hotkey\"=\"x\""},
    {"XE Plus Pack", "Software\\Embarcadero\\BDS\\20.0\\JED Software\\Activate Project\\Keys", "Activate",
     "\"Activate\"=dword:00000001"},
    {"Delphi Editor : Default", "Software\\Embarcadero\\BDS\\20.0\\Editor\\Options", "Use CtrlAlt Keys",
     "\"Use CtrlAlt Keys\"=dword:00000001"},
};

// The Wine form of a key path: every backslash doubled.
std::string WineKey(std::string key) {
  std::string out;
  for (const char c : key) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return out;
}

TEST(CliErrors, AWrongTypedValueNamesTheElementTheKeyAndTheValue) {
  Vindra vindra;
  for (const WrongType& c : kWrongTypes) {
    SCOPED_TRACE(std::string(c.element) + ": " + c.value);
    const fs::path override = vindra.Write("override.reg", std::string("WINE REGISTRY Version 2\n\n[") +
                                                               WineKey(c.key) + "] 1700000000\n" + c.line + "\n");
    const auto args = Concat(SampleEnvironmentArgs(), {"--reg", override.string()});
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"list"}, {"list", "--json"}, {"list", "--conflicts"}, {"lookup", "Ctrl+K"}}) {
      const CliResult r = vindra(Concat(args, command));
      ExpectOneLineError(
          r, 1, {std::string("vindra: ") + c.element + ": ", c.value, std::string("HKEY_CURRENT_USER\\") + c.key});
    }
    // What does not read the value is not hurt by it.
    const CliResult query = vindra(Concat(args, {"reg", "query", "Software"}));
    EXPECT_EQ(query.code, 0) << query;
  }
}

// Without the override the same arguments give the sample's list: the failure above comes from the value.
TEST(CliErrors, TheSampleNamedFileByFileListsCleanly) {
  Vindra vindra;
  const CliResult named = vindra(Concat(SampleEnvironmentArgs(), {"list", "--json"}));
  const CliResult embedded = vindra({"list", "--json"});
  ASSERT_EQ(named.code, 0) << named;
  EXPECT_EQ(named.err, "");
  EXPECT_EQ(named.out, embedded.out);
}

// A keymap whose option cannot be read is shown as unusable with the reason, and `elements` still succeeds.
TEST(CliErrors, ElementsReportsUnreadableSettingsAsTheReason) {
  Vindra vindra;
  const fs::path override =
      vindra.Write("override.reg",
                   "WINE REGISTRY Version 2\n\n[Software\\\\Embarcadero\\\\BDS\\\\20.0\\\\Editor\\\\Options] "
                   "1\n\"Editor SpeedSetting\"=dword:00000001\n");
  const CliResult r = vindra(Concat(SampleEnvironmentArgs(), {"--reg", override.string(), "elements", "--json"}));
  ASSERT_EQ(r.code, 0) << r;
  const auto doc = r.Json();
  int keymaps = 0;
  for (const auto& entry : doc["elements"]) {
    if (entry["class"].get<std::string>().rfind("TDelphiEditor", 0) != 0) continue;
    ++keymaps;
    EXPECT_EQ(entry["usable"], false) << entry;
    EXPECT_THAT(entry["reason"].get<std::string>(), ::testing::HasSubstr("'Editor SpeedSetting'")) << entry;
  }
  EXPECT_EQ(keymaps, 6);
  ExpectOneLineError(vindra(Concat(SampleEnvironmentArgs(), {"--reg", override.string(), "list"})), 1,
                     {"Delphi Editor : ", "Editor SpeedSetting"});
}

}  // namespace
}  // namespace quarn::app::testing

namespace quarn::app::testing {
namespace {

TEST(CliErrors, UsageErrorsNameTheWordAtFault) {
  Vindra vindra;
  const std::string file = (SourceDir() / "samples/user.reg").string();
  struct Case {
    std::vector<std::string> args;
    std::string mention;
  };
  const Case cases[] = {
      {{"bogus"}, "unknown command 'bogus'"},
      {{"--reg", file, "bogus"}, "unknown command 'bogus'"},
      {{"reg", "bogus"}, "unknown command 'bogus'"},
      {{"list", "extra"}, "extra"},
      // One file per --reg: a second word is not taken as another file.
      {{"--reg", file, file, "list"}, file},
      {{"--drive", "C=/tmp", "D=/tmp", "list"}, "D=/tmp"},
      {{"--drive", "1=/tmp", "list"}, "--drive"},
      {{"list", "--primary", "Ctrl+Foo"}, "--primary"},
      // They would change nothing without a text to match.
      {{"list", "--regex"}, "--regex requires --text"},
      {{"list", "--case-sensitive", "--primary", "F5"}, "--case-sensitive requires --text"},
      {{"help", "bogus"}, "unknown command 'bogus'"},
      {{"help", "reg", "bogus"}, "unknown command 'bogus'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    ExpectOneLineError(vindra(c.args), 2, {c.mention});
  }
}

// A folder the user names that is not there would otherwise read as a drive or settings folder with nothing in it.
TEST(CliErrors, AMissingFolderGivenAsDriveOrAppDataIsAFileError) {
  Vindra vindra;
  const std::string missing = (vindra.Dir() / "missing").string();
  const std::string file = vindra.Write("afile", "").string();
  const std::vector<std::string> cases[] = {
      {"--drive", "D=" + missing, "list"},
      {"--appdata", missing, "list"},
      {"--appdata", file, "elements"},
      {"--drive", "E=" + file, "lookup", "Ctrl+K"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    ExpectOneLineError(vindra(args), 1, {args[1].substr(args[1].find('=') + 1), "no such folder"});
  }
  EXPECT_EQ(vindra({"--appdata", vindra.Dir().string(), "--drive", "D=" + vindra.Dir().string(), "list"}).code, 0);
}

TEST(CliErrors, HelpIsNoError) {
  Vindra vindra;
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"list", "--help"}, {"-h"}}) {
    const CliResult r = vindra(args);
    EXPECT_EQ(r.code, 0) << r;
    EXPECT_EQ(r.err, "");
    EXPECT_THAT(r.out, ::testing::HasSubstr("Usage")) << r;
  }
  EXPECT_THAT(vindra({"--help"}).out, ::testing::Not(::testing::HasSubstr("--no-global-hotkeys"))) << "hidden";
}

TEST(CliErrors, VersionAndTheHelpOfEachCommand) {
  Vindra vindra;
  const CliResult version = vindra({"--version"});
  EXPECT_EQ(version.code, 0) << version;
  EXPECT_EQ(version.out, std::string("vindra ") + VINDRA_VERSION + "\n");

  // `help COMMAND` is `COMMAND --help`; a command's help names the whole command and lists the environment
  // options, which it takes too.
  const struct {
    std::vector<std::string> help, asked;
    std::string usage;
  } cases[] = {
      {{"help", "list"}, {"list", "--help"}, "Usage: vindra list [OPTIONS]"},
      {{"help", "reg", "query"}, {"reg", "query", "--help"}, "Usage: vindra reg query [OPTIONS] KEY"},
      {{"help"}, {"--help"}, "Usage: vindra [OPTIONS] SUBCOMMAND"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.usage);
    const CliResult help = vindra(c.help), asked = vindra(c.asked);
    EXPECT_EQ(help.code, 0) << help;
    EXPECT_EQ(help.out, asked.out);
    EXPECT_THAT(help.out, ::testing::HasSubstr(c.usage + "\n"));
    EXPECT_THAT(help.out, ::testing::HasSubstr("--prefix DIR"));
  }
  EXPECT_THAT(vindra({"help", "list"}).out, ::testing::HasSubstr("Environment options (before or after the command):"));

  // On a terminal the help is wrapped at words to its width, descriptions under their column.
  const CliResult narrow = vindra({"list", "--help"}, 60);
  for (const std::string& line : narrow.OutLines()) EXPECT_LE(DisplayWidth(line), 60) << line;
  EXPECT_THAT(narrow.out, ::testing::HasSubstr("  --primary KEY               only items whose primary\n"
                                               "                              matches KEY"));
}

// A run sets up only the commands its words name. Whatever the words, it must answer as it does with every
// command there: the help, the errors, a command's value that names another command.
TEST(CliErrors, SettingUpOnlyTheNamedCommandsChangesNoAnswer) {
  Vindra vindra;
  const std::string settings = vindra.SettingsFile().string();
  const std::vector<std::string> cases[] = {
      {},
      {"bogus"},
      {"--version"},
      {"--help"},
      {"-h"},
      {"help"},
      {"help", "list"},
      {"help", "reg", "query"},
      {"list", "--help"},
      {"list", "-sh"},
      // The root's help, which lists every command, with a command's name as an option's value.
      {"--help", "--host", "list"},
      {"-h", "--host", "list"},
      {"help", "--host", "list"},
      {"reg"},
      {"reg", "bogus"},
      {"list", "extra"},
      {"list", "export"},
      {"list", "--text", "export"},
      {"--host", "list", "elements"},
      {"elements", "--json"},
      {"free", "--modifiers", "Ctrl+Alt", "--limit", "3"},
      {"--settings", "list", "elements"},
      {"lookup"},
      {"lst"},
  };
  for (std::vector<std::string> args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    args.insert(args.begin(), {"--settings", settings, "--no-global-hotkeys", "--sample"});
    const CliResult named = Vindra::RunRaw(args, 0, CommandSetup::Named);
    const CliResult every = Vindra::RunRaw(args, 0, CommandSetup::Every);
    EXPECT_EQ(named.code, every.code) << named;
    EXPECT_EQ(named.out, every.out);
    EXPECT_EQ(named.err, every.err);
  }
}

}  // namespace
}  // namespace quarn::app::testing
