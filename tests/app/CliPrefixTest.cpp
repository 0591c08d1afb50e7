// `vindra --prefix DIR` over a small hand-made Wine prefix: its registry, its drives and its user's AppData are
// used, the sample's host profile stands for the IDE; --host, --drive and --appdata change each of these.
#include "CliTestSupport.h"

#include <map>
#include <set>

namespace quarn::app::testing {
namespace {

using ::testing::HasSubstr;

// Builds a small Wine prefix in a temporary folder and checks which source each part of the
// environment is taken from. SetUp writes the registry, copies one expert's DLL and writes its
// settings; the tests then run commands with `--prefix` and look for values that differ from the
// sample's, such as Ctrl+Alt+U, so that a mix-up of sources shows. Later tests remove or replace
// one piece at a time, by deleting a file or by giving `--drive`, `--appdata` or `--host`. The
// last ones pass damaged input and expect a single error line that names the file.
constexpr int kShiftFlag = 0x2000, kCtrlFlag = 0x4000, kAltFlag = 0x8000;
// Relative, so that it can be appended to the sample's drive folder as well as to a Windows drive
// letter.
const fs::path kModuleInSample = "Program Files (x86)/Embarcadero/Studio/20.0/bin/coreide260.bpl";

// The DDevExtensions settings file with the Find Unit/Use Unit hot key it gives.
std::string DDevSettings(int findUseUnitHotKey) {
  // The value is written in decimal: Ctrl+Alt+U is 0x4000 | 0x8000 | 0x55, which is 0xC055, and
  // stands in the file as 49237.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DDevExtensions>\n  <UnitSelector>\n    <FindUseUnitHotKey "
         "Value=\"" +
         std::to_string(findUseUnitHotKey) + "\"/>\n  </UnitSelector>\n</DDevExtensions>\n";
}

// A prefix with the Visual Studio keymap active, DDevExtensions installed, and a user "tester".
class CliPrefix : public ::testing::Test {
protected:
  // Runs before each test on a new fixture object, so a test may delete or overwrite parts of the
  // prefix without affecting the next one.
  void SetUp() override {
    prefix_ = vindra_.Dir() / "prefix";
    // The file format itself doubles backslashes, and the C++ literal doubles them again, so four
    // here are one in the path. "Editor SpeedSetting" picks the active keymap, the Experts value
    // says where the DLL should be, and "AppData" leads to the folder with the settings written
    // below.
    vindra_.Write("prefix/user.reg",
                  "WINE REGISTRY Version 2\n"
                  ";; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n"
                  "[Software\\\\Embarcadero\\\\BDS\\\\20.0] 1700000000\n\"ProductVersion\"=\"26\"\n\n"
                  "[Software\\\\Embarcadero\\\\BDS\\\\20.0\\\\Editor\\\\Options] 1700000000\n"
                  "\"Editor SpeedSetting\"=\"Borland.VisualStudio\"\n\n"
                  "[Software\\\\Embarcadero\\\\BDS\\\\20.0\\\\Experts] 1700000000\n"
                  "\"DDevExtensions\"=\"C:\\\\Program Files (x86)\\\\DDevExtensions\\\\DDevExtensions26.dll\"\n\n"
                  "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell Folders] 1700000000\n"
                  "\"AppData\"=\"C:\\\\users\\\\tester\\\\AppData\\\\Roaming\"\n");
    const fs::path dll = prefix_ / "drive_c/Program Files (x86)/DDevExtensions/DDevExtensions26.dll";
    // copy_file does not create missing folders, so the target's parent has to exist first.
    fs::create_directories(dll.parent_path());
    fs::copy_file(fs::path(SampleDriveC()) / "Program Files (x86)/DDevExtensions/DDevExtensions26.dll", dll);
    // Ctrl+Alt+U instead of the sample's Shift+Ctrl+U.
    vindra_.Write("prefix/drive_c/users/tester/AppData/Roaming/DDevExtensions/DDevExtensions26.xml",
                  DDevSettings(kCtrlFlag | kAltFlag | 'U'));
  }

  // The primary text of DDevExtensions' Find Unit/Use Unit item in `list --json`, "" when the group is absent.
  static std::string FindUseUnitKey(const CliResult& r) {
    // Held in a variable because the loop below refers to parts of the document, which must live
    // as long as the loop does.
    const auto doc = r.Json();
    for (const auto& element : doc["elements"]) {
      if (element["name"] != "DDevExtensions v2") continue;
      for (const auto& item : element["items"]) {
        if (item["details"] == "Find Unit/Use Unit") return item["primaryText"];
      }
    }
    return "";
  }

