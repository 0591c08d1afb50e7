/*
 * Checks how JSON text becomes a HostProfile: a host with its services and a list of modules. Bad
 * input must end in a HostProfileError whose text names the file and the field. Keyboards can be
 * read at load or, with KeyBindingsRead::WhenAsked, at the first question to the keyboard
 * services, and much of the code compares the two ways. One table of bad profiles serves both, so
 * a new entry is checked in each. Shortcut texts, files on disk and the example in the
 * documentation have tests of their own.
 */
#include "platform/ide/HostProfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace quarn::platform::ide {
namespace {

// Mixes the accepted spellings on purpose: numbers as decimals, as "0x" texts and as "$" texts,
// shortcuts as key texts and as plain numbers. One package leaves out "loaded", and one binding
// writes its module in another letter case than the module list does. Many expected values in the
// first test are worked out from this text, so the two have to change together.
constexpr const char* kProfile = R"({
  "baseKey": "Software\\Embarcadero\\BDS\\20.0",
  "menu": [
    {"name": "FileMenu", "caption": "&File", "items": [
      {"name": "FileOpenItem", "caption": "&Open...", "shortcut": "Ctrl+O"},
      "-",
      {"name": "FileSaveAllItem", "caption": "Save A&ll", "shortcut": "Shift+Ctrl+S", "action": "FileSaveAllCommand"}
    ]},
    {"name": "ToolsMenu", "caption": "&Tools", "shortcut": 32852, "items": [
      {"caption": "&Options..."}, "-", {"caption": "Deep", "items": [{"caption": "Deeper", "shortcut": "F12"}]}
    ]}
  ],
  "packages": [{"name": "coreide260.bpl", "loaded": true}, {"name": "dclsmp260.bpl", "loaded": false},
               {"name": "vclide260.bpl"}],
  "modules": [
    {"name": "bds.exe", "path": "C:\\Studio\\bin\\bds.exe", "base": 4194304, "size": "0x00200000"},
    {"name": "coreide260.bpl", "path": "C:\\Studio\\bin\\coreide260.bpl", "base": "$20000000", "size": "0x800000"}
  ],
  "keyboards": [
    {"name": "Brief", "bindings": [{"shortcut": "Ctrl+K", "code": "0x1"}]},
    {"name": "Default", "active": true, "bindings": [
      {"shortcut": "Ctrl+K", "module": "CoreIDE260.bpl", "offset": "0x1A2B0", "data": "0x0A81C040",
       "context": "0x0B000000", "reserved": -1},
      {"shortcut": "Alt+[", "code": "0x06A3F2C0"},
      {"shortcut": 16459, "module": "bds.exe", "offset": 16, "reserved": "0xFFFFFFFE"}
    ]}
  ]
})";

