/*
 * Tests which shortcuts the GExperts element reports from stored settings, built-in defaults and
 * the macro templates file. A test fills a fake registry and fake files, or points to real XML
 * files, then lets the element read them and compares the rows in order. Menu experts come first,
 * with the editor experts and then the macros standing before "Favorite Files". Most tests go
 * through Populate, which also checks that registry keys and documents were released. The element
 * takes its repositories from the factory, so a test that swaps the fakes also makes a new
 * element.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/ShortCutRepository.h"
#include "element/DllExpertFixture.h"
#include "element/GExperts137.h"
#include "platform/Environment.h"
#include "platform/files/RegularFile.h"
#include "repository/XmlFile.h"
#include "support/Mocks.h"

namespace quarn::shortcut::element {
namespace {

using test::DetailsOf;
using test::Row;
using test::Rows;
using test::dllexpert::kAlt;
using test::dllexpert::kCtrl;
using test::dllexpert::kShift;
using test::dllexpert::VersionMS;

constexpr const char* kGExperts137Dll = "C:\\Program Files (x86)\\GExperts\\GExpertsRS103.dll";
// Ends with a backslash, so G("Misc") can append the subkey name directly.
constexpr const char* kG = "Software\\Embarcadero\\BDS\\20.0\\GExperts-1.3\\";
// Must equal the folder that MacroTemplates stores as "ConfigPath" plus the file name; otherwise
// the element would look for another file.
constexpr const char* kMacroFile = "C:\\users\\developer\\AppData\\Roaming\\GExperts\\MacroTemplates.xml";
// The form without the "Tools -> " prefix, so it matches editor rows just while the menu is not
// placed in the Tools menu.
const std::string kEditorDescription = "GExperts -> Configuration... -> [Editor Experts]";

struct GExpertsTest : test::dllexpert::DllExpertFixture {
  // Base classes are built before members, so the factory already exists when it is passed here.
  std::shared_ptr<TGExperts137Element> element = std::make_shared<TGExperts137Element>(factory);

  std::string G(const std::string& ARest) const { return kG + ARest; }

  // Reads the shortcuts and checks on the way that nothing stays open. These are EXPECT checks, so
  // the rows are still returned and compared when one of them fails.
  std::vector<Row> Populate() {
    element->RetrieveShortCuts();
    EXPECT_EQ(hive.Counts().OpenNow(), 0) << "a registry key was left open";
    EXPECT_EQ(factory->files->XmlCounts().ActiveNow(), 0) << "a document was left active";
    return Rows(*element);
  }

  // A macro templates file in the folder that "ConfigPath" names.
  std::shared_ptr<test::XmlNode> MacroTemplates() {
    hive.Set(G("Misc"), "ConfigPath", std::string("C:\\users\\developer\\AppData\\Roaming\\GExperts\\"));
    // The file's existence and its content are held in separate fakes, and both are needed before
    // the element reads templates.
    AddFile(kMacroFile);
    auto document = factory->files->Xml(kMacroFile);
    document->Declaration();  // the declaration comes first under the document node
    return document->Element("Templates");
  }

  // Picks macros by the prefix of their details and keeps their order. It goes through Populate,
  // so it also fills the element, and Count can be checked afterwards.
  std::vector<Row> MacroRows() {
    std::vector<Row> macros;
    for (const Row& row : Populate()) {
      if (row.details.starts_with("Macro: ")) macros.push_back(row);
    }
    return macros;
  }
};

TEST_F(GExpertsTest, NameDescriptionAndRegistration) {
  EXPECT_EQ(element->GetName(), "Gexperts 1.3");
  EXPECT_EQ(element->GetDescription(),
            "GExperts is a free set of tools built to increase the productivity of Delphi and C++Builder programmers "
            "by adding several features to the IDE.  GExperts is developed as Open Source software and we "
            "encourage user contributions to the project.\r\n\r\nhttps://www.gexperts.org/");

  // Registration must add exactly one class, under its type name, whose creator yields that same
  // type for a given factory.
  core::TShortCutRepository registry(factory);
  RegisterGExperts137Element(registry);
  ASSERT_EQ(registry.Classes().size(), 1u);
  EXPECT_EQ(registry.Classes()[0].ClassName, "TGExperts137Element");
  EXPECT_NE(std::dynamic_pointer_cast<TGExperts137Element>(registry.Classes()[0].Create(factory)), nullptr);
}

TEST_F(GExpertsTest, UsableOnlyWithMajorVersionOne) {
  const struct {
    std::uint32_t ms;
    std::uint32_t ls;
    bool usable;
  } cases[] = {
      {VersionMS(1, 37), 0x00000000, true}, {VersionMS(1, 0), 0xFFFFFFFF, true}, {VersionMS(1, 3), 0x000C0001, true},
      {VersionMS(0, 99), 0, false},         {VersionMS(2, 0), 0, false},         {VersionMS(137, 1), 0, false},
  };
  for (const auto& c : cases) {
    // Installing again under the same name replaces the version of the previous case.
    InstallDll("GExperts", kGExperts137Dll, c.ms, c.ls);
    auto candidate = std::make_shared<TGExperts137Element>(factory);
    EXPECT_EQ(candidate->IsUseable(), c.usable) << std::hex << c.ms << "." << c.ls;
    if (!c.usable) {
      EXPECT_NE(candidate->UnusableReason().find("not accepted"), std::string::npos);
    }
    // Holds for refused versions too: an early exit must not leave a key open.
    EXPECT_EQ(hive.Counts().OpenNow(), 0);
  }
}

TEST_F(GExpertsTest, ListedUnderAnotherNameIsNotUsable) {
  // The version is one that would be accepted, so the listed name alone makes the expert unusable.
  InstallDll("GExperts 1.37", kGExperts137Dll, VersionMS(1, 37));
  EXPECT_FALSE(element->IsUseable());
}

// Nothing stored: the rows with a default key, less Perfect Layout (off by default), and the editor experts
// with a default key, standing between "Editor Experts" and "Favorite Files".
TEST_F(GExpertsTest, WithNothingStoredTheDefaultsGiveSevenMenuAndThirteenEditorItems) {
  // Three menu experts, thirteen editor experts and four more menu experts make the 20 rows that
  // later tests count on. A key is modifier bits combined with a key code, as in kShift | 0x71 for
  // Shift+F2.
  const std::vector<Row> expected = {
      {"Grep Search...", kShift | kAlt | 'S', 0, "GExperts -> Grep Search..."},
      {"Message Dialog...", kCtrl | kShift | 'D', 0, "GExperts -> Message Dialog..."},
      {"Procedure List...", kCtrl | 'G', 0, "GExperts -> Procedure List..."},
      {"Editor Expert: Align Lines", kCtrl | kAlt | 'Z', 0, kEditorDescription},
      {"Editor Expert: Change Case", kShift | kAlt | 'C', 0, kEditorDescription},
      {"Editor Expert: Comment Code", kCtrl | kAlt | 0xBE, 0, kEditorDescription},
      {"Editor Expert: Uncomment Code", kCtrl | kAlt | 0xBC, 0, kEditorDescription},
      {"Editor Expert: Insert Date/Time", kCtrl | kAlt | 'A', 0, kEditorDescription},
      {"Editor Expert: Move to Matching Delimiter", kCtrl | kAlt | 0x27, 0, kEditorDescription},
      {"Editor Expert: Locate Matching Delimiter", kCtrl | kAlt | 0x25, 0, kEditorDescription},
      {"Editor Expert: Previous Identifier Reference", kCtrl | kAlt | 0x26, 0, kEditorDescription},
      {"Editor Expert: Next Identifier Reference", kCtrl | kAlt | 0x28, 0, kEditorDescription},
      {"Editor Expert: Reverse Statement", kShift | kAlt | 'R', 0, kEditorDescription},
      {"Editor Expert: Select Identifier", kShift | kAlt | 'I', 0, kEditorDescription},
      {"Editor Expert: Uses Clause Manager", kShift | kAlt | 'U', 0, kEditorDescription},
      {"Editor Expert: Expand Macro Template", kShift | kAlt | 'T', 0, kEditorDescription},
      {"Find Component Reference", kCtrl | kShift | 'F', 0, "GExperts -> Find Component Reference"},
      {"Grep Results", kCtrl | kAlt | 'R', 0, "GExperts -> Grep Results"},
      {"Macro Library", kCtrl | kShift | 'R', 0, "GExperts -> Macro Library"},
      {"Rename Components...", kShift | 0x71, 0, "GExperts -> Rename Components..."},
  };
  EXPECT_EQ(Populate(), expected);
  // The "Misc" key is missing: no macro file is looked for.
  EXPECT_TRUE(factory->files->XmlCounts().opened.empty());
}

TEST_F(GExpertsTest, NoBaseKeyAddsNothing) {
  factory->toolsApi->baseKey.reset();
  EXPECT_TRUE(Populate().empty());
  // Without a base key there is no path to build, so the element must not open a single key.
  EXPECT_TRUE(hive.Counts().openedKeys.empty());
}

// The stored text is read as a number and its lowest byte decides. 257 is 0x101 with low byte 1,
// so it is on; 256 is 0x100 with low byte 0, so it is off. "$10" is hexadecimal, and text that is
// no number counts as off.
TEST_F(GExpertsTest, MenuPlacementPrefixesMenuAndEditorDescriptionsButNotMacros) {
  const struct {
    const char* text;
    bool prefixed;
  } cases[] = {{"1", true},  {"257", true},  {"-1", true},   {"$10", true},
               {"0", false}, {"256", false}, {"yes", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Registry, files and element are all replaced, so neither settings nor items of the previous
    // case remain.
    hive = test::FakeRegistry();
    factory->files = std::make_shared<test::FakeFiles>();
    element = std::make_shared<TGExperts137Element>(factory);
    // 16468 is 0x4054, Ctrl+T. A template needs a key to become an item, and one macro is wanted
    // to show that its description gets no prefix.
    MacroTemplates()->Element("Template", {{"Name", "tryf"}, {"Desc", "Embed try/finally"}, {"Shortcut", "16468"}});
    hive.Set(G("Misc"), "PlaceGxMainMenuInToolsMenu", std::string(c.text));
    const auto rows = Populate();
    // The 20 default rows plus the one macro.
    ASSERT_EQ(rows.size(), 21u);
    for (const Row& row : rows) {
      if (row.details.starts_with("Macro: ")) {
        EXPECT_EQ(row.description, "Embed try/finally");
      } else {
        EXPECT_EQ(row.description.starts_with("Tools -> GExperts -> "), c.prefixed) << row.details;
        // "Tools -> " is nine characters long, so the menu name starts at position 9 with the
        // prefix and at 0 without it.
        EXPECT_TRUE(row.description.find("GExperts -> ") == (c.prefixed ? 9u : 0u)) << row.description;
      }
    }
  }
}

// Keys and switches are stored apart, under "ExpertShortcuts" and "EnabledExperts", and an expert
// appears when it is switched on and has a key other than zero. Grep Search therefore stays out
// despite its stored key, and Procedure List despite being on.
TEST_F(GExpertsTest, StoredKeysAndSwitchesOfMenuExperts) {
  hive.Set(G("ExpertShortcuts"), "GrepSearch", std::int32_t{kCtrl | kShift | 'C'});  // stored, but switched off
  hive.Set(G("EnabledExperts"), "GrepSearch", std::string("0"));
  hive.Set(G("ExpertShortcuts"), "ASCIIChart", std::int32_t{0x78});  // no default key, F9 stored
  hive.Set(G("EnabledExperts"), "PerfectLayout", std::string("1"));  // off by default, switched on
  hive.Set(G("ExpertShortcuts"), "ProcedureList", std::int32_t{0});  // key removed by the user
  hive.Set(G("ExpertShortcuts"), "MessageDialog", std::int32_t{0x7FFF0000 | kCtrl | 'M'});  // only 16 bits count
  hive.Set(G("EnabledExperts"), "MacroLibrary", std::string("256"));  // lowest byte 0: off
  hive.Set(G("EnabledExperts"), "GrepResults", std::string("on"));  // not a number: off
  hive.Set(G("EnabledExperts"), "RenameComponents", std::string("1"));

  // Drops the editor experts by their shared description. No macros can appear, because "Misc" is
  // not stored.
  std::vector<Row> menu;
  for (const Row& row : Populate()) {
    if (row.description != kEditorDescription) menu.push_back(row);
  }
  // Message Dialog was stored as 0x7FFF0000 | Ctrl+M, and the low 16 bits, 0x404D, remain. Find
  // Component Reference has nothing stored and keeps its default.
  const std::vector<Row> expected = {
      {"ASCII Chart", 0x78, 0, "GExperts -> ASCII Chart"},
      {"Message Dialog...", kCtrl | 'M', 0, "GExperts -> Message Dialog..."},
      {"Find Component Reference", kCtrl | kShift | 'F', 0, "GExperts -> Find Component Reference"},
      {"Perfect Layout", kCtrl | kShift | 'L', 0, "GExperts -> Perfect Layout"},
      {"Rename Components...", kShift | 0x71, 0, "GExperts -> Rename Components..."},
  };
  EXPECT_EQ(menu, expected);
}

TEST_F(GExpertsTest, EditorExpertKeysHangBelowTheGExpertsKeyAndOneSwitchGovernsThemAll) {
  // Each editor expert has its own subkey, and the value name begins with a colon.
  hive.Set(G("Align"), ":ShortCut", std::int32_t{kCtrl | kShift | 'Z'});
  // Sort Lines has no default key and appears just because one is stored here.
  hive.Set(G("SortLines"), ":ShortCut", std::int32_t{kCtrl | kAlt | 'S'});
  hive.Set(G("MacroTemplates\\Common"), ":ShortCut", std::int32_t{kCtrl | kShift | 'J'});
  hive.Set(G("EditorExperts\\Align"), ":ShortCut", std::int32_t{0x78});  // not where the element looks
  hive.Set(G("EditorExperts"), "ShortCut", std::int32_t{0x79});

  hive.Set(G("EditorExperts"), "EditorExpertsMenu", std::string("1"));
  auto rows = Populate();
  std::vector<Row> editor;
  for (const Row& row : rows) {
    if (row.description == kEditorDescription) editor.push_back(row);
  }
  // The thirteen defaults plus Sort Lines. The assertion guards the fixed indexes below.
  ASSERT_EQ(editor.size(), 14u);
  EXPECT_EQ(editor[0], (Row{"Editor Expert: Align Lines", kCtrl | kShift | 'Z', 0, kEditorDescription}));
  // Sort Lines stands fifth, after the two comment commands, not at the end: a stored key does not
  // change an expert's place.
  EXPECT_EQ(editor[4], (Row{"Sort Selected Lines", kCtrl | kAlt | 'S', 0, kEditorDescription}));
  EXPECT_EQ(editor[13], (Row{"Editor Expert: Expand Macro Template", kCtrl | kShift | 'J', 0, kEditorDescription}));

  // Switched off: all fourteen go at once, the menu experts stay.
  hive.Set(G("EditorExperts"), "EditorExpertsMenu", std::string("0"));
  // A new element, because the first one already holds the items of the earlier reading.
  element = std::make_shared<TGExperts137Element>(factory);
  rows = Populate();
  // The stored editor keys are still in the registry, so their absence here is due to the switch
  // alone.
  EXPECT_EQ(rows.size(), 7u);
  for (const Row& row : rows) EXPECT_NE(row.description, kEditorDescription) << row.details;
}

// Keys are stored as numbers and switches as text; each case stores the other type. "24643" would
// be Ctrl+Shift+C if it were converted, but the element must raise an error instead of converting
// or falling back to a default.
TEST_F(GExpertsTest, ValuesOfTheWrongTypeRaiseTheRegistryErrorAndCloseTheKeys) {
  const struct {
    const char* key;
    const char* value;
    test::RegValue stored;
  } cases[] = {
      {"ExpertShortcuts", "GrepSearch", test::RegValue::Sz("24643")},
      {"EnabledExperts", "GrepSearch", test::RegValue::Dword(1)},
      {"Align", ":ShortCut", test::RegValue::Sz("24643")},
      {"EditorExperts", "EditorExpertsMenu", test::RegValue::Dword(1)},
      {"Misc", "PlaceGxMainMenuInToolsMenu", test::RegValue::Dword(1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.value);
    hive = test::FakeRegistry();
    // The wrong value is the sole one in the registry, so the error can name no other.
    hive.Set(G(c.key), c.value, c.stored);
    element = std::make_shared<TGExperts137Element>(factory);
    // Caught by hand because the name carried by the exception is checked too.
    try {
      element->RetrieveShortCuts();
      ADD_FAILURE() << "no registry error";
    } catch (const repository::ERegistryException& e) {
      EXPECT_EQ(e.ValueName(), c.value);
    }
    // The error leaves while a key is open, so this shows that the key is closed on that path as
    // well.
    EXPECT_EQ(hive.Counts().OpenNow(), 0);
  }
}

TEST_F(GExpertsTest, MacroTemplatesAreReadFromConfigPathBetweenEditorExpertsAndFavoriteFiles) {
  auto templates = MacroTemplates();
  // 16465 is 0x4051, Ctrl+Q. The next template writes the same key as text and must give the same
  // result.
  templates->Element("Template", {{"Name", "decimal"}, {"Desc", "Ctrl+Q as a number"}, {"Shortcut", "16465"}});
  templates->Element("Template", {{"Name", "text"}, {"Desc", "Ctrl+Q as a key text"}, {"Shortcut", "Ctrl+Q"}});
  templates->Comment(" a comment between templates has no attributes ");
  templates->Element("Template", {{"Name", "hex"}, {"Shortcut", "$A051"}});  // no Desc: empty description
  templates->Element("Template", {{"Desc", "nameless"}, {"Shortcut", "24657"}});
  templates->Element("Template", {{"Name", "nokey"}, {"Desc", "no Shortcut attribute"}});
  templates->Element("Template", {{"Name", "garbage"}, {"Shortcut", "not a key"}});
  templates->Element("Template", {{"Name", "zero"}, {"Shortcut", "0"}});
  templates->Element("Template", {{"Name", "wide"}, {"Shortcut", "65617"}});  // 0x10051: low 16 bits

  const auto rows = Populate();
  // Five of the eight templates remain: those without a key, with an unreadable one or with zero
  // are dropped. A missing name becomes "Unknown", and 65617 loses its high bits and leaves a
  // plain Q.
  const std::vector<Row> expected = {
      {"Macro: decimal", kCtrl | 'Q', 0, "Ctrl+Q as a number"},
      {"Macro: text", kCtrl | 'Q', 0, "Ctrl+Q as a key text"},
      {"Macro: hex", kShift | kAlt | 'Q', 0, ""},
      {"Macro: Unknown", kCtrl | kShift | 'Q', 0, "nameless"},
      {"Macro: wide", 'Q', 0, ""},
  };
  const auto details = DetailsOf(*element);
  const auto first = std::find(details.begin(), details.end(), "Macro: decimal") - details.begin();
  // If the macro is not found, first equals the number of rows, and the ranges below would run
  // past the end.
  ASSERT_LT(first, static_cast<long>(rows.size()));
  EXPECT_EQ(std::vector<Row>(rows.begin() + first, rows.begin() + first + 5), expected);
  // The neighbours on both sides prove where the macros are inserted; comparing the five rows
  // alone would not.
  EXPECT_EQ(details[first - 1], "Editor Expert: Expand Macro Template");
  EXPECT_EQ(details[first + 5], "Find Component Reference");
  // The file must be opened exactly once, and no other file with it.
  EXPECT_EQ(factory->files->XmlCounts().opened, std::vector<std::string>{kMacroFile});
}

TEST_F(GExpertsTest, ConfigPathWithoutClosingDelimiterGetsOne) {
  // The folder lacks its last backslash. Joined without one, the name would be
  // "GXMacroTemplates.xml", which does not exist here.
  hive.Set(G("Misc"), "ConfigPath", std::string("D:\\Settings\\GX"));
  AddFile("D:\\Settings\\GX\\MacroTemplates.xml");
  factory->files->Xml("D:\\Settings\\GX\\MacroTemplates.xml")
      ->Element("Templates")
      ->Element("Template", {{"Name", "a"}, {"Shortcut", "16449"}});
  EXPECT_EQ(MacroRows(), (std::vector<Row>{{"Macro: a", kCtrl | 'A', 0, ""}}));
}

// An empty folder names no place: no file is looked at, though one exists at the root of the drive.
TEST_F(GExpertsTest, EmptyConfigPathReadsNoMacroFile) {
  hive.Set(G("Misc"), "ConfigPath", std::string(""));
  // This is the path that results if a delimiter is added to the empty folder, so the file would
  // be found if the element tried it.
  AddFile("\\MacroTemplates.xml");
  EXPECT_TRUE(MacroRows().empty());
  EXPECT_TRUE(factory->files->XmlCounts().opened.empty());
}

// Each of these adds no macro item and raises nothing; the other items stay.
TEST_F(GExpertsTest, MissingOrBrokenMacroFilesAddNoMacros) {
  const struct {
    const char* name;
    std::function<void(GExpertsTest&)> arrange;
  } cases[] = {
      {"no ConfigPath value",
       [](GExpertsTest& t) { t.hive.Set(t.G("Misc"), "PlaceGxMainMenuInToolsMenu", std::string("0")); }},
      {"file missing", [](GExpertsTest& t) { t.hive.Set(t.G("Misc"), "ConfigPath", std::string("C:\\nowhere\\")); }},
      {"malformed file",
       [](GExpertsTest& t) {
         // A good template is set up first so that folder and file exist; the content is then
         // broken, and the macro must not appear.
         t.MacroTemplates()->Element("Template", {{"Name", "a"}, {"Shortcut", "16449"}});
         t.factory->files->BrokenXml(kMacroFile);
       }},
      {"no Templates element",
       [](GExpertsTest& t) {
         // The template has a valid key but stands under "Macros", so it shows that the element's
         // name matters.
         t.hive.Set(t.G("Misc"), "ConfigPath", std::string("C:\\GX\\"));
         t.AddFile("C:\\GX\\MacroTemplates.xml");
         t.factory->files->Xml("C:\\GX\\MacroTemplates.xml")
             ->Element("Macros")
             ->Element("Template", {{"Shortcut", "16449"}});
       }},
      {"Templates without children", [](GExpertsTest& t) { t.MacroTemplates(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    hive = test::FakeRegistry();
    factory->files = std::make_shared<test::FakeFiles>();
    // Files that earlier cases declared as existing are forgotten too; otherwise "file missing"
    // would not be sure to hold.
    factory->system->files.clear();
    element = std::make_shared<TGExperts137Element>(factory);
    c.arrange(*this);
    // This call does the reading, so it has to come before Count. The 20 items left are the
    // defaults.
    EXPECT_TRUE(MacroRows().empty());
    EXPECT_EQ(element->Count(), 20);
  }
}

// Memory running out while the templates are walked is an error naming the file, never fewer macros.
TEST_F(GExpertsTest, MemoryRunningOutWhileReadingTheTemplatesNamesTheFile) {
  // Folder and file must be in place, or the element would stop before it asks for an XML
  // repository.
  MacroTemplates()->Element("Template", {{"Name", "a"}, {"Shortcut", "16449"}});
  auto xmlFile = std::make_shared<testing::NiceMock<test::MockXmlFileRepository>>();
  // From here on the factory hands out the mock in place of the fake file.
  factory->xmlFiles = [xmlFile] { return xmlFile; };
  // A broken file is passed over in silence, but running out of memory must reach the caller as an
  // error that names the file.
  EXPECT_CALL(*xmlFile, GetRootNode()).WillOnce(testing::Throw(std::bad_alloc()));
  EXPECT_CALL(*xmlFile, Active(true));
  EXPECT_CALL(*xmlFile, Active(false));  // the document is let go
  try {
    element->RetrieveShortCuts();
    ADD_FAILURE() << "no error";
  } catch (const platform::FileOutOfMemoryError& e) {
    EXPECT_EQ(e.File(), kMacroFile);
  }
}

// The same reading over real macro template files.
struct GExpertsRealXmlTest : GExpertsTest {
  // The folder must end with a delimiter, since the file name is appended as it is. The file is
  // also declared to the fake system, which answers whether it exists.
  void ConfigFolder(const std::string& AFolder) {
    hive.Set(G("Misc"), "ConfigPath", AFolder);
    AddFile(AFolder + "MacroTemplates.xml");
  }
};

// A file GExperts wrote: twelve templates, none with a key assigned.
TEST_F(GExpertsRealXmlTest, RealTemplatesWithoutKeysAddNoMacros) {
  const std::string folder = std::string(VINDRA_SOURCE_DIR) + "/tests/data/gexperts/";
  ConfigFolder(folder);
  EXPECT_TRUE(MacroRows().empty());
  EXPECT_EQ(element->Count(), 20);

  // Nothing was added because no template has a key, not because the file went unread.
  repository::TXmlFileRepository xml(std::make_shared<platform::Environment>());
  // The document has to be opened and made active before its root node is asked for.
  xml.OpenFile(folder + "MacroTemplates.xml");
  xml.Active(true);
  const auto templates = xml.GetRootNode()->GetNode("Templates");
  ASSERT_NE(templates, nullptr);
  // The loop below reads twelve children by index, so a different count must stop the test first.
  ASSERT_EQ(templates->ChildNodesCount(), 12);
  for (int i = 0; i < 12; ++i) {
    EXPECT_NE(templates->ChildNode(i)->FindAttribute("Name"), nullptr);
    EXPECT_EQ(templates->ChildNode(i)->FindAttribute("Shortcut"), nullptr);
  }
}

TEST_F(GExpertsRealXmlTest, TemplatesWithKeysInNumberAndTextForm) {
  ConfigFolder(std::string(VINDRA_SOURCE_DIR) + "/tests/data/gexperts/shortcuts/");
  // The third template has no name and becomes "Unknown". XML needs the ampersand escaped in the
  // file, and it must arrive as a plain one.
  const std::vector<Row> expected = {
      {"Macro: tryf", kCtrl | 'T', 0, "Embed try/finally"},
      {"Macro: begin", kCtrl | kShift | 'B', 0, "Embed begin/end"},
      {"Macro: Unknown", kCtrl | kAlt | 'D', 0, "Send Debug Message & more"},
  };
  EXPECT_EQ(MacroRows(), expected);
}

TEST_F(GExpertsRealXmlTest, MalformedFileAddsNoMacros) {
  // Written below the build folder, so the source tree is left unchanged.
  const std::string folder = std::string(VINDRA_BINARY_DIR) + "/gexperts-malformed/";
  std::filesystem::create_directories(folder);
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the element reads it. Both elements stay unclosed, which makes the file malformed
  // although the key itself is valid.
  std::ofstream(folder + "MacroTemplates.xml") << "<?xml version=\"1.0\"?>\n<Templates><Template Shortcut=\"16468\">";
  ConfigFolder(folder);
  EXPECT_TRUE(MacroRows().empty());
  EXPECT_EQ(element->Count(), 20);
}

}  // namespace
}  // namespace quarn::shortcut::element