  // A set is enough because the tests ask whether a group is there, not where it stands or how
  // often.
  static std::set<std::string> Groups(const CliResult& r) {
    std::set<std::string> names;
    const auto doc = r.Json();
    for (const auto& element : doc["elements"]) names.insert(element["name"]);
    return names;
  }

  Vindra vindra_{"prefix"};
  // Empty until SetUp fills it in; SetUp itself creates the prefix below this path.
  fs::path prefix_;
};

TEST_F(CliPrefix, ThePrefixRegistryIsUsedAndTheSampleHostStandsIn) {
  const CliResult elements = vindra_({"--prefix", prefix_.string(), "elements", "--json"});
  ASSERT_EQ(elements.code, 0) << elements;
  // Indexed by class so that the checks need no search. A class that is not listed yields a null
  // entry, whose "usable" equals neither true nor false, so the check fails instead of crashing.
  std::map<std::string, nlohmann::json> byClass;
  const auto doc = elements.Json();
  for (const auto& entry : doc["elements"]) byClass[entry["class"]] = entry;
  EXPECT_EQ(byClass["TDelphiEditorVisualStudioElement"]["usable"], true);
  EXPECT_EQ(byClass["TDelphiEditorDefaultElement"]["usable"], false);
  // The reason quotes the registry value, which shows that the keymap came from the prefix's
  // user.reg.
  EXPECT_EQ(byClass["TDelphiEditorDefaultElement"]["reason"], "the active editor keymap is Borland.VisualStudio");
  EXPECT_EQ(byClass["TDDevExtensions2Element"]["usable"], true) << "its DLL is on the prefix's drive C:";
  EXPECT_EQ(byClass["TCastalia2014Element"]["usable"], false) << "not installed in this prefix";

  // The options come after the command here and before it above; both orders have to work.
  const CliResult list = vindra_({"list", "--json", "--prefix", prefix_.string()});
  ASSERT_EQ(list.code, 0) << list;
  const auto groups = Groups(list);
  EXPECT_TRUE(groups.count("Delphi Editor : Visual Studio"));
  EXPECT_TRUE(groups.count("Delphi Menu")) << "the sample's host profile gives the main menu";
  EXPECT_FALSE(groups.count("Delphi Editor : Default"));
  EXPECT_FALSE(groups.count("Castalia v2014"));
  EXPECT_EQ(FindUseUnitKey(list), "Ctrl+Alt+U") << "read from the AppData folder the prefix's Shell Folders name";

  const CliResult reg =
      vindra_({"--prefix", prefix_.string(), "reg", "query", "Software\\Embarcadero\\BDS\\20.0\\Editor\\Options"});
  ASSERT_EQ(reg.code, 0) << reg;
  EXPECT_THAT(reg.out, HasSubstr("Editor SpeedSetting    REG_SZ    Borland.VisualStudio\n"));
  // The sample's own keymap is the default one, so finding it here would mean that the wrong
  // registry was read.
  EXPECT_THAT(reg.out, ::testing::Not(HasSubstr("Borland.Default")));
}

// The sample host's modules lie on the sample's drive C:, which the prefix does not have: the bindings are
// found, their files are not.
TEST_F(CliPrefix, TheDrivesAreThePrefixsNotTheSamples) {
  const CliResult lookup = vindra_({"--prefix", prefix_.string(), "lookup", "Ctrl+K", "--json"});
  ASSERT_EQ(lookup.code, 0) << lookup;
  const auto doc = lookup.Json();
  ASSERT_EQ(doc["bindings"].size(), 2u);
  for (const auto& binding : doc["bindings"]) EXPECT_EQ(binding["fileInformation"], nlohmann::json::array()) << binding;

  // On a host with forward slashes this path mixes both separators. The error has to repeat it
  // exactly as given.
  const std::string coreide = "C:\\" + kModuleInSample.string();
  const CliResult missing = vindra_({"--prefix", prefix_.string(), "fileinfo", coreide, "--json"});
  EXPECT_EQ(missing.code, 1) << missing;
  EXPECT_EQ(missing.err, "vindra: " + coreide + ": no such file\n");
  // The counterpart to the missing module: this DLL was copied into the prefix by SetUp, so the
  // same drive letter does find it.
  EXPECT_EQ(vindra_({"--prefix", prefix_.string(), "fileinfo",
                     "C:\\Program Files (x86)\\DDevExtensions\\DDevExtensions26.dll", "--json"})
                .Json()["ok"],
            true);
}

TEST_F(CliPrefix, TheSampleHostStandingInIsSaidOnceByTheCommandsThatReadIt) {
  // The line is matched in full and counted among the lines of standard error, so a notice printed
  // twice fails just as a missing one does.
  const std::string kNotice =
      "vindra: warning: no --host given: the main menu, the packages and the key bindings come from the sample's IDE "
      "host profile";
  const std::string prefix = prefix_.string();
  // A profile from the samples folder, but named with --host. Naming it is what silences the
  // notice, not what it contains.
  const std::string host = (SourceDir() / "samples/host.json").string();
  const struct {
    std::vector<std::string> args;
    bool notice;
  } cases[] = {
      {{"--prefix", prefix, "list"}, true},
      {{"--prefix", prefix, "lookup", "Ctrl+K", "--json"}, true},
      {{"--prefix", prefix, "--host", host, "list"}, false},
      {{"--prefix", prefix, "reg", "query", "Software\\Embarcadero"}, false},
      {{"--prefix", prefix, "fileinfo", "C:\\Program Files (x86)\\DDevExtensions\\DDevExtensions26.dll"}, false},
      {{"list"}, false},  // the sample environment: its host is no stand-in
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CliResult r = vindra_(c.args);
    ASSERT_EQ(r.code, 0) << r;
    const auto lines = r.ErrLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), kNotice), c.notice ? 1 : 0) << r;
  }
}