TEST(HostProfileTest, ReadsEveryPartOfAProfile) {
  const HostProfile profile = ParseHostProfile(kProfile, "host.json");
  const IdeHost& host = *profile.host;
  // An ASSERT, since the lines below dereference these services and a null one would end the whole
  // test program.
  ASSERT_TRUE(host.Services && host.NTA && host.Packages && host.Keyboard && host.SplashScreen && host.AboutBox &&
              host.EnvironmentOptions);
  EXPECT_EQ(host.Services->BaseRegistryKey, "Software\\Embarcadero\\BDS\\20.0");

  // The root item is not in the profile: it has no caption and holds the entries of "menu" as its
  // children.
  const TMenuItem& root = *host.NTA->MainMenu->Items;
  EXPECT_EQ(root.Caption, "");
  ASSERT_EQ(root.Count(), 2);
  const TMenuItem& file = *root.Items[0];
  EXPECT_EQ(file.Name, "FileMenu");
  EXPECT_EQ(file.Caption, "&File");
  ASSERT_EQ(file.Count(), 3);
  // A shortcut is the key code plus a bit for each modifier: Ctrl is 0x4000 and "O" is 0x4F, which
  // gives 0x404F. Shift adds 0x2000, so Shift+Ctrl+S below is 0x6053.
  EXPECT_EQ(file.Items[0]->ShortCut, 0x404F);
  EXPECT_TRUE(file.Items[1]->IsLine());
  EXPECT_EQ(file.Items[2]->ShortCut, 0x6053);
  EXPECT_EQ(file.Items[2]->Action, "FileSaveAllCommand");
  const TMenuItem& tools = *root.Items[1];
  EXPECT_EQ(tools.Name, "ToolsMenu");
  // Given as a number and taken as it is: 32852 is 0x8054, Alt (0x8000) with "T" (0x54).
  EXPECT_EQ(tools.ShortCut, 32852);
  EXPECT_EQ(tools.Items[2]->Items[0]->ShortCut, 0x7B);

  ASSERT_EQ(host.Packages->GetPackageCount(), 3);
  EXPECT_FALSE(host.Packages->GetPackage(1).Loaded);
  EXPECT_TRUE(host.Packages->GetPackage(2).Loaded);  // loaded unless the profile says otherwise

  ASSERT_EQ(profile.modules.size(), 2u);
  // 4194304 in decimal is 0x00400000; the other module gives its base as "$20000000", with the
  // same meaning as "0x20000000".
  EXPECT_EQ(profile.modules[0].base, 0x00400000u);
  EXPECT_EQ(profile.modules[1].name, "coreide260.bpl");
  EXPECT_EQ(profile.modules[1].path, "C:\\Studio\\bin\\coreide260.bpl");
  EXPECT_EQ(profile.modules[1].base, 0x20000000u);
  EXPECT_EQ(profile.modules[1].size, 0x00800000u);

  KeyboardServices& keyboard = *host.Keyboard;
  EXPECT_EQ(keyboard.ActiveKeyboard(), "Default");
  // Bindings come back in the order of the profile, and those of Brief, which also binds Ctrl+K,
  // are not among them.
  const auto bindings = keyboard.Bindings("Default");
  ASSERT_EQ(bindings.size(), 3u);
  EXPECT_EQ(bindings[0].KeyCode, 0x404B);
  // Module and offset become one address when the profile is read: base 0x20000000 plus offset
  // 0x1A2B0 is 0x2001A2B0. For bds.exe below, 0x00400000 plus 16 is 0x00400010.
  EXPECT_EQ(bindings[0].KeyProc.Code, 0x2001A2B0u);
  EXPECT_EQ(bindings[0].KeyProc.Data, 0x0A81C040u);
  EXPECT_EQ(bindings[0].Context, 0x0B000000u);
  EXPECT_EQ(bindings[0].Reserved, -1);
  // Next counts from 1 within the same keyboard: the other Ctrl+K binding is at index 2, so its
  // number is 3. The profile cannot set it; a "next" field is refused as unknown.
  EXPECT_EQ(bindings[0].Next, 3);  // the Ctrl+K binding of bds.exe, below it in the stack
  EXPECT_EQ(bindings[1].KeyCode, 0x80DB);
  EXPECT_EQ(bindings[1].KeyProc.Code, 0x06A3F2C0u);
  EXPECT_EQ(bindings[2].KeyProc.Code, 0x00400010u);
  // "0xFFFFFFFE" is read as a 32-bit pattern, which is -2 as a signed number.
  EXPECT_EQ(bindings[2].Reserved, -2);
}

// A service switched off leaves a null pointer in the host, so users of the host have to test each
// one. With IOTAServices off the base key may be missing, and a menu may still be given although
// INTAServices is off.
TEST(HostProfileTest, ServicesCanBeSwitchedOff) {
  const HostProfile profile = ParseHostProfile(
      R"({"services": {"IOTAServices": false, "INTAServices": false, "IOTAPackageServices": false,
                       "IOTAKeyboardServices": false, "IOTASplashScreenServices": false,
                       "IOTAAboutBoxServices": false, "INTAEnvironmentOptionsServices": false},
          "menu": [{"caption": "&File"}]})",
      "off.json");
  const IdeHost& host = *profile.host;
  EXPECT_FALSE(host.Services || host.NTA || host.Packages || host.Keyboard || host.SplashScreen || host.AboutBox ||
               host.EnvironmentOptions);

  // The smallest profile: a base key and nothing else; every service is there, empty.
  const HostProfile small = ParseHostProfile(R"({"baseKey": "Software\\Vendor"})", "small.json");
  EXPECT_TRUE(small.host->NTA && small.host->Keyboard);
  EXPECT_EQ(small.host->NTA->MainMenu->Items->Count(), 0);
  EXPECT_TRUE(small.modules.empty());
}

