/*
 * Checks the element that gathers shortcuts from three sources: a table of commands whose keys and
 * on/off flags may be stored in the registry, a fixed table of editor-menu keys, and up to three
 * XML files. Most tests arrange an Installation, let Populate make a fake IDE from it and run the
 * element, then compare the rows. The rows come in the order of the sources, and a fresh registry
 * gives 29 of them before the first XML row, a number several helpers rely on. Everything must
 * therefore be arranged before Factory() or Populate() is called, because the fake IDE is filled
 * at that moment. Mocked XML files serve where the order of calls or a failure in the middle
 * matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "core/ShortCutRepository.h"
#include "element/CnWizards.h"
#include "element/CnWizardsFixture.h"
#include "element/keymaps/KeyNotation.h"
#include "platform/files/RegularFile.h"
#include "support/Mocks.h"

namespace quarn::test::cnwizards {
namespace {

using shortcut::element::TCnWizards;

// The rows of a registry without stored keys or flags, in table order. A shortcut is the key code
// in the low byte plus 0x2000 for Shift, 0x4000 for Ctrl and 0x8000 for Alt, so Ctrl+Alt+N is 0x4E
// + 0x4000 + 0x8000 = 0xC04E.
const std::vector<Item> kDefaultRows = {
    {"Copy Component's Name", 0xC04E},  // Ctrl+Alt+N
    {"Open File...", 0xC04F},  // Ctrl+Alt+O
    {"Toggle Uses/Include", 0xC055},  // Ctrl+Alt+U
    {"Toggle Var Field", 0x6056},  // Ctrl+Shift+V
    {"Previous Message Line", 0x80BC},  // Alt+,
    {"Next Message Line", 0x80BE},  // Alt+.
    {"Jump to Matched Keyword", 0x40BC},  // Ctrl+,
    {"Jump to Previous Identifier", 0xC026},  // Ctrl+Alt+Up
    {"Jump to Next Identifier", 0xC028},  // Ctrl+Alt+Down
    {"All Components of Current Form", 0x40BB},  // Ctrl+=
    {"Comment Block", 0x60BC},  // Ctrl+Shift+,
    {"Comment Block 2", 0x60BE},  // Ctrl+Shift+.
    {"MSDN Help...", 0x8070},  // Alt+F1
    {"MSDN Search...", 0x2070},  // Shift+F1
    {"Browse Output Dir...", 0x40DC},  // Ctrl+backslash
    {"List Units...", 0x4055},  // Ctrl+U
    {"Create a Snapshot...", 0x6057},  // Ctrl+Shift+W
    {"Open Historical Files...", 0x604F},  // Ctrl+Shift+O
    {"Procedure List...", 0x4044},  // Ctrl+D
};

// These rows have fixed keys and depend on no wizard flag: they remain even when all wizards are
// switched off. They stand between the registry rows and the XML rows.
const std::vector<Item> kEditorMenuRows = {
    {"Toggle Comment", 0x40BF},  // Ctrl+/
    {"Indent block", 0x0009},
    {"Unindent block", 0x2009},
    {"Copy word under Cursor / selected block", 0x4043},
    {"Cut selection to clipboard", 0x4043},
    {"Duplicate line", 0xC044},
    {"Deletes selected block or the character to the right of the cursor", 0x002E},
    {"Move (line) Up", 0xE055},
    {"Move (line) Down", 0xE044},
    {"Delete lines", 0x6044},
};

// The first list is taken by value, so appending to it leaves the shared constant lists unchanged.
std::vector<Item> Concat(std::vector<Item> a, const std::vector<Item>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A missing row is recorded as a failure and gives an empty text, so the test carries on without
// reading an empty optional. A fatal assertion is not possible here, because the function returns
// a value.
std::string DescriptionOf(const shortcut::core::TShortCutList& element, const std::string& details) {
  const auto row = RowOf(element, details);
  EXPECT_TRUE(row) << "no item " << details;
  return row ? row->description : "";
}

// ---- The tables --------------------------------------------------------------------------------------------

TEST(CnWizardsTableTest, HoldsTheCommandsOfEveryGroupWithKeysInTheNotation) {
  int rows = 0;
  int withParent = 0;
  int withDefault = 0;
  // Shared by all groups, since the value names of the whole table live in the same registry keys.
  // Two rows with one name would read the same stored shortcut and the same flag.
  std::set<std::string_view> valueNames;
  for (const auto& group : shortcut::element::CnWizardsRegistryTable()) {
    // The caption is appended straight to this path in the description, so the path has to bring
    // its closing arrow along.
    EXPECT_TRUE(group.MenuPath.starts_with("CnPack -> ") && group.MenuPath.ends_with(" -> ")) << group.MenuPath;
    for (const auto& row : group.Rows) {
      ++rows;
      if (!group.ParentWizard.empty()) ++withParent;
      if (!row.DefaultKey.empty()) {
        ++withDefault;
        // Default keys are kept as text, so a misspelt one would show up only when it is parsed;
        // this checks them all at once.
        EXPECT_TRUE(shortcut::element::keymaps::ParseKeyNotation(row.DefaultKey)) << row.ValueName;
      }
      EXPECT_FALSE(row.Caption.empty()) << row.ValueName;
      EXPECT_TRUE(valueNames.insert(row.ValueName).second) << "twice: " << row.ValueName;
    }
  }
  // These totals must be changed together with the table. Of the 148 commands 134 belong to a
  // parent wizard, which leaves 14 ruled by their own flag alone, and the 19 with a default key
  // are the rows of kDefaultRows.
  EXPECT_EQ(rows, 148);
  EXPECT_EQ(withParent, 134);
  EXPECT_EQ(withDefault, 19);
  EXPECT_EQ(shortcut::element::CnWizardsRegistryTable().size(), 22u);
  for (const auto& row : shortcut::element::CnWizardsEditorMenuTable()) {
    EXPECT_TRUE(shortcut::element::keymaps::ParseKeyNotation(row.Key)) << row.Caption;
  }
}

// ---- Name, description, usability --------------------------------------------------------------------------

TEST(CnWizardsTest, NameAndDescriptionEndingInTheVendorsAddress) {
  TCnWizards element(Installation().Factory());
  EXPECT_EQ(element.GetName(), "CnWizards");
  EXPECT_EQ(element.GetDescription(),
            "CnPack IDE Wizards (CnWizards) is a free plug-in tool set for Delphi/C++ Builder/CodeGear RAD Studio "
            "to improve development efficiency.\r\n\r\nhttps://www.cnpack.org/");
}

TEST(CnWizardsTest, UsableUnderTheIdeNameOrElseThePackageVersionName) {
  struct Case {
    const char* name;
    std::vector<std::string> registeredAs;  // Experts values naming the DLL
    bool usable;
  };
  // The DLL may be registered under a name built from the IDE name (DXE12) or from the package
  // version (D26), and one of the two is enough. Names built from a neighbouring version don't
  // count.
  const Case cases[] = {
      {"IDE name", {"CnWizards_DXE12"}, true},
      {"package version only", {"CnWizards_D26"}, true},
      {"both", {"CnWizards_DXE12", "CnWizards_D26"}, true},
      {"another IDE's name", {"CnWizards_DXE11", "CnWizards_D25"}, false},
      {"neither", {}, false},
  };
  for (const Case& c : cases) {
    Installation installation;
    // Drops the registration that the Installation constructor made; otherwise the IDE name would
    // be found in every case.
    installation.registry = FakeRegistry();
    // The key itself must exist, so that the unusable cases fail on the value names and not on the
    // missing key, which the next test covers.
    installation.registry.AddKey("Software\\Embarcadero\\BDS\\20.0\\Experts");
    for (const auto& name : c.registeredAs) {
      installation.registry.Set("Software\\Embarcadero\\BDS\\20.0\\Experts", name, std::string(kDllPath));
    }
    TCnWizards element(installation.Factory());
    EXPECT_EQ(element.IsUseable(), c.usable) << c.name;
    if (!c.usable) {
      // Both names tried, both named in the reason.
      EXPECT_NE(element.UnusableReason().find("CnWizards_DXE12"), std::string::npos) << element.UnusableReason();
      EXPECT_NE(element.UnusableReason().find("CnWizards_D26"), std::string::npos) << element.UnusableReason();
    }
    EXPECT_EQ(installation.registry.Counts().opens, installation.registry.Counts().closes) << c.name;
  }
}

TEST(CnWizardsTest, AMissingExpertsKeyIsGivenAsTheReasonOnce) {
  Installation installation;
  installation.registry = FakeRegistry();  // no Experts key: both names fail for the same reason
  TCnWizards element(installation.Factory());
  EXPECT_FALSE(element.IsUseable());
  // Both lookups fail with the same text, and the reason must hold it once instead of joining two
  // copies.
  EXPECT_EQ(element.UnusableReason(), "the IDE's key Software\\Embarcadero\\BDS\\20.0\\Experts\\ is missing");
}

TEST(CnWizardsTest, EveryVersionIsAccepted) {
  TCnWizards element(Installation().Factory());
  // The high word is the major and the low word the minor version, so 0x00010003 is 1.3; the two
  // others are the ends of the range.
  for (std::uint32_t ms : {0x00000000u, 0x00010003u, 0xFFFFFFFFu}) {
    platform::tagVS_FIXEDFILEINFO info;
    info.dwFileVersionMS = ms;
    EXPECT_TRUE(element.IsVersionAllowed(info));
  }
}

// ---- Registry rows --------------------------------------------------------------------------------------------

TEST(CnWizardsTest, FreshRegistryGivesTheDefaultRowsThenTheEditorMenuRows) {
  // The list is compared with its order: registry rows first, then the editor-menu rows.
  const auto element = Populate(Installation());
  EXPECT_EQ(Items(*element), Concat(kDefaultRows, kEditorMenuRows));
  // XmlItems cuts off exactly this number of rows. If the fixed rows change, its 29 has to change
  // too.
  EXPECT_EQ(element->Count(), 19 + 10);
}

TEST(CnWizardsTest, DescriptionsJoinSummaryMenuPathAndCaption) {
  Installation installation;
  // This command has no default key and would give no row, and so no description, without a stored
  // one.
  installation.ShortCut("CnLockControls", 0x4C4C);
  const auto element = Populate(installation);
  // The parts are the summary, an empty line made of two line breaks, and "Activate: " followed by
  // the group's menu path and the caption.
  EXPECT_EQ(DescriptionOf(*element, "Copy Component's Name"),
            "Copy Selected Component's Name to Clipboard\r\n\r\n"
            "Activate: CnPack -> Form Design Wizard -> More... -> Copy Component's Name");
  // Without a summary of its own the caption stands in for it.
  EXPECT_EQ(DescriptionOf(*element, "Lock Controls"),
            "Lock Controls\r\n\r\nActivate: CnPack -> Form Design Wizard -> More... -> Lock Controls");
  EXPECT_EQ(DescriptionOf(*element, "Procedure List..."),
            "List All Procedures and Functions in Current Source File\r\n\r\nActivate: CnPack -> Procedure List...");
  EXPECT_EQ(DescriptionOf(*element, "Toggle Comment"),
            "Toggle Comment Selected Code Block\r\n\r\n"
            "Activate: Editor RMC -> CnPack Editor Menu -> Comment -> Toggle Comment");
  // An editor-menu row without a summary starts directly with "Activate: ", with no empty line
  // before it. Its path ends in "Duplicate" although the row is titled "Duplicate line", so the
  // path is not built from the title.
  EXPECT_EQ(DescriptionOf(*element, "Duplicate line"),
            "Activate: Editor RMC -> CnPack Editor Menu -> Edit -> Duplicate");
}

TEST(CnWizardsTest, DisabledParentWizardHidesAllItsCommandsWhateverTheirOwnFlags) {
  Installation installation;
  // The parent's 0 must win over both the child's own flag of 1 and the stored keys, which would
  // otherwise make both commands appear.
  installation.Active("CnAlignSizeWizard", "0")
      .Active("CnAlignLeft", "1")
      .ShortCut("CnAlignLeft", 0x6C4C)
      .ShortCut("CnCopyCompName", 0x4E4E)
      .Active("CnEditorWizard", "1");
  const auto element = Populate(installation);
  EXPECT_FALSE(RowOf(*element, "Align Left Edges"));
  EXPECT_FALSE(RowOf(*element, "Copy Component's Name"));
  // One row fewer, not two: "Copy Component's Name" is lost from the default rows, while "Align
  // Left Edges" has no default key and was not among them.
  EXPECT_EQ(element->Count(), 19 + 10 - 1);
}

TEST(CnWizardsTest, ActiveFlagIsAWholeNumberWhoseLowByteDecides) {
  struct Case {
    RegValue flag;
    bool reported;
  };
  // The text is read as a whole number, with "$" for hexadecimal, and the low byte is tested for
  // nonzero. So -1 ends in 0xFF and is on, while 256 is 0x100, ends in 0x00 and is off. Text that
  // is no number, such as "True" or an empty one, counts as off. A flag that is missing altogether
  // leaves the command on, as the fresh registry shows.
  const Case cases[] = {
      {"1", true}, {"2", true}, {"-1", true}, {"$1", true}, {"0", false}, {"", false}, {"True", false}, {"256", false},
  };
  for (const Case& c : cases) {
    const std::string shown = std::get<std::string>(c.flag);
    {
      // A command without a parent wizard: its own flag alone decides.
      Installation installation;
      installation.Active("CnProcListWizard", c.flag);
      EXPECT_EQ(RowOf(*Populate(installation), "Procedure List...").has_value(), c.reported)
          << "own \"" << shown << "\"";
    }
    {
      // The same decoding for the parent wizard's flag.
      Installation installation;
      installation.Active("CnProjectExtWizard", c.flag);
      EXPECT_EQ(RowOf(*Populate(installation), "List Units...").has_value(), c.reported)
          << "parent \"" << shown << "\"";
    }
  }
}

TEST(CnWizardsTest, OwnFlagHidesOnlyThatCommand) {
  Installation installation;
  installation.Active("CnProjExtViewUnits", "0");
  const auto element = Populate(installation);
  // The sibling in the same group stays, so the flag of a child does not act on its parent.
  EXPECT_FALSE(RowOf(*element, "List Units..."));
  EXPECT_TRUE(RowOf(*element, "Browse Output Dir..."));
  EXPECT_EQ(element->Count(), 19 + 10 - 1);
}

TEST(CnWizardsTest, StoredKeyReplacesTheDefaultAndOnlyItsLowWordCounts) {
  Installation installation;
  installation
      .ShortCut("CnProcListWizard", 0)  // stored 0: dropped despite its default
      .ShortCut("CnEditorOpenFile", 0x6078)  // Ctrl+Shift+F9 instead of Ctrl+Alt+O
      .ShortCut("CnAsciiChart", 0x7FFF0000 | 0x4041)  // no default; high word ignored
      .ShortCut("CnWizAboutAbout", static_cast<std::int32_t>(0xFFFF0000u));  // low word 0: nothing
  // The dropped rows and the new row are decided by the low 16 bits: 0x7FFF4041 gives 0x4041, and
  // 0xFFFF0000 gives 0, which means no key.
  const auto element = Populate(installation);
  EXPECT_FALSE(RowOf(*element, "Procedure List..."));
  EXPECT_EQ(KeyOf(*element, "Open File..."), 0x6078);
  EXPECT_EQ(KeyOf(*element, "ASCII Chart"), 0x4041);
  EXPECT_FALSE(RowOf(*element, "About..."));
  // "Procedure List..." goes, "ASCII Chart" comes, and "Open File..." merely changes its key, so
  // the sum is 29 again.
  EXPECT_EQ(element->Count(), 19 + 10 - 1 + 1);
}

TEST(CnWizardsTest, EveryCommandWithAStoredKeyIsReportedWithIt) {
  Installation installation;
  // Counting up gives each command a key of its own, from 0x4041 to 0x40D4 for the 148 rows. A
  // value read for the wrong command would therefore show, and no key has a zero low word that
  // would drop its row.
  platform::TShortCut key = 0x4041;
  std::vector<Item> expected;
  for (const auto& group : shortcut::element::CnWizardsRegistryTable()) {
    for (const auto& row : group.Rows) {
      installation.ShortCut(std::string(row.ValueName), key);
      expected.push_back({std::string(row.Caption), key});
      ++key;
    }
  }
  const auto element = Populate(installation);
  // The rows follow the table whatever their keys are, and commands with a default key must show
  // the stored one.
  EXPECT_EQ(Items(*element), Concat(expected, kEditorMenuRows));
}

TEST(CnWizardsTest, AllWizardsSwitchedOffLeavesTheEditorMenuRows) {
  Installation installation;
  for (const auto& group : shortcut::element::CnWizardsRegistryTable()) {
    // One flag on the parent hides a whole group. Commands without a parent have to be switched
    // off one by one through their own value names.
    if (!group.ParentWizard.empty()) {
      installation.Active(std::string(group.ParentWizard), "0");
    } else {
      for (const auto& row : group.Rows) installation.Active(std::string(row.ValueName), "0");
    }
  }
  EXPECT_EQ(Items(*Populate(installation)), kEditorMenuRows);
}

TEST(CnWizardsTest, WrongTypedValueRaisesTheRegistryErrorAfterClosingTheKey) {
  struct Case {
    const char* name;
    std::function<void(Installation&)> arrange;
    const char* valueName;
  };
  // Shortcuts are stored as integers, but the flags and the custom-folder switch as text, so each
  // case stores the opposite type. The last case also marks the DLL as loaded, because the XML
  // part of the population needs that.
  const Case cases[] = {
      {"key stored as text", [](Installation& i) { i.ShortCut("CnEditorOpenFile", "16463"); }, "CnEditorOpenFile"},
      {"flag stored as integer", [](Installation& i) { i.Active("CnEditorWizard", 1); }, "CnEditorWizard"},
      {"custom folder switch as integer", [](Installation& i) { i.Loaded().Option("UseCustomUserDir", 1); },
       "UseCustomUserDir"},
  };
  for (const Case& c : cases) {
    Installation installation;
    c.arrange(installation);
    auto element = std::make_shared<TCnWizards>(installation.Factory());
    try {
      element->RetrieveShortCuts();
      // A non-fatal failure is used so that the counters below are still compared and the
      // remaining cases still run.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const ERegistryException& error) {
      EXPECT_EQ(error.ValueName(), c.valueName) << c.name;
    }
    // The error must leave no key open, whichever of the three keys it came from.
    EXPECT_EQ(installation.registry.Counts().opens, installation.registry.Counts().closes) << c.name;
  }
}

// ---- XML rows ------------------------------------------------------------------------------------------------

std::shared_ptr<XmlNode> CodeWrapDocument() {
  std::shared_ptr<XmlNode> root;
  auto document = Document("TCnCodeWrapCollection", &root);
  // A key of 0 means that no shortcut is assigned, so this entry must not give a row. It comes
  // first to show that the walk goes on past it.
  Entry(root, {{"Caption", "(..)"}, {"ShortCut", "0"}, {"HeadText", "("}});
  // 41026 is 0xA042: Shift (0x2000) and Alt (0x8000) with the key code 0x42 of B.
  Entry(root, {{"Caption", "begin..end"}, {"ShortCut", "41026"}, {"HeadText", "begin"}});
  return document;
}

const std::string kDataFolder = std::string(kDllFolder) + "Data\\";
const std::string kUserFolder = std::string(kDllFolder) + "User\\";

// Holds only for installations that leave the 29 fixed rows untouched; with a hidden or added
// registry row the cut would fall in the wrong place. The size check also keeps the iterator from
// being moved past the end of a shorter list.
std::vector<Item> XmlItems(const shortcut::core::TShortCutList& element) {
  // After the 19 default rows and the 10 editor-menu rows of a fresh registry.
  const auto all = Items(element);
  return all.size() <= 29 ? std::vector<Item>{} : std::vector<Item>(all.begin() + 29, all.end());
}

TEST(CnWizardsTest, DataFileEntriesFollowTheFixedRows) {
  Installation installation;
  // Loaded() supplies both conditions for reading XML files, the module in the IDE and the Option
  // key. Without it the file would be ignored.
  installation.Loaded().File(kDataFolder + "CodeWrap.xml", CodeWrapDocument());
  const auto element = Populate(installation);
  EXPECT_EQ(XmlItems(*element), (std::vector<Item>{{"Surround With:begin..end", 0xA042}}));
  EXPECT_EQ(DescriptionOf(*element, "Surround With:begin..end"),
            "Activate: Editor RMC -> CnPack Editor Menu -> Surround With -> begin..end");
  EXPECT_EQ(installation.xml->XmlCounts().activations, 1);
  // The counters can be read here because the fake IDE shares the installation's xml object. None
  // may still be active once the element is populated.
  EXPECT_EQ(installation.xml->XmlCounts().ActiveNow(), 0);
}

TEST(CnWizardsTest, TheThreeFilesInOrderWithTheirPrefixes) {
  auto single = [](const char* rootName, const char* caption, const char* key) {
    std::shared_ptr<XmlNode> root;
    auto document = Document(rootName, &root);
    Entry(root, {{"Caption", caption}, {"ShortCut", key}});
    return document;
  };
  Installation installation;
  // The files are added in another order than they are read, so the expected order has to come
  // from the element. The keys are decimal: 41044 is 0xA054, 16473 is 0x4059 and 16455 is 0x4047.
  installation.Loaded()
      .File(kDataFolder + "WebSearch_ENU.xml", single("TCnWebSearchCollection", "Google Search", "16455"))
      .File(kDataFolder + "GroupReplace.xml", single("TCnGroupReplacements", "X <==> Y", "16473"))
      .File(kDataFolder + "CodeWrap.xml", single("TCnCodeWrapCollection", "try..finally..end", "41044"));
  const auto element = Populate(installation);
  EXPECT_EQ(XmlItems(*element), (std::vector<Item>{{"Surround With:try..finally..end", 0xA054},
                                                   {"Group Replace:X <==> Y", 0x4059},
                                                   {"Web Search:Google Search", 0x4047}}));
  EXPECT_EQ(DescriptionOf(*element, "Web Search:Google Search"),
            "Activate: Editor RMC -> CnPack Editor Menu -> Web Search -> Google Search");
  // The list of opened files contains no path in the user folder, so a candidate that does not
  // exist is not even opened.
  EXPECT_EQ(installation.xml->XmlCounts().opened,
            (std::vector<std::string>{kDataFolder + "CodeWrap.xml", kDataFolder + "GroupReplace.xml",
                                      kDataFolder + "WebSearch_ENU.xml"}));
}

TEST(CnWizardsTest, EntryKeysAsNumbersOrAsKeyTexts) {
  struct Case {
    const char* text;
    platform::TShortCut key;  // 0: no item
  };
  // A number may be decimal or hexadecimal with "$", and 82007 is 0x14057, of which 0x4057 is
  // kept. Other text is read as a key combination. An empty text or an unknown modifier such as
  // "Hyper" gives no key, and the entry is skipped without an error.
  const Case cases[] = {
      {"16471", 0x4057},        {"Ctrl+W", 0x4057}, {"$4057", 0x4057}, {"82007", 0x4057},  // 0x14057: low word
      {"Ctrl+Shift+W", 0x6057}, {"0", 0},           {"", 0},           {"Hyper+Q", 0},
  };
  for (const Case& c : cases) {
    std::shared_ptr<XmlNode> root;
    auto document = Document("TCnWebSearchCollection", &root);
    Entry(root, {{"Caption", "Entry"}, {"ShortCut", c.text}});
    Installation installation;
    installation.Loaded().File(kDataFolder + "WebSearch_ENU.xml", document);
    const auto items = XmlItems(*Populate(installation));
    if (c.key == 0) {
      EXPECT_TRUE(items.empty()) << c.text;
    } else {
      EXPECT_EQ(items, (std::vector<Item>{{"Web Search:Entry", c.key}})) << c.text;
    }
  }
}

TEST(CnWizardsTest, OnlyTopLevelEntriesWithBothFieldsCount) {
  std::shared_ptr<XmlNode> root;
  auto document = Document("TCnGroupReplacements", &root);
  auto entry = Entry(root, {{"Caption", "Read <==> Write"}, {"ShortCut", "16466"}});
  // Nested items carry fields of their own, and would give a key if they were taken for entries.
  auto items = entry->Add("Items");
  // If the walk went down into nested items, this one would appear as a row with 16462, which is
  // 0x404E.
  Entry(items, {{"Caption", "Nested"}, {"ShortCut", "16462"}, {"Source", "Read"}, {"Dest", "Write"}});
  Entry(root, {{"ShortCut", "16464"}});  // no caption
  Entry(root, {{"Caption", "No key"}});  // no shortcut
  // A comment is a node among the entries as well. The entry after it shows that the walk steps
  // over it and does not end there.
  root->Comment(" a comment among the entries ");
  Entry(root, {{"Caption", "Last"}, {"ShortCut", "16460"}});
  Installation installation;
  installation.Loaded().File(kDataFolder + "GroupReplace.xml", document);
  // Of the four top-level entries two remain: one lacks a caption and one a key, and either is
  // enough to skip an entry.
  EXPECT_EQ(XmlItems(*Populate(installation)),
            (std::vector<Item>{{"Group Replace:Read <==> Write", 0x4052}, {"Group Replace:Last", 0x404C}}));
}

TEST(CnWizardsTest, DeclarationOrCommentBeforeTheRootElementDoesNotHideTheEntries) {
  auto document = std::make_shared<XmlNode>();
  // With these two nodes in front, the collection is the third child of the document, so taking
  // the first child for the root would find no entries.
  document->Declaration("version=\"1.0\" encoding=\"UTF-8\"");
  document->Comment(" saved by CnWizards ");
  auto root = document->Add("TCnCodeWrapCollection");
  Entry(root, {{"Caption", "begin..end"}, {"ShortCut", "41026"}});
  Installation installation;
  installation.Loaded().File(kDataFolder + "CodeWrap.xml", document);
  EXPECT_EQ(XmlItems(*Populate(installation)), (std::vector<Item>{{"Surround With:begin..end", 0xA042}}));
}

TEST(CnWizardsTest, UserFileReplacesTheDataFileWhichIsNotRead) {
  std::shared_ptr<XmlNode> root;
  auto user = Document("TCnWebSearchCollection", &root);
  Entry(root, {{"Caption", "Mine"}, {"ShortCut", "Ctrl+Shift+W"}});
  std::shared_ptr<XmlNode> dataRoot;
  auto data = Document("TCnWebSearchCollection", &dataRoot);
  Entry(dataRoot, {{"Caption", "Shipped"}, {"ShortCut", "16455"}});
  Installation installation;
  // The user's file is called WebSearch.xml and the shipped one WebSearch_ENU.xml, so the match
  // between them is not made by file name alone.
  installation.Loaded().File(kUserFolder + "WebSearch.xml", user).File(kDataFolder + "WebSearch_ENU.xml", data);
  const auto element = Populate(installation);
  EXPECT_EQ(XmlItems(*element), (std::vector<Item>{{"Web Search:Mine", 0x6057}}));
  // The user's file replaces the other one whole. The entries are not merged, and the shipped file
  // is not opened at all.
  EXPECT_EQ(installation.xml->XmlCounts().opened, (std::vector<std::string>{kUserFolder + "WebSearch.xml"}));
}

TEST(CnWizardsTest, FileThatCannotBeActivatedAddsNothingAndTheOthersAreRead) {
  Installation installation;
  installation.Loaded()
      .File(kUserFolder + "CodeWrap.xml", nullptr)  // malformed: the data file is not tried instead
      .File(kDataFolder + "CodeWrap.xml", CodeWrapDocument())
      .File(kDataFolder + "GroupReplace.xml", nullptr);
  std::shared_ptr<XmlNode> root;
  auto web = Document("TCnWebSearchCollection", &root);
  Entry(root, {{"Caption", "Google Search"}, {"ShortCut", "16455"}});
  installation.File(kDataFolder + "WebSearch_ENU.xml", web);
  const auto element = Populate(installation);
  // The shipped CodeWrap.xml is valid and would add "begin..end"; its absence shows that a broken
  // user file still takes precedence.
  EXPECT_EQ(XmlItems(*element), (std::vector<Item>{{"Web Search:Google Search", 0x4047}}));
  // Just the web search file was activated. The failed attempts don't count as activations, so the
  // deactivations must come to one as well.
  EXPECT_EQ(installation.xml->XmlCounts().activations, 1);
  EXPECT_EQ(installation.xml->XmlCounts().deactivations, 1);
}

TEST(CnWizardsTest, EachFileIsOpenedActivatedReadAndDeactivatedInTurn) {
  using testing::Return;
  using testing::Throw;
  Installation installation;
  installation.Loaded();
  for (const char* name : {"CodeWrap.xml", "GroupReplace.xml", "WebSearch_ENU.xml"}) {
    // Only the existence of the files is arranged, as their content comes from the mock. The names
    // have to be in the set before Factory() copies it into the fake IDE.
    installation.files.insert(text::AsciiLower(kDataFolder + name));
  }
  auto factory = installation.Factory();
  // A strict mock turns any call that is not expected below into a failure, such as a deactivation
  // after the failed parse. The factory hands out this same object whenever it is asked, so the
  // calls for all three files land in one sequence.
  auto xmlFile = std::make_shared<testing::StrictMock<MockXmlFileRepository>>();
  factory->xmlFiles = [xmlFile] { return xmlFile; };
  {
    testing::InSequence order;
    EXPECT_CALL(*xmlFile, OpenFile(kDataFolder + "CodeWrap.xml"));
    EXPECT_CALL(*xmlFile, Active(true));
    EXPECT_CALL(*xmlFile, GetRootNode()).WillOnce(Return(ParseXml(*CodeWrapDocument())));
    EXPECT_CALL(*xmlFile, Active(false));
    // A file that fails to parse is not deactivated, and the next one is still read.
    EXPECT_CALL(*xmlFile, OpenFile(kDataFolder + "GroupReplace.xml"));
    EXPECT_CALL(*xmlFile, Active(true)).WillOnce(Throw(platform::xml::EXmlError("bad", "GroupReplace.xml")));
    EXPECT_CALL(*xmlFile, OpenFile(kDataFolder + "WebSearch_ENU.xml"));
    EXPECT_CALL(*xmlFile, Active(true));
    // A document without a root gives no rows and no error, but it was activated and so must be
    // deactivated.
    EXPECT_CALL(*xmlFile, GetRootNode()).WillOnce(Return(nullptr));
    EXPECT_CALL(*xmlFile, Active(false));
  }
  auto element = std::make_shared<TCnWizards>(factory);
  element->RetrieveShortCuts();
  EXPECT_EQ(XmlItems(*element), (std::vector<Item>{{"Surround With:begin..end", 0xA042}}));
}

// Memory running out, or a file no add-on writes, is an error of the run, not a file that adds nothing.
TEST(CnWizardsTest, XmlFilesThatAreNoSettingsStopTheElement) {
  const std::string file = kDataFolder + "CodeWrap.xml";
  // Both are raised while the file is activated, the same moment as a parse error. They must not
  // be swallowed like one, but have to end the population.
  const std::vector<std::function<void()>> failures = {
      [&] { throw platform::FileOutOfMemoryError(file); },
      [&] { throw platform::FileReadError(file, platform::FileReadError::Reason::NotRegular, "is not a FIFO"); },
  };
  for (const auto& failure : failures) {
    Installation installation;
    installation.Loaded();
    installation.files.insert(text::AsciiLower(file));
    auto factory = installation.Factory();
    // A nice mock accepts the calls that don't matter here, such as OpenFile, without an
    // expectation.
    auto xmlFile = std::make_shared<testing::NiceMock<MockXmlFileRepository>>();
    factory->xmlFiles = [xmlFile] { return xmlFile; };
    // The stored failure takes no argument while Active takes a flag, so the action has to drop
    // the argument.
    EXPECT_CALL(*xmlFile, Active(true)).WillOnce(testing::InvokeWithoutArgs(failure));
    auto element = std::make_shared<TCnWizards>(factory);
    // One expected type serves both failures, so the out-of-memory error must be catchable as a
    // FileReadError.
    EXPECT_THROW(element->RetrieveShortCuts(), platform::FileReadError);
  }
  // Memory running out while the parsed document is walked is still that file's.
  Installation installation;
  installation.Loaded();
  installation.files.insert(text::AsciiLower(file));
  auto factory = installation.Factory();
  auto xmlFile = std::make_shared<testing::NiceMock<MockXmlFileRepository>>();
  factory->xmlFiles = [xmlFile] { return xmlFile; };
  // Activation succeeds this time, and the plain std::bad_alloc comes only when the root is
  // fetched. The element has to turn it into an error that names the file.
  EXPECT_CALL(*xmlFile, GetRootNode()).WillOnce(testing::Throw(std::bad_alloc()));
  try {
    std::make_shared<TCnWizards>(factory)->RetrieveShortCuts();
    ADD_FAILURE() << "no error";
  } catch (const platform::FileOutOfMemoryError& e) {
    EXPECT_EQ(e.File(), file);
  }
}

TEST(CnWizardsTest, NoXmlRowsWithoutTheLoadedDllOrTheOptionKey) {
  struct Case {
    const char* name;
    std::function<void(Installation&)> arrange;
    std::size_t xmlItems;
  };
  // The module may be loaded under either of the two names, in any letter case. The last case
  // removes the Option key that Loaded() has just added, so that the DLL is loaded and the key
  // alone is missing.
  const Case cases[] = {
      {"loaded under the IDE name", [](Installation& i) { i.Loaded("CnWizards_DXE12.dll"); }, 1},
      {"loaded under the package version", [](Installation& i) { i.Loaded("CnWizards_D26.dll"); }, 1},
      {"loaded in another letter case", [](Installation& i) { i.Loaded("cnwizards_dxe12.DLL"); }, 1},
      {"not loaded", [](Installation& i) { i.registry.AddKey("\\Software\\CnPack\\CnWizards\\Option"); }, 0},
      {"no Option key",
       [](Installation& i) {
         i.Loaded();
         i.registry.DeleteKey("\\Software\\CnPack\\CnWizards\\Option");
       },
       0},
  };
  for (const Case& c : cases) {
    Installation installation;
    c.arrange(installation);
    // The file exists in every case, so a missing row can come only from the condition under test.
    installation.File(kDataFolder + "CodeWrap.xml", CodeWrapDocument());
    const auto element = Populate(installation);
    EXPECT_EQ(XmlItems(*element).size(), c.xmlItems) << c.name;
    // The 29 fixed rows must survive in all cases: without the DLL or the key just the XML part is
    // left out.
    EXPECT_EQ(element->Count(), static_cast<int>(29 + c.xmlItems)) << c.name;
    EXPECT_EQ(installation.registry.Counts().opens, installation.registry.Counts().closes) << c.name;
  }
}

TEST(CnWizardsTest, UserFolderFromTheCustomFolderSettings) {
  const std::string custom = "D:\\Work\\CnWizardsUser";
  const std::string appDataFolder = std::string(kAppData) + "CnWizards\\";
  struct Case {
    const char* name;
    std::optional<RegValue> useCustom;
    std::optional<RegValue> customDir;
    bool customExists;
    bool hasAppData;
    std::string expectedFolder;
  };
  const Case cases[] = {
      {"no setting", std::nullopt, std::nullopt, false, true, kUserFolder},
      {"custom folder that exists", "1", custom, true, true, custom + "\\"},
      {"custom folder with its delimiter", "1", custom + "\\", true, true, custom + "\\"},
      {"custom folder missing", "1", custom, false, true, appDataFolder},
      {"custom folder missing, no AppData", "1", custom, false, false, custom + "\\"},
      {"custom folder empty", "1", std::string(), false, true, appDataFolder},
      {"switch \"true\" is not 1", "true", custom, true, true, kUserFolder},
      {"switch \"0\"", "0", custom, true, true, kUserFolder},
      {"switch without a folder", "1", std::nullopt, true, true, kUserFolder},
  };
  for (const Case& c : cases) {
    Installation installation;
    installation.Loaded();
    if (c.useCustom) installation.Option("UseCustomUserDir", *c.useCustom);
    if (c.customDir) installation.Option("CustomUserDir", *c.customDir);
    if (c.customExists) installation.Directory(custom + "\\");
    installation.Directory("\\");  // the current drive's root, which an empty folder setting would name
    if (!c.hasAppData) installation.appData.reset();
    // A user file in every candidate folder: the one read tells which folder was chosen.
    for (const std::string& folder : {kUserFolder, custom + "\\", appDataFolder}) {
      std::shared_ptr<XmlNode> root;
      auto document = Document("TCnCodeWrapCollection", &root);
      // The caption is the folder's own path, so the row that appears names the folder that was
      // read.
      Entry(root, {{"Caption", folder.c_str()}, {"ShortCut", "16471"}});
      installation.File(folder + "CodeWrap.xml", document);
    }
    // Exactly one row is expected although three user files exist, so the element must settle on
    // one folder and not search them in turn.
    EXPECT_EQ(XmlItems(*Populate(installation)), (std::vector<Item>{{"Surround With:" + c.expectedFolder, 0x4057}}))
        << c.name;
    EXPECT_EQ(installation.registry.Counts().opens, installation.registry.Counts().closes) << c.name;
  }
}

// ---- Registration ----------------------------------------------------------------------------------------------

TEST(CnWizardsTest, RegistrationAddsTheElementKind) {
  shortcut::core::TShortCutRepository repository(Installation().Factory());
  shortcut::element::RegisterCnWizardsElement(repository);
  const auto classes = repository.Classes();
  ASSERT_EQ(classes.size(), 1u);
  EXPECT_EQ(classes[0].ClassName, "TCnWizards");
  // The registered kind makes its element from the factory passed to Create, here a different one
  // from the factory the repository was built with.
  const auto element = classes[0].Create(Installation().Factory());
  EXPECT_EQ(element->GetName(), "CnWizards");
  // Confirms the concrete type behind the returned base pointer, which the name alone would not
  // prove.
  EXPECT_NE(std::dynamic_pointer_cast<TCnWizards>(element), nullptr);
}

}  // namespace
}  // namespace quarn::test::cnwizards