TEST_F(CliPrefix, AnInstalledExpertThatCannotBeReadIsNamedNotDropped) {
  // The run before the change shows that the line is absent while the DLL is in place.
  const CliResult before = vindra_({"--prefix", prefix_.string(), "list"});
  ASSERT_EQ(before.code, 0) << before;
  EXPECT_THAT(before.out, ::testing::Not(HasSubstr("Installed but not read")));

  // The registry still names the DLL, so the expert counts as installed although its file is gone.
  fs::remove(prefix_ / "drive_c/Program Files (x86)/DDevExtensions/DDevExtensions26.dll");
  const CliResult r = vindra_({"--prefix", prefix_.string(), "list"});
  ASSERT_EQ(r.code, 0) << r;
  // The hint is the last line of the list, and the exit code stays 0: one unreadable expert does
  // not spoil the rest.
  EXPECT_EQ(r.OutLines().back(), "Installed but not read: DDevExtensions v2 (vindra elements says why)");
  EXPECT_THAT(vindra_({"--prefix", prefix_.string(), "elements"}).out,
              HasSubstr("not usable  DDevExtensions v2: DLL not found at C:\\Program Files (x86)\\DDevExtensions\\"));
}

TEST_F(CliPrefix, DosDevicesMapTheDrives) {
  // Wine keeps its drive mapping as links in this folder, named by letter and colon. The target
  // "../drive_c" is relative to the folder the link lies in, not to the current directory.
  fs::create_directories(prefix_ / "dosdevices");
  // Windows lets only some users make symbolic links.
  if (std::error_code ec; fs::create_directory_symlink("../drive_c", prefix_ / "dosdevices/c:", ec), ec) {
    // GTEST_SKIP leaves the test at once. Past this point links are known to work, so the later
    // one uses the overload that throws on failure.
    GTEST_SKIP() << "no symbolic links here: " << ec.message();
  }
  // Outside the prefix, so the module can be reached as D: through the link and not by way of
  // drive C:.
  const fs::path tools = vindra_.Dir() / "tools";
  fs::create_directories(tools);
  fs::copy_file(fs::path(SampleDriveC()) / kModuleInSample, tools / "coreide260.bpl");
  fs::create_directory_symlink(tools, prefix_ / "dosdevices/d:");
  // An entry that is not a drive letter must not disturb the mapping.
  vindra_.Write("prefix/dosdevices/notadrive", "");

  EXPECT_EQ(vindra_({"--prefix", prefix_.string(), "fileinfo", "D:\\coreide260.bpl", "--json"}).Json()["ok"], true);
  // Neither the drive letter nor the file name depends on letter case, even where the host's file
  // system does.
  EXPECT_EQ(vindra_({"--prefix", prefix_.string(), "fileinfo", "d:\\COREIDE260.BPL", "--json"}).Json()["ok"], true);
  const CliResult list = vindra_({"--prefix", prefix_.string(), "list", "--json"});
  ASSERT_EQ(list.code, 0) << list;
  EXPECT_EQ(FindUseUnitKey(list), "Ctrl+Alt+U") << "C: through dosdevices";

  // Without the link, D: is no drive.
  fs::remove(prefix_ / "dosdevices/d:");
  const CliResult noDrive = vindra_({"--prefix", prefix_.string(), "fileinfo", "D:\\coreide260.bpl", "--json"});
  EXPECT_EQ(noDrive.code, 1) << noDrive;
  EXPECT_THAT(noDrive.err, ::testing::HasSubstr("no such file (no drive is mapped for it)"));
}