// A profile text and the complete message it must give when parsed under the name host.json.
struct BadProfile {
  const char* text;
  const char* message;
};

// Several entries sit right at a limit. 65536 is one above a 16-bit shortcut. Base 0xFFFF0000 plus
// size 0x10001 ends at 0x100000001, beyond 32 bits. Offset 16 is the first one outside a module of
// 16 bytes. Reserved 2147483648 is one above the largest signed 32-bit number, and the decimal
// text "4294967295" is refused although a hex text may use the top bit. Names of modules and
// keyboards count as duplicates without regard to letter case.
const BadProfile kBadProfiles[] = {
    {R"([1])", "host.json: expected an object at the top level"},
    {R"({"menu": []})", "host.json: baseKey: missing (or switch IOTAServices off under services)"},
    {R"({"baseKey": 5})", "host.json: baseKey: expected a text"},
    {R"({"baseKey": "K", "menus": []})", "host.json: menus: unknown field"},
    {R"({"baseKey": "K", "services": {"IOTAServices": 1}})",
     "host.json: services.IOTAServices: expected true or false"},
    {R"({"baseKey": "K", "services": {"IOTAFooServices": true}})",
     "host.json: services.IOTAFooServices: unknown service"},
    {R"({"baseKey": "K", "menu": [{}, {}, {"items": [{"shortcut": "Ctrl+Foo"}]}]})",
     "host.json: menu[2].items[0].shortcut: expected a key text or a number"},
    {R"({"baseKey": "K", "menu": [{"shortcut": 65536}]})",
     "host.json: menu[0].shortcut: expected a key text or a number"},
    {R"({"baseKey": "K", "menu": [{"shortcut": -1}]})", "host.json: menu[0].shortcut: expected a key text or a number"},
    {R"({"baseKey": "K", "menu": ["--"]})", "host.json: menu[0]: expected a menu item object or \"-\""},
    {R"({"baseKey": "K", "menu": [{"caption": "A", "hint": "B"}]})", "host.json: menu[0].hint: unknown field"},
    {R"({"baseKey": "K", "menu": {}})", "host.json: menu: expected an array"},
    {R"({"baseKey": "K", "menu": [{"caption": "A", "caption": "B"}]})", "host.json: menu[0].caption: given twice"},
    {R"({"baseKey": "K", "services": {"IOTAServices": true, "IOTAServices": false}})",
     "host.json: services.IOTAServices: given twice"},
    {R"({"baseKey": "K", "packages": [{"loaded": true}]})", "host.json: packages[0].name: missing"},
    {R"({"baseKey": "K", "packages": [{"name": "a.bpl", "loaded": "yes"}]})",
     "host.json: packages[0].loaded: expected true or false"},
    {R"({"baseKey": "K", "modules": [{"name": "a", "path": "C:\\a", "base": "0x100000000", "size": 1}]})",
     "host.json: modules[0].base: expected a 32-bit address: a number or a text like \"0x0040A1B0\""},
    {R"({"baseKey": "K", "modules": [{"name": "a", "path": "C:\\a", "base": "0xG", "size": 1}]})",
     "host.json: modules[0].base: expected a 32-bit address: a number or a text like \"0x0040A1B0\""},
    {R"({"baseKey": "K", "modules": [{"name": "a", "path": "C:\\a", "base": 1.5, "size": 1}]})",
     "host.json: modules[0].base: expected a 32-bit address: a number or a text like \"0x0040A1B0\""},
    {R"({"baseKey": "K", "modules": [{"name": "a", "path": "C:\\a", "base": "0xFFFF0000", "size": "0x10001"}]})",
     "host.json: modules[0].size: the module would reach beyond the 32-bit address space"},
    {R"({"baseKey": "K", "modules": [{"name": "a", "path": "C:\\a", "base": 0, "size": 0}]})",
     "host.json: modules[0].size: must be above 0"},
    {R"({"baseKey": "K", "modules": [{"name": "a", "path": "C:\\a", "base": 0}]})",
     "host.json: modules[0].size: missing"},
    {R"({"baseKey": "K", "modules": [{"name": "a.bpl", "path": "C:\\a", "base": 0, "size": 1},
                                      {"name": "A.BPL", "path": "C:\\b", "base": 9, "size": 1}]})",
     "host.json: modules[1].name: a module of that name is listed already"},
    {R"({"baseKey": "K", "keyboards": [{"name": "D"}, {"name": "d"}]})",
     "host.json: keyboards[1].name: a keyboard of that name is listed already"},
    {R"({"baseKey": "K", "keyboards": [{"name": "D", "active": true}, {"name": "E", "active": true}]})",
     "host.json: keyboards[1].active: keyboard \"D\" is marked active already"},
    {R"({"baseKey": "K", "keyboards": [{"name": "D", "bindings": [{"shortcut": "F1"}]}]})",
     "host.json: keyboards[0].bindings[0]: no handler: give code, or module and offset"},
    {R"({"baseKey": "K", "keyboards": [{"name": "D", "bindings": [{"code": 1}]}]})",
     "host.json: keyboards[0].bindings[0].shortcut: missing"},
    {R"({"baseKey": "K", "keyboards": [{"name": "D", "bindings": [{"shortcut": "F1", "module": "x.bpl", "offset": 0}]}]})",
     "host.json: keyboards[0].bindings[0].module: no module of that name under modules"},
    {R"({"baseKey": "K", "modules": [{"name": "x.bpl", "path": "C:\\x", "base": 4096, "size": 16}],
          "keyboards": [{"name": "D", "bindings": [{"shortcut": "F1", "module": "x.bpl", "offset": 16}]}]})",
     "host.json: keyboards[0].bindings[0].offset: lies outside the module, whose size is 0x00000010"},
    {R"({"baseKey": "K", "modules": [{"name": "x.bpl", "path": "C:\\x", "base": 4096, "size": 16}],
          "keyboards": [{"name": "D", "bindings": [{"shortcut": "F1", "module": "x.bpl"}]}]})",
     "host.json: keyboards[0].bindings[0].offset: missing"},
    {R"({"baseKey": "K", "keyboards": [{"name": "D", "bindings": [{"shortcut": "F1", "offset": 3}]}]})",
     "host.json: keyboards[0].bindings[0].module: missing: an offset needs the module it lies in"},
    {R"({"baseKey": "K", "keyboards": [{"name": "D", "bindings": [{"shortcut": "F1", "code": 1, "module": "x"}]}]})",
     "host.json: keyboards[0].bindings[0].code: give either code or module and offset, not both"},
    {R"({"baseKey": "K", "keyboards": [{"name": "D", "bindings": [{"shortcut": "F1", "code": 1, "reserved": 2147483648}]}]})",
     "host.json: keyboards[0].bindings[0].reserved: expected a signed 32-bit number"},
    {R"({"baseKey": "K", "keyboards": [{"name": "D", "bindings": [{"shortcut": "F1", "code": 1, "reserved": "4294967295"}]}]})",
     "host.json: keyboards[0].bindings[0].reserved: expected a signed 32-bit number"},
    {R"({"baseKey": "K", "keyboards": [{"name": "D", "bindings": [{"shortcut": "F1", "code": 1, "next": 2}]}]})",
     "host.json: keyboards[0].bindings[0].next: unknown field"},
};

TEST(HostProfileTest, BadProfilesNameTheFileAndTheField) {
  for (const BadProfile& c : kBadProfiles) {
    SCOPED_TRACE(c.text);
    // ADD_FAILURE records that no error came and lets the loop go on to the next entry. An
    // exception of another type is not caught here and fails the test.
    try {
      ParseHostProfile(c.text, "host.json");
      ADD_FAILURE() << "no error";
    } catch (const HostProfileError& e) {
      // Compares the whole message, so a change of wording in the parser has to be made in the
      // table too.
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// The message a profile gives when its keyboards are read when asked: at load, or at the first question to the
// keyboard services; "" for none.
std::string ErrorWhenAsked(const std::string& text) {
  try {
    const HostProfile profile = ParseHostProfile(text, "host.json", KeyBindingsRead::WhenAsked);
    // Asking for the names is what makes keyboards left for later be read. With the keyboard
    // service switched off the pointer is null and there is nothing to ask.
    if (profile.host->Keyboard) profile.host->Keyboard->KeyboardNames();
  } catch (const HostProfileError& e) {
    return e.what();
  }
  return {};
}

// The counterpart of ErrorWhenAsked: keyboards are read during the load, so an error can come from
// that one call. It gives an empty text when the profile loads.
std::string ErrorAtOnce(const std::string& text) {
  try {
    ParseHostProfile(text, "host.json");
  } catch (const HostProfileError& e) {
    return e.what();
  }
  return {};
}

// Keyboards read when asked give the same message as read at once, whether it comes at load or at first ask,
// and keep giving it; where the rest is at fault the message is the whole file's (its line numbers too).
TEST(HostProfileTest, KeyBindingsReadWhenAskedFailInTheSameWords) {
  // Runs the whole table once more; entries without keyboards fail at load, the others may fail at
  // load or at the question, and the caller sees no difference.
  for (const BadProfile& c : kBadProfiles) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ErrorWhenAsked(c.text), c.message);
  }
  const std::string modules = R"("modules": [{"name": "x.bpl", "path": "C:\\x", "base": 4096, "size": 16}])";
  // The binding names y.bpl while the module list holds only x.bpl. Whether that is an error is
  // known only when the modules have been read, so the texts below place the keyboards both before
  // and after them.
  const std::string damaged = R"("keyboards": [{"name": "D", "bindings": [{"shortcut": "F1", "module": "y.bpl",
                                  "offset": 0}]}])";
  const std::string texts[] = {
      R"({"baseKey": "K", )" + damaged + ",\n" + modules + "}",
      R"({"baseKey": "K", )" + modules + ",\n" + damaged + "}",
      // After the keyboards, on the fourth line: a syntax error, a second keyboards, a field at fault.
      R"({"baseKey": "K", "keyboards": [{"name": "D",
            "bindings": [{"shortcut": "F1", "code": 1}]}],

          "modules": [}})",
      R"({"baseKey": "K", "keyboards": [], "keyboards": [{"name": "D"}]})",
      R"({"baseKey": "K", "keyboards": [], "keyboards": [{"name": "D"}]})",
      R"({"keyboards": [{"name": "D", "bindings": [{"shortcut": "F1"}]}], "baseKey": "K"})",
      R"({"baseKey": "K", "keyboards": [{"name": "D"}], "menu": [{"shortcut": "Hyper+Q"}]})",
      "\xEF\xBB\xBF"
      R"({"baseKey": "K", "keyboards": [{"name": "D", "bindings": [{"shortcut": "F1"}]}]})",
      R"({"baseKey": "K", "keyboards": [{"name": "D", "bindings": [{"shortcut": "F1", "code": 1]}]})",
      R"({"baseKey": "K", "keyboards": [{"name": "D"})",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    // The expected message is not written out: reading at once sets the standard that the later
    // reading has to meet, position included.
    const std::string atOnce = ErrorAtOnce(text);
    // Without this check a text that both ways accept would compare two empty messages and pass.
    EXPECT_FALSE(atOnce.empty());
    EXPECT_EQ(ErrorWhenAsked(text), atOnce);
  }

  // Left for later (the load succeeds), a damaged keyboard fails every question, not only the first. A "]" in a
  // text is no end of the array, nor is a quote after a backslash; two backslashes are one.
  const std::string later[] = {
      R"({"baseKey": "K", )" + damaged + "}",
      R"({"baseKey": "K", "keyboards": [{"name": "]\"}", "bindings": [{"shortcut": "F1"}]}]})",
      R"({"baseKey": "K\\", "keyboards": [{"name": "D\\\\", "bindings": [{"shortcut": "F1"}]}]})",
  };
  for (const std::string& text : later) {
    SCOPED_TRACE(text);
    // Stands outside any EXPECT_THROW: an error at load would escape and fail the test, which
    // proves that the damage was left for later.
    const HostProfile profile = ParseHostProfile(text, "host.json", KeyBindingsRead::WhenAsked);
    TKeyBindingRec rec;
    // Asks twice. If the first failure marked the keyboards as read, the second question would
    // find an empty list and report the key as unbound. 0x70 is F1, the key these texts bind.
    for (int i = 0; i < 2; ++i)
      EXPECT_THROW(profile.host->Keyboard->LookupKeyBinding({0x70}, rec, ""), HostProfileError);
  }
  // With their service switched off nothing would ask, so they are checked at load.
  EXPECT_THROW(ParseHostProfile(R"({"baseKey": "K", "services": {"IOTAKeyboardServices": false}, )" + damaged + "}",
                                "host.json", KeyBindingsRead::WhenAsked),
               HostProfileError);
}