TEST_F(CliPrefix, DriveAndAppDataOptionsOverrideThePrefix) {
  // --appdata: another folder with other settings.
  const fs::path other = vindra_.Dir() / "otherappdata";
  // Ctrl, Shift and Y give 0x6059, or 24665 in the file. The program prints Shift before Ctrl,
  // hence "Shift+Ctrl+Y" below.
  vindra_.Write("otherappdata/DDevExtensions/DDevExtensions26.xml", DDevSettings(kCtrlFlag | kShiftFlag | 'Y'));
  const CliResult appData = vindra_({"--prefix", prefix_.string(), "--appdata", other.string(), "list", "--json"});
  ASSERT_EQ(appData.code, 0) << appData;
  EXPECT_EQ(FindUseUnitKey(appData), "Shift+Ctrl+Y");
  const CliResult appDataAfter =
      vindra_({"--prefix", prefix_.string(), "list", "--json", "--appdata", other.string() + "/"});
  EXPECT_EQ(FindUseUnitKey(appDataAfter), "Shift+Ctrl+Y") << "after the command, with a trailing slash";

  // --drive C=: an empty drive instead of the prefix's: the expert's DLL is gone.
  const fs::path empty = vindra_.Dir() / "emptydrive";
  // The folder has to exist but stays empty. Mapping C: to it replaces the prefix's drive as a
  // whole; files missing from it are not looked up in drive_c.
  fs::create_directories(empty);
  const CliResult drive =
      vindra_({"--prefix", prefix_.string(), "--drive", "C=" + empty.string(), "elements", "--json"});
  ASSERT_EQ(drive.code, 0) << drive;
  const auto doc = drive.Json();
  for (const auto& entry : doc["elements"]) {
    if (entry["class"] == "TDDevExtensions2Element") {
      EXPECT_EQ(entry["usable"], false) << entry;
    }
  }
  // --drive on top of the sample's files: a module read through a new letter.
  const CliResult extra =
      vindra_({"--drive", "x=" + (fs::path(SampleDriveC()) / kModuleInSample).parent_path().string(), "fileinfo",
               "X:\\coreide260.bpl", "--json"});
  ASSERT_EQ(extra.code, 0) << extra;
  EXPECT_EQ(extra.Json()["ok"], true);
}

TEST_F(CliPrefix, AHostProfileGivesTheIde) {
  // A profile with one menu item and one binding, both unlike the sample's, so that what the
  // commands show can be traced to this file.
  const fs::path host = vindra_.Write("host.json",
                                      R"({"baseKey": "Software\\Embarcadero\\BDS\\20.0",
          "menu": [{"name": "ToolsMenu", "caption": "&Tools", "items": [
                     {"name": "ToolsFrobItem", "caption": "&Frobnicate", "shortcut": "Ctrl+Alt+F9"}]}],
          "keyboards": [{"name": "Default", "bindings": [{"shortcut": "Ctrl+K", "code": "0x00001000"}]}]})");
  const CliResult list =
      vindra_({"--prefix", prefix_.string(), "--host", host.string(), "list", "--primary", "Ctrl+Alt+F9", "--json"});
  ASSERT_EQ(list.code, 0) << list;
  // The item counts when group and text both match. The "&" that marks the access key in the
  // caption is gone from the details: "&Frobnicate" becomes "Frobnicate".
  bool found = false;
  const auto doc = list.Json();
  for (const auto& element : doc["elements"]) {
    for (const auto& item : element["items"])
      found = found || (element["name"] == "Delphi Menu" && item["details"] == "Frobnicate");
  }
  EXPECT_TRUE(found) << list.out;
  const CliResult lookup =
      vindra_({"--host", host.string(), "--prefix", prefix_.string(), "lookup", "Ctrl+K", "--json"});
  ASSERT_EQ(lookup.code, 0) << lookup;
  // The sample's profile has two bindings on Ctrl+K. One here means that the given profile
  // replaces the sample's and is not merged with it.
  EXPECT_EQ(lookup.Json()["bindings"].size(), 1u);
}