// Compares two keyboard services field by field. The services are const here, and for whenAsked
// the first call is also the first question, so the deferred reading happens behind a const call.
void ExpectSameKeyboards(const KeyboardServices& atOnce, const KeyboardServices& whenAsked) {
  EXPECT_EQ(whenAsked.KeyboardNames(), atOnce.KeyboardNames());
  EXPECT_EQ(whenAsked.ActiveKeyboard(), atOnce.ActiveKeyboard());
  for (const std::string& name : atOnce.KeyboardNames()) {
    SCOPED_TRACE(name);
    const auto expected = atOnce.Bindings(name);
    const auto actual = whenAsked.Bindings(name);
    // Guards the indexing below, and leaves only this function when it fails, not the calling
    // test.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(actual[i].KeyCode, expected[i].KeyCode);
      EXPECT_EQ(actual[i].KeyProc.Code, expected[i].KeyProc.Code);
      EXPECT_EQ(actual[i].KeyProc.Data, expected[i].KeyProc.Data);
      EXPECT_EQ(actual[i].Context, expected[i].Context);
      EXPECT_EQ(actual[i].Reserved, expected[i].Reserved);
      EXPECT_EQ(actual[i].Next, expected[i].Next);
    }
  }
}

TEST(HostProfileTest, KeyBindingsReadWhenAskedAreTheSame) {
  std::ifstream sample(std::filesystem::path(VINDRA_SOURCE_DIR) / "samples" / "host.json", std::ios::binary);
  // The extra parentheses round the first iterator keep the line from being read as a function
  // declaration.
  const std::string sampleText((std::istreambuf_iterator<char>(sample)), std::istreambuf_iterator<char>());
  // A stream that could not be opened gives an empty text, so a missing sample is reported here
  // and not as a parse error further on.
  ASSERT_FALSE(sampleText.empty());
  for (const std::string& text : {std::string(kProfile), sampleText}) {
    const HostProfile atOnce = ParseHostProfile(text, "host.json");
    const HostProfile whenAsked = ParseHostProfile(text, "host.json", KeyBindingsRead::WhenAsked);
    ExpectSameKeyboards(*atOnce.host->Keyboard, *whenAsked.host->Keyboard);
    ASSERT_EQ(whenAsked.modules.size(), atOnce.modules.size());
    EXPECT_EQ(whenAsked.host->NTA->MainMenu->Items->Count(), atOnce.host->NTA->MainMenu->Items->Count());
    EXPECT_EQ(whenAsked.host->Services->BaseRegistryKey, atOnce.host->Services->BaseRegistryKey);
  }
}

// The profile is read in one pass: fields come in any order, and a binding finds a module listed after it.
TEST(HostProfileTest, FieldsMayComeInAnyOrder) {
  const HostProfile profile = ParseHostProfile(
      R"({"keyboards": [{"bindings": [{"offset": "0x10", "module": "x.bpl", "shortcut": "F1"}], "name": "D"},
                        {"active": true, "name": "E"}],
          "modules": [{"size": 32, "base": 4096, "path": "C:\\x", "name": "x.bpl"}],
          "services": {"IOTAAboutBoxServices": false}, "baseKey": "K"})",
      "host.json");
  // Here offset and module come before the shortcut, the bindings before the name of their
  // keyboard, and the keyboards before the modules, so the address can be worked out only after
  // the later parts are known.
  ASSERT_EQ(profile.host->Keyboard->Bindings("D").size(), 1u);
  EXPECT_EQ(profile.host->Keyboard->Bindings("D")[0].KeyProc.Code, 4096u + 16u);
  // "active" is read before the name of its keyboard and must still mark E, not D.
  EXPECT_EQ(profile.host->Keyboard->ActiveKeyboard(), "E");
  EXPECT_EQ(profile.host->Services->BaseRegistryKey, "K");
  EXPECT_FALSE(profile.host->AboutBox);
}