// A damaged key binding stops the commands that show bindings before they start; the others do not read the
// keyboards, and neither pay for them nor fail on them.
TEST_F(CliPrefix, ADamagedKeyBindingStopsOnlyTheCommandsThatShowBindings) {
  // The binding gives its handler as an offset into a module, but the profile lists no modules, so
  // there is no base to work out an address from.
  const fs::path host = vindra_.Write("host.json",
                                      R"({"baseKey": "Software\\Embarcadero\\BDS\\20.0",
          "keyboards": [{"name": "Default", "bindings": [{"shortcut": "Ctrl+K", "module": "gone.bpl", "offset": 1}]}]})");
  const std::vector<std::string> environment = {"--prefix", prefix_.string(), "--host", host.string()};
  const std::string out = (vindra_.Dir() / "matrix.csv").string();
  // The first element spells out its type, which fixes the type of the whole list; the ones after
  // it can then be plain braces.
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"lookup", "Ctrl+K"}, {"export", "--format", "csv", "-o", out}}) {
    SCOPED_TRACE(command.front());
    ExpectOneLineError(vindra_(Concat(environment, command)), 1,
                       {host.string(), "keyboards[0].bindings[0].module: no module of that name under modules"});
  }
  // The failure comes before the output file is created, so no empty or partial export is left
  // behind.
  EXPECT_FALSE(fs::exists(out));
  for (const std::vector<std::string>& command : {std::vector<std::string>{"list"},
                                                  {"conflicts"},
                                                  {"free", "--limit", "1"},
                                                  {"elements"},
                                                  {"keyboard", "--text"}}) {
    const CliResult r = vindra_(Concat(environment, command));
    EXPECT_EQ(r.code, 0) << r;
    EXPECT_EQ(r.err, "") << command.front();
  }
}

TEST_F(CliPrefix, BadInputIsOneLineNamingTheFile) {
  struct Case {
    const char* what;
    std::string hostText;  // written to host.json and given with --host; "" for none
    // Used when hostText is empty; otherwise the loop puts the --host option in its place.
    std::vector<std::string> args;
    // Texts that the single error line must contain, usually the file and then the place in it,
    // such as "menu[0].items[0].shortcut" with indexes counted from 0.
    std::vector<std::string> mentions;
  };
  const std::string host = (vindra_.Dir() / "host.json").string();
  const Case cases[] = {
      {"host: wrong type", R"({"baseKey": 5})", {}, {host, "baseKey"}},
      {"host: bad shortcut",
       R"({"baseKey": "x", "menu": [{"name": "A", "caption": "&A", "items": [{"name": "B", "shortcut": "Hyper+Q"}]}]})",
       {},
       {host, "menu[0].items[0].shortcut"}},
      {"host: misspelt field", R"({"baseKey": "x", "colour": 1})", {}, {host, "colour"}},
      {"host: not JSON", "{\"baseKey\": ", {}, {host, "line"}},
      // The byte the parser stopped at is quoted escaped, never raw.
      {"host: not UTF-8", "\xff\xfe", {}, {host, "line", "'\\xFF'"}},
      {"host: missing",
       "",
       {"--host", (vindra_.Dir() / "nohost.json").string()},
       {(vindra_.Dir() / "nohost.json").string()}},
      {"prefix: not a folder",
       "",
       {"--prefix", (vindra_.Dir() / "nowhere").string()},
       {(vindra_.Dir() / "nowhere").string()}},
      {"prefix: no user.reg", "", {"--prefix", vindra_.Dir().string() + "/prefix/drive_c"}, {"user.reg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = c.args;
    // The same host.json is rewritten for one case after another, which works because the commands
    // of a case have finished before the next begins.
    if (!c.hostText.empty()) {
      vindra_.Write("host.json", c.hostText);
      args = {"--host", host};
    }
    // Adds the good prefix unless the case brings its own. A second --prefix would otherwise
    // compete with the broken one that the case is about.
    if (std::find(args.begin(), args.end(), "--prefix") == args.end())
      args.insert(args.end(), {"--prefix", prefix_.string()});
    // Two commands that need different parts of the environment have to report the same fault in
    // the same way, with exit code 1.
    for (const char* command : {"list", "elements"})
      ExpectOneLineError(vindra_(Concat(args, {command})), 1, c.mentions);
  }
}

}  // namespace
}  // namespace quarn::app::testing