TEST(HostProfileTest, BindingsFindTheirModuleWhateverItsLetterCaseAndPlace) {
  constexpr const char* kModules = R"("modules": [{"name": "x.bpl", "path": "C:\\x", "base": 4096, "size": 32}])";
  constexpr const char* kKeyboards =
      R"("keyboards": [{"name": "D", "bindings": [{"shortcut": "F1", "module": "X.Bpl", "offset": 16}]}])";
  // Looks the module up as "X.Bpl" against "x.bpl" with the modules before and after the
  // keyboards, since a binding that comes first has to be resolved later than one that comes
  // second. Both give 4096 + 16.
  for (const bool modulesFirst : {true, false}) {
    const std::string text = std::string(R"({"baseKey": "K", )") + (modulesFirst ? kModules : kKeyboards) + ", " +
                             (modulesFirst ? kKeyboards : kModules) + "}";
    const HostProfile profile = ParseHostProfile(text, "host.json");
    ASSERT_EQ(profile.host->Keyboard->Bindings("D").size(), 1u) << text;
    EXPECT_EQ(profile.host->Keyboard->Bindings("D")[0].KeyProc.Code, 4096u + 16u) << text;
  }
}

TEST(HostProfileTest, NotJsonGivesOneLineWithThePosition) {
  // In turn: no text, an object left open, a comma with nothing after it, a byte that is not
  // UTF-8, and a number too large for a double.
  for (const char* text : {"", "{", "{\"baseKey\": \"K\",}", "{\"baseKey\": \"\xFF\"}", "{\"baseKey\": 1e400}"}) {
    SCOPED_TRACE(text);
    try {
      ParseHostProfile(text, "host.json");
      ADD_FAILURE() << "no error";
    } catch (const HostProfileError& e) {
      const std::string message = e.what();
      EXPECT_TRUE(message.starts_with("host.json: not valid JSON: ")) << message;
      // The JSON library starts its own messages with an identifier like this; it must not reach
      // the user, who gets one line that starts with the file name.
      EXPECT_EQ(message.find("json.exception"), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
}

TEST(HostProfileTest, RefusesMenusNestedBeyondTheLimit) {
  // Opens the given number of menu items inside each other, closes the innermost list empty and
  // then closes each level. With 1 the menu is a single item with an empty "items" list.
  auto nested = [](int levels) {
    std::string text = R"({"baseKey": "K", "menu": )";
    for (int i = 0; i < levels; ++i) text += R"([{"caption": "x", "items": )";
    text += "[]";
    for (int i = 0; i < levels; ++i) text += "}]";
    return text + "}";
  };
  // 31 levels load and 32 do not, which pins the limit from both sides. The 100000 levels show
  // that the refusal comes as an ordinary error: a reader that followed them all by recursion
  // could run out of stack first.
  EXPECT_NO_THROW(ParseHostProfile(nested(31), "deep.json"));
  EXPECT_THROW(ParseHostProfile(nested(32), "deep.json"), HostProfileError);
  EXPECT_THROW(ParseHostProfile(nested(100000), "deep.json"), HostProfileError);
}

TEST(HostProfileTest, LoadsFromAFileAndNamesAFileItCannotRead) {
  const auto dir = std::filesystem::path(VINDRA_BINARY_DIR) / "host-profile-test";
  std::filesystem::create_directories(dir);
  const auto path = dir / "host.json";
  // The stream is a temporary, so it is closed at the end of this statement and the file is
  // complete before it is loaded.
  std::ofstream(path) << "\xEF\xBB\xBF" << kProfile;  // a byte-order mark is allowed
  EXPECT_EQ(LoadHostProfile(path.string()).modules.size(), 2u);

  const std::string missing = (dir / "missing.json").string();
  try {
    LoadHostProfile(missing);
    ADD_FAILURE() << "no error";
  } catch (const HostProfileError& e) {
    // The path is followed by the system's own words for the cause, so this text depends on the
    // platform.
    EXPECT_EQ(std::string(e.what()), missing + ": cannot be read: No such file or directory");
  }
  // A directory exists but is no readable file; it must give the same kind of error and not an
  // empty profile.
  EXPECT_THROW(LoadHostProfile(dir.string()), HostProfileError);
}

TEST(ProfileShortCutTest, KeyTexts) {
  // Values are the key code plus Shift 0x2000, Ctrl 0x4000 and Alt 0x8000, in any order and letter
  // case: "ctrl+alt+shift+f11" is 0xE000 + 0x7A = 0xE07A. Function keys start at 0x70, so F24 is
  // 0x70 + 23 = 0x87. Punctuation has virtual-key codes, not character codes: "/" is 0xBF. An
  // empty text is valid and means 0, no shortcut.
  const std::pair<const char*, int> cases[] = {
      {"", 0},
      {"A", 0x41},
      {"z", 0x5A},
      {"0", 0x30},
      {"Ctrl+O", 0x404F},
      {"Shift+Ctrl+S", 0x6053},
      {"Ctrl+Shift+S", 0x6053},
      {"ctrl+alt+shift+f11", 0xE07A},
      {"Alt+F4", 0x8073},
      {"F1", 0x70},
      {"F12", 0x7B},
      {"F24", 0x87},
      {"Shift+BkSp", 0x2008},
      {"Ctrl+Enter", 0x400D},
      {"Esc", 0x1B},
      {"Ctrl+Space", 0x4020},
      {"PgUp", 0x21},
      {"Alt+PgDn", 0x8022},
      {"Ctrl+Home", 0x4024},
      {"Shift+Alt+Left", 0xA025},
      {"Alt+Up", 0x8026},
      {"Ctrl+Del", 0x402E},
      {"Shift+Ins", 0x202D},
      {"Ctrl+/", 0x40BF},
      {"Ctrl+Shift+-", 0x60BD},
      {"Ctrl+Shift+=", 0x60BB},
      {"Ctrl+Alt+.", 0xC0BE},
      {"Ctrl+Alt+,", 0xC0BC},
      {"Alt+[", 0x80DB},
      {"Alt+]", 0x80DD},
      {"Ctrl+\\", 0x40DC},
      {"Ctrl+;", 0x40BA},
      {"Ctrl+'", 0x40DE},
      {"Ctrl+`", 0x40C0},
  };
  for (const auto& [text, value] : cases) {
    auto shortcut = ParseProfileShortCut(text);
    ASSERT_TRUE(shortcut.has_value()) << text;
    EXPECT_EQ(*shortcut, value) << text;
  }
  // Refused with no value, which callers can tell from the valid 0 of an empty text. Among them
  // are modifiers without a key, a modifier given twice, function keys outside F1 to F24, a
  // leading zero, and spaces round a part.
  for (const char* bad : {"Ctrl", "Ctrl+", "Ctrl+Ctrl+K", "Ctrl++", "+", "F0", "F25", "F01", "Cmd+K", "Ctrl+AB",
                          "Ctrl +K", " K", "Ctrl-K", "Num+", "Ctrl+Fx"}) {
    EXPECT_FALSE(ParseProfileShortCut(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace quarn::platform::ide

namespace quarn::platform::ide {
namespace {

// Loads the example straight from the documentation, so a change to the format that leaves the
// document behind fails here. The checks at the end are tied to that example and have to follow it
// when it is rewritten.
TEST(HostProfileTest, TheDocumentedExampleLoads) {
  std::ifstream in(std::string(VINDRA_SOURCE_DIR) + "/docs/host-profile.md");
  std::stringstream doc;
  doc << in.rdbuf();
  const std::string text = doc.str();
  const auto start = text.find("```json\n");
  ASSERT_NE(start, std::string::npos);
  // 8 is the length of the opening fence with its line break. Searching from behind it keeps the
  // opening fence from being taken for the closing one, and the same 8 cuts the fence off the text
  // passed on.
  const auto end = text.find("```", start + 8);
  const HostProfile profile = ParseHostProfile(text.substr(start + 8, end - start - 8), "host-profile.md");
  EXPECT_FALSE(profile.host->AboutBox);
  EXPECT_EQ(profile.host->Keyboard->Bindings("Default").size(), 3u);
  EXPECT_EQ(profile.host->NTA->MainMenu->Items->Items[1]->Name, "ToolsMenu");
}

}  // namespace
}  // namespace quarn::platform::ide
