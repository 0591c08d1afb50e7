// Build: the conditions, then the key, read through the element's repositories in the order and with the
// closing that the call pattern asks for. The repositories are strict mocks, so a read that should not happen
// fails the test.
#include <functional>
#include <optional>

#include "BuilderFixture.h"
#include "platform/files/RegularFile.h"

namespace quarn::shortcut::builder::test {
namespace {

using testing::_;
using testing::InSequence;
using testing::Return;
using testing::Throw;

// The two paths differ so that an expectation can tell a condition's read from the key's read by
// the path alone.
const std::string kKeysPath = "\\Software\\Vendor\\Keys";
const std::string kSwitchesPath = "\\Software\\Vendor\\Switches";

// What the registry holds for one value: the key may be missing, the value may be missing.
struct Stored {
  // False stands for an open that fails; the value below is then never looked at.
  bool keyOpens = true;
  // Empty means the key opens but holds no such value, which is a different call pattern from a
  // key that does not open.
  std::optional<int> value;
};
const Stored kNoKey{false, std::nullopt};
const Stored kNoValue{true, std::nullopt};
// A key that opens and holds AValue; 0 is a stored value like another, not a missing one.
Stored Value(int AValue) { return {true, AValue}; }

struct BuildTest : BuilderFixture {
  // One registry read of the call pattern: open, test, read, close.
  void ExpectRegistryRead(const std::string& APath, const std::string& AName, const Stored& AStored) {
    // A failed open ends the pattern: neither ValueExists nor CloseKey is expected after it, so
    // closing a key that was never opened fails the test. The calls are tied to an order only when
    // the caller has an InSequence in scope.
    EXPECT_CALL(*registry, OpenKeyReadOnly(APath)).WillOnce(Return(AStored.keyOpens));
    if (!AStored.keyOpens) return;
    EXPECT_CALL(*registry, ValueExists(AName)).WillOnce(Return(AStored.value.has_value()));
    // ReadInteger is expected only when the value exists. The close that follows is expected in
    // both cases, so a missing value must not leave the key open.
    if (AStored.value) EXPECT_CALL(*registry, ReadInteger(AName)).WillOnce(Return(*AStored.value));
    EXPECT_CALL(*registry, CloseKey());
  }

  // Stops one step short of Build, at the stage where a test may either build at once or add
  // conditions. ADefault is the key the item should get when the registry gives none.
  IBuildActiveStatePtr RegistryKeySentence(TShortCut ADefault) {
    return element->NewBuilder()
        ->WithDetail("Caption")
        ->WithDescription("Description")
        ->WithShortCut(ADefault)
        ->IsShortCutRegistry()
        ->WithShortCutRegistryPath(kKeysPath)
        ->WithShortCutRegistryKey("Hotkey")
        ->WithShortCutRegistryDecoder(IntegerShortCut);
  }

  // Adds an active condition read from kSwitchesPath, apart from the key's path. The stage it
  // returns can be built as it is or take a parent condition as well.
  IBuildParentActiveStatePtr WithRegistryActive(const IBuildActiveStatePtr& AStage, bool ADefault) {
    return AStage->WithActiveState(ADefault)
        ->IsActiveRegistry()
        ->WithActiveRegistryPath(kSwitchesPath)
        ->WithActiveRegistryKey("Enabled")
        ->WithActiveRegistryDecoder(IntegerSwitch);
  }
};

// One row: the condition's default, what the registry holds for it, and whether an item should
// come out. The stored value outranks the default, so stored 1 over a false default still gives an
// item.
struct ConditionCase {
  const char* name;
  bool defaultActive;
  Stored stored;
  bool expectItem;
};

// A condition that fails sets up no expectation for kKeysPath, so even opening that key would fail
// the case. With the value missing, the default decides: true gives an item, false gives none.
TEST_F(BuildTest, ActiveConditionDecidesAndAFailedOneLeavesTheKeyUnread) {
  const std::vector<ConditionCase> cases = {
      {"stored false", true, Value(0), false},
      {"stored true over a false default", false, Value(1), true},
      {"value missing, default true", true, kNoValue, true},
      {"value missing, default false", false, kNoValue, false},
      {"key missing, default true", true, kNoKey, true},
      {"key missing, default false", false, kNoKey, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new element for each case starts with nothing offered and nothing kept. It asks the same
    // factory, so it still reads through the fixture's mocks.
    element = std::make_shared<FakeElement>(factory);
    {
      InSequence order;
      ExpectRegistryRead(kSwitchesPath, "Enabled", c.stored);
      // The key's own value is missing here, so the item must carry the sentence's default,
      // 0x4057, and the case depends on the condition alone.
      if (c.expectItem) ExpectRegistryRead(kKeysPath, "Hotkey", kNoValue);
    }
    WithRegistryActive(RegistryKeySentence(0x4057), c.defaultActive)->Build();
    // Checks this case's calls while its trace is still in scope and drops them, so that a failure
    // names the right case and nothing carries over to the next one.
    testing::Mock::VerifyAndClearExpectations(registry.get());
    if (c.expectItem) {
      // The assertion ends the test when there is no single item, which keeps GetShortCut(0)
      // within range.
      ASSERT_EQ(element->Count(), 1);
      EXPECT_EQ(element->GetShortCut(0)->Primary(), 0x4057);
    } else {
      // Looks at what was offered and not at Count, because Count would also be 0 for an item that
      // was offered and then dropped.
      EXPECT_TRUE(element->offered.empty());
    }
  }
}

// With active 1 and parent 0 both switches are read, but the key is not. With active 0 the reading
// stops after the first switch, although the parent holds 1.
TEST_F(BuildTest, ParentConditionIsReadOnlyWhenTheActiveOneHoldsAndMustHoldToo) {
  struct Case {
    const char* name;
    Stored active;
    Stored parent;
    // Kept apart from expectItem because a parent that is stored as false is read and still gives
    // no item.
    bool parentRead;
    bool expectItem;
  };
  const std::vector<Case> cases = {
      {"both hold", Value(1), Value(1), true, true},
      {"parent stored false", Value(1), Value(0), true, false},
      {"parent missing, default true", Value(1), kNoKey, true, true},
      {"active fails: parent not read", Value(0), Value(1), false, false},
  };
  // A third path, so that the parent's read cannot be mistaken for the active condition's or the
  // key's.
  const std::string parentPath = "\\Software\\Vendor\\Wizards";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    element = std::make_shared<FakeElement>(factory);
    {
      InSequence order;
      ExpectRegistryRead(kSwitchesPath, "Enabled", c.active);
      if (c.parentRead) ExpectRegistryRead(parentPath, "Wizard", c.parent);
      // The stored 0x4041 differs from the default 0x4057, so the check on Primary also proves
      // that the key was read and not defaulted.
      if (c.expectItem) ExpectRegistryRead(kKeysPath, "Hotkey", Value(0x4041));
    }
    // Both conditions default to true. In the case with no parent key, that default alone lets the
    // item through.
    WithRegistryActive(RegistryKeySentence(0x4057), true)
        ->WithParentActiveState(true)
        ->IsParentActiveRegistry()
        ->WithParentActiveRegistryPath(parentPath)
        ->WithParentActiveRegistryKey("Wizard")
        ->WithParentActiveRegistryDecoder(IntegerSwitch)
        ->Build();
    testing::Mock::VerifyAndClearExpectations(registry.get());
    if (c.expectItem) {
      ASSERT_EQ(element->Count(), 1);
      EXPECT_EQ(element->GetShortCut(0)->Primary(), 0x4041);
    } else {
      EXPECT_TRUE(element->offered.empty());
    }
  }
}

// Zero is dropped by the element and not by the builder: the item is offered in each case, and
// only Count shows whether it was kept. A stored 0 is not taken for a missing value, so the
// default 0x20 does not come back in its place.
TEST_F(BuildTest, StoredKeyWinsOverTheDefaultAndAZeroKeyIsDropped) {
  struct Case {
    const char* name;
    TShortCut defaultKey;
    Stored stored;
    // The key on the item as the builder hands it over, before the element decides whether to keep
    // it.
    TShortCut offeredKey;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"stored key", 0x20, Value(0x4057), 0x4057, true},
      {"value missing: default", 0x20, kNoValue, 0x20, true},
      {"key missing: default", 0x20, kNoKey, 0x20, true},
      {"value missing, default 0", 0, kNoValue, 0, false},
      {"stored 0 over a nonzero default", 0x20, Value(0), 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    element = std::make_shared<FakeElement>(factory);
    // There is no InSequence in this test, so it checks which calls are made and not their order.
    ExpectRegistryRead(kKeysPath, "Hotkey", c.stored);
    RegistryKeySentence(c.defaultKey)->Build();
    testing::Mock::VerifyAndClearExpectations(registry.get());
    // One offer is expected even for the zero key. The recording happens before the base class
    // applies its rule, so offered has one entry while Count is 0.
    ASSERT_EQ(element->offered.size(), 1u);
    EXPECT_EQ(element->offered[0]->Primary(), c.offeredKey);
    // The sentence names no second key, and the item must then report 0 for it.
    EXPECT_EQ(element->offered[0]->Secondary(), 0);
    EXPECT_EQ(element->Count(), c.kept ? 1 : 0);
  }
}

// A value of the wrong type is not treated as missing: the error must leave Build and
// RetrieveShortCuts with its type and value name intact, and the key must be closed on the way
// out.
TEST_F(BuildTest, RegistryDecoderErrorPropagatesAfterTheKeyIsClosed) {
  // An item that is already in the list before the retrieval, so that the last check can show what
  // a failed retrieval does to it.
  element->Add(core::NewShortCut("before", 0x41, 0, ""));
  {
    InSequence order;
    EXPECT_CALL(*registry, OpenKeyReadOnly(kKeysPath)).WillOnce(Return(true));
    EXPECT_CALL(*registry, ValueExists("Hotkey")).WillOnce(Return(true));
    // IntegerShortCut calls ReadInteger, so this throw comes out of the decoder while the key is
    // still open.
    EXPECT_CALL(*registry, ReadInteger("Hotkey"))
        .WillOnce(Throw(repository::ERegistryException("Invalid data type for 'Hotkey'", "Hotkey")));
    // Last in the sequence, so the close is required after the throwing read and not merely at
    // some point.
    EXPECT_CALL(*registry, CloseKey());
  }
  // The sentence is built inside the retrieval, so the error has to pass through PopulateShortCuts
  // as well as Build.
  element->population = [this](FakeElement&) { RegistryKeySentence(0x20)->Build(); };
  try {
    element->RetrieveShortCuts();
    ADD_FAILURE() << "the decoder's error was swallowed";
  } catch (const repository::ERegistryException& e) {
    EXPECT_EQ(e.ValueName(), "Hotkey");
  }
  // Still the one item added at the start: the failed sentence adds nothing, and the list is not
  // emptied.
  EXPECT_EQ(element->Count(), 1);
}

// The Castalia template trigger, as its element describes it, read from a key holding both values.
TEST_F(BuildTest, CastaliaTemplateTriggerReadsTheSwitchThenTheKey) {
  // Switch and key live under the same path, yet each is expected as a full read of its own, so
  // the path is opened and closed twice when an item comes out.
  const std::string optionsKey = "\\Software\\TwoDesk\\Castalia\\Options2014";
  struct Case {
    const char* name;
    Stored enable;
    Stored trigger;
    // Empty when no item is expected, otherwise the key it should carry.
    std::optional<TShortCut> item;
  };
  // A fresh key opens but holds neither value, and a missing key does not open at all. Both must
  // end in the defaults, a true switch and the key 0x0020.
  const std::vector<Case> cases = {
      {"both stored", Value(1), Value(0x4020), TShortCut{0x4020}},
      {"switched off", Value(0), Value(0x4020), std::nullopt},
      {"fresh key", kNoValue, kNoValue, TShortCut{0x0020}},
      {"no key", kNoKey, kNoKey, TShortCut{0x0020}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    element = std::make_shared<FakeElement>(factory);
    {
      InSequence order;
      ExpectRegistryRead(optionsKey, "Code templates:Enable code templates", c.enable);
      // When the switch is off, the trigger is not expected to be read, even though 0x4020 is
      // stored for it.
      if (c.item) ExpectRegistryRead(optionsKey, "Code templates:Template trigger", c.trigger);
    }
    // Runs when RetrieveShortCuts calls PopulateShortCuts, so the expectations above have to be in
    // place before that call.
    element->population = [&](FakeElement& e) {
      NewShortCutItemBuilder(e.shared_from_this())
          ->WithDetail("Template trigger")
          ->WithDescription("Configuration: Options -> Code templates")
          ->WithShortCut(0x0020)
          ->IsShortCutRegistry()
          ->WithShortCutRegistryPath(optionsKey)
          ->WithShortCutRegistryKey("Code templates:Template trigger")
          ->WithShortCutRegistryDecoder(IntegerShortCut)
          ->WithActiveState(true)
          ->IsActiveRegistry()
          ->WithActiveRegistryPath(optionsKey)
          ->WithActiveRegistryKey("Code templates:Enable code templates")
          ->WithActiveRegistryDecoder(IntegerSwitch)
          ->Build();
    };
    element->RetrieveShortCuts();
    testing::Mock::VerifyAndClearExpectations(registry.get());
    if (!c.item) {
      // The case ends here because KeptItem reports a failure when the element holds no item.
      EXPECT_TRUE(element->offered.empty());
      continue;
    }
    auto item = KeptItem();
    // KeptItem answers null when the count is wrong, so the test must stop before the item is
    // used.
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Details(), "Template trigger");
    EXPECT_EQ(item->Primary(), *c.item);
    EXPECT_EQ(item->Secondary(), 0);
    EXPECT_EQ(item->Description(), "Configuration: Options -> Code templates");
  }
}

// ---- INI storage -------------------------------------------------------------------------------------------

TEST_F(BuildTest, IniKeyIsDecodedOnlyWhenFileSectionAndKeyExist) {
  // The default 0x20 is expected as soon as the file, the section or the key is missing. Each step
  // is asked for only when the one before it succeeded.
  struct Case {
    const char* name;
    bool fileExists;
    bool keyExists;
    TShortCut expected;
  };
  const std::vector<Case> cases = {
      {"stored", true, true, 0x4057},
      {"section or key missing", true, false, 0x20},
      {"file missing", false, false, 0x20},
  };
  const std::string file = "C:\\Users\\dev\\vendor.ini";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    element = std::make_shared<FakeElement>(factory);
    // Counts the decoder's runs, so that a skipped decoder is checked directly and not only
    // through the resulting key.
    int decoded = 0;
    {
      InSequence order;
      // For a missing file this is the sole call expected. The INI repository then has no
      // expectations at all, so opening the file would fail the case.
      EXPECT_CALL(*system, FileExists(file, true)).WillOnce(Return(c.fileExists));
      if (c.fileExists) {
        EXPECT_CALL(*iniFile, OpenFile(file));
        EXPECT_CALL(*iniFile, Exists("Keys", "Hotkey")).WillOnce(Return(c.keyExists));
        // The text is decimal: 16471 is 16384 + 87, which is 0x4057.
        if (c.keyExists) EXPECT_CALL(*iniFile, ReadString("Keys", "Hotkey", _)).WillOnce(Return("16471"));
      }
    }
    element->NewBuilder()
        ->WithDetail("Caption")
        ->WithShortCut(0x20)
        ->IsShortCutINIFile()
        ->WithShortCutIniFileName(file)
        ->WithShortCutSection("Keys")
        ->WithShortCutIniKey("Hotkey")
        ->WithShortCutIniDecoder(
            [&](const repository::IIniFileRepositoryPtr& ini, const std::string& section, const std::string& key) {
              // Wraps IniShortCut to count the call and passes its arguments on unchanged.
              ++decoded;
              return IniShortCut(ini, section, key);
            })
        ->Build();
    testing::Mock::VerifyAndClearExpectations(iniFile.get());
    testing::Mock::VerifyAndClearExpectations(system.get());
    // One run when both exist, none otherwise.
    EXPECT_EQ(decoded, c.fileExists && c.keyExists ? 1 : 0);
    auto item = KeptItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Primary(), c.expected);
  }
}

// ---- XML storage -------------------------------------------------------------------------------------------

TEST_F(BuildTest, XmlNodePathIsWalkedFromTheDocumentNodeAndTheDocumentDeactivated) {
  // Each row gives the path of the sentence and the names that the nodes should be asked for, in
  // order. The walk stops at the first name not found: for Root, Missing, HotKey it asks for Root
  // and Missing, never for HotKey, and the default 0x20 is used.
  struct Case {
    const char* name;
    std::vector<std::string> path;
    // The document opens but cannot be made active. That counts as no stored key, so the default
    // is expected and no node is asked for.
    bool activationFails;
    TShortCut expected;
    std::vector<std::string> walked;
    bool deactivated;
  };
  const std::vector<Case> cases = {
      {"whole path", {"Root", "Options", "HotKey"}, false, 0x4057, {"Root", "Options", "HotKey"}, true},
      {"second name missing", {"Root", "Missing", "HotKey"}, false, 0x20, {"Root", "Missing"}, true},
      {"first name missing", {"Other"}, false, 0x20, {"Other"}, true},
      {"empty path", {}, false, 0x20, {}, true},
      {"document cannot be parsed", {"Root", "Options", "HotKey"}, true, 0x20, {}, false},
  };
  // Filled once for all cases. The path starts at the document node, so the first name is that of
  // the root element itself.
  document->Child("Root")->Child("Options")->Child("HotKey", "16471");
  const std::string file = "C:\\Users\\dev\\vendor.xml";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    element = std::make_shared<FakeElement>(factory);
    // The journal belongs to the fixture and outlives a case; without this the names of earlier
    // cases would come before this one's.
    nodeJournal->clear();
    {
      InSequence order;
      EXPECT_CALL(*system, FileExists(file, true)).WillOnce(Return(true));
      EXPECT_CALL(*xmlFile, OpenFile(file));
      if (c.activationFails) {
        // No Active(false) follows in this branch: a document that never became active must not be
        // deactivated.
        EXPECT_CALL(*xmlFile, Active(true)).WillOnce(Throw(repository::EXmlError("not well-formed", file)));
      } else {
        EXPECT_CALL(*xmlFile, Active(true));
        // With an empty path there is nothing to walk, so the root node must not be requested. The
        // document is still activated and deactivated.
        if (!c.path.empty()) EXPECT_CALL(*xmlFile, GetRootNode()).WillOnce(DocumentNode());
        EXPECT_CALL(*xmlFile, Active(false));
      }
    }
    element->NewBuilder()
        ->WithDetail("Caption")
        ->WithShortCut(0x20)
        ->IsShortCutXMLFile()
        ->WithXmlShortCutFileName(file)
        ->WithShortCutXmlPath(c.path)
        ->WithShortCutXmlDecoder(XmlShortCut)
        ->Build();
    testing::Mock::VerifyAndClearExpectations(xmlFile.get());
    testing::Mock::VerifyAndClearExpectations(system.get());
    // Compares the names and their order, which also shows that no node was asked for twice.
    EXPECT_EQ(*nodeJournal, c.walked);
    auto item = KeptItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Primary(), c.expected);
  }
}

// Only a file that cannot be read or parsed counts as missing: memory running out, or a file no add-on writes
// (a FIFO, one beyond the size limit), stops the build with its error instead of giving the default key.
TEST_F(BuildTest, XmlFilesThatAreNoSettingsRaiseInsteadOfCountingAsMissing) {
  const std::string file = "C:\\Users\\dev\\vendor.xml";
  // Each entry throws its own type, so the mock raises the very error that reading such a file
  // would.
  const std::vector<std::function<void()>> failures = {
      [&] { throw platform::FileOutOfMemoryError(file); },
      [&] { throw platform::FileReadError(file, platform::FileReadError::Reason::NotRegular, "is not a FIFO"); },
      [&] { throw platform::RegularFile::TooLarge(file, platform::kAddOnFileLimit); },
  };
  for (const auto& failure : failures) {
    element = std::make_shared<FakeElement>(factory);
    EXPECT_CALL(*system, FileExists(file, true)).WillOnce(Return(true));
    EXPECT_CALL(*xmlFile, OpenFile(file));
    // Active takes an argument and the failures take none, hence InvokeWithoutArgs. As no
    // Active(false) is expected, a failed activation must not be followed by one here either.
    EXPECT_CALL(*xmlFile, Active(true)).WillOnce(testing::InvokeWithoutArgs(failure));
    // EXPECT_THROW also accepts classes derived from the one it names, so this single check serves
    // all the failures in the list.
    EXPECT_THROW(element->NewBuilder()
                     ->WithDetail("Caption")
                     ->WithShortCut(0x20)
                     ->IsShortCutXMLFile()
                     ->WithXmlShortCutFileName(file)
                     ->WithShortCutXmlPath({"Root"})
                     ->WithShortCutXmlDecoder(XmlShortCut)
                     ->Build(),
                 platform::FileReadError);
    // The system mock is not cleared here. gMock tries the newest expectation first, so the used
    // FileExists of an earlier round does not get in the way of the next.
    testing::Mock::VerifyAndClearExpectations(xmlFile.get());
    EXPECT_EQ(element->Count(), 0);
  }
  // Memory running out while the parsed document is walked is still that file's.
  element = std::make_shared<FakeElement>(factory);
  EXPECT_CALL(*system, FileExists(file, true)).WillOnce(Return(true));
  EXPECT_CALL(*xmlFile, OpenFile(file));
  EXPECT_CALL(*xmlFile, Active(true));
  // A bare std::bad_alloc carries no file name. The test expects it to leave Build as
  // FileOutOfMemoryError with the name added, which the catch below checks.
  EXPECT_CALL(*xmlFile, GetRootNode()).WillOnce(testing::Throw(std::bad_alloc()));
  EXPECT_CALL(*xmlFile, Active(false));  // and the document is let go
  try {
    element->NewBuilder()
        ->WithDetail("Caption")
        ->WithShortCut(0x20)
        ->IsShortCutXMLFile()
        ->WithXmlShortCutFileName(file)
        ->WithShortCutXmlPath({"Root"})
        ->WithShortCutXmlDecoder(XmlShortCut)
        ->Build();
    ADD_FAILURE() << "no error";
  } catch (const platform::FileOutOfMemoryError& e) {
    EXPECT_EQ(e.File(), file);
  }
  EXPECT_EQ(element->Count(), 0);
}

// Here the XML file holds the condition and not the key. With the file missing, the default false
// decides, so nothing is offered, and the XML repository must not be touched.
TEST_F(BuildTest, MissingXmlFileIsNotOpened) {
  EXPECT_CALL(*system, FileExists("C:\\gone.xml", true)).WillOnce(Return(false));
  element->NewBuilder()
      ->WithDetail("Caption")
      ->WithShortCut(0x20)
      ->WithActiveState(false)
      ->IsActiveXMLFile()
      ->WithXmlActiveFileName("C:\\gone.xml")
      ->WithActiveXmlPath({"Root"})
      ->WithActiveXmlDecoder(XmlSwitch)
      ->Build();
  EXPECT_TRUE(element->offered.empty());
}

// Text that cannot be decoded is an error and not a missing value, so the default 0x20 must not be
// used. The document has to be deactivated before the error leaves Build.
TEST_F(BuildTest, XmlDecoderErrorPropagatesAfterTheDocumentIsDeactivated) {
  document->Child("Root", "not a number");
  {
    InSequence order;
    EXPECT_CALL(*system, FileExists("C:\\vendor.xml", true)).WillOnce(Return(true));
    EXPECT_CALL(*xmlFile, OpenFile("C:\\vendor.xml"));
    EXPECT_CALL(*xmlFile, Active(true));
    EXPECT_CALL(*xmlFile, GetRootNode()).WillOnce(DocumentNode());
    EXPECT_CALL(*xmlFile, Active(false));
  }
  // The sentence is put together outside the check, so only an exception from Build itself can
  // satisfy it.
  auto sentence = element->NewBuilder()
                      ->WithDetail("Caption")
                      ->WithShortCut(0x20)
                      ->IsShortCutXMLFile()
                      ->WithXmlShortCutFileName("C:\\vendor.xml")
                      ->WithShortCutXmlPath({"Root"})
                      ->WithShortCutXmlDecoder(XmlShortCut);
  EXPECT_THROW(sentence->Build(), std::invalid_argument);  // std::stoi's complaint
  EXPECT_TRUE(element->offered.empty());
}

// ---- Order across storages and the element's shared repositories --------------------------------------------

TEST_F(BuildTest, ActiveThenParentThenKeyAcrossThreeStorages) {
  // One sequence across the system, INI, XML and registry mocks: it fixes the order between
  // storages as well as the order within each.
  InSequence order;
  EXPECT_CALL(*system, FileExists("C:\\switches.ini", true)).WillOnce(Return(true));
  EXPECT_CALL(*iniFile, OpenFile("C:\\switches.ini"));
  EXPECT_CALL(*iniFile, Exists("Experts", "Enabled")).WillOnce(Return(true));
  EXPECT_CALL(*iniFile, ReadString("Experts", "Enabled", _)).WillOnce(Return("1"));
  // The parent's file is looked up only after the INI condition has been read completely and
  // holds.
  EXPECT_CALL(*system, FileExists("C:\\features.xml", true)).WillOnce(Return(true));
  EXPECT_CALL(*xmlFile, OpenFile("C:\\features.xml"));
  EXPECT_CALL(*xmlFile, Active(true));
  EXPECT_CALL(*xmlFile, GetRootNode()).WillOnce(DocumentNode());
  // The document is let go before the registry is opened, so the sources are not held open
  // together.
  EXPECT_CALL(*xmlFile, Active(false));
  EXPECT_CALL(*registry, OpenKeyReadOnly(kKeysPath)).WillOnce(Return(true));
  EXPECT_CALL(*registry, ValueExists("Hotkey")).WillOnce(Return(true));
  EXPECT_CALL(*registry, ReadInteger("Hotkey")).WillOnce(Return(0x4057));
  EXPECT_CALL(*registry, CloseKey());

  // The tree may be filled after the expectations, because it is parsed only when GetRootNode is
  // called.
  document->Child("Features")->Child("Feature", "True");
  // Both conditions default to false and the key to 0x20. An item with 0x4057 can therefore appear
  // only if the stored "1", "True" and registry value were all used.
  RegistryKeySentence(0x20)
      ->WithActiveState(false)
      ->IsActiveINIFile()
      ->WithActiveIniFileName("C:\\switches.ini")
      ->WithActiveSection("Experts")
      ->WithActiveIniKey("Enabled")
      ->WithActiveIniDecoder(IniSwitch)
      ->WithParentActiveState(false)
      ->IsParentActiveXMLFile()
      ->WithXmlParentActiveFileName("C:\\features.xml")
      ->WithParentActiveXmlPath({"Features", "Feature"})
      ->WithParentActiveXmlDecoder(XmlSwitch)
      ->Build();
  EXPECT_EQ(KeptItem()->Primary(), 0x4057);
}

TEST_F(BuildTest, AnElementsItemsShareOneRepositoryOfEachKind) {
  using testing::AnyNumber;
  // Expectations without an action fall back to the fixture's ON_CALL defaults, so the mocks are
  // still handed out. Since the element already exists at this point, each repository has to be
  // fetched on first use and then reused.
  EXPECT_CALL(*factory, RegistryRepository()).Times(1);
  EXPECT_CALL(*factory, IniFileRepository()).Times(1);
  EXPECT_CALL(*factory, XmlFileRepository()).Times(1);
  EXPECT_CALL(*factory, SystemRepository()).Times(1);
  // The strict mocks would reject any call not named, so the reads are allowed here in any number;
  // this test is about which object is used and not about the pattern.
  EXPECT_CALL(*registry, OpenKeyReadOnly(_)).WillRepeatedly(Return(true));
  EXPECT_CALL(*registry, ValueExists(_)).WillRepeatedly(Return(true));
  EXPECT_CALL(*registry, CloseKey()).Times(AnyNumber());
  EXPECT_CALL(*system, FileExists(_, true)).WillRepeatedly(Return(true));
  EXPECT_CALL(*iniFile, OpenFile(_)).Times(AnyNumber());
  EXPECT_CALL(*iniFile, Exists(_, _)).WillRepeatedly(Return(true));
  EXPECT_CALL(*xmlFile, OpenFile(_)).Times(AnyNumber());
  EXPECT_CALL(*xmlFile, Active(_)).Times(AnyNumber());
  EXPECT_CALL(*xmlFile, GetRootNode()).WillRepeatedly(DocumentNode());
  // The node needs no text, since the decoder below does not read it, but it must exist or the
  // decoder would not run.
  document->Child("Root");

  // Plain addresses, kept only for comparison and never dereferenced.
  std::vector<const void*> registries, iniFiles, nodes;
  element->population = [&](FakeElement& e) {
    for (int i = 0; i < 2; ++i) {
      // 0x41 in the first round and 0x42 in the second; both are nonzero, so the element keeps
      // every item.
      const auto key = static_cast<TShortCut>(0x41 + i);
      e.NewBuilder()
          ->WithDetail("registry")
          ->WithShortCut(key)
          ->IsShortCutRegistry()
          ->WithShortCutRegistryPath(kKeysPath)
          ->WithShortCutRegistryKey("Hotkey")
          ->WithShortCutRegistryDecoder([&, key](const repository::IRegistryRepositoryPtr& r, const std::string&) {
            // Notes which repository the decoder was given and returns the key without reading,
            // which is why ReadInteger has no expectation.
            registries.push_back(r.get());
            return key;
          })
          ->Build();
      e.NewBuilder()
          ->WithDetail("ini")
          ->WithShortCut(key)
          ->IsShortCutINIFile()
          ->WithShortCutIniFileName("C:\\vendor.ini")
          ->WithShortCutSection("Keys")
          ->WithShortCutIniKey("Hotkey")
          ->WithShortCutIniDecoder(
              [&, key](const repository::IIniFileRepositoryPtr& ini, const std::string&, const std::string&) {
                iniFiles.push_back(ini.get());
                return key;
              })
          ->Build();
      e.NewBuilder()
          ->WithDetail("xml")
          ->WithShortCut(key)
          ->IsShortCutXMLFile()
          ->WithXmlShortCutFileName("C:\\vendor.xml")
          ->WithShortCutXmlPath({"Root"})
          ->WithShortCutXmlDecoder([&, key](const quarn::shortcut::repository::INodeXmlPtr& node) {
            nodes.push_back(node.get());
            return key;
          })
          ->Build();
    }
  };
  element->RetrieveShortCuts();
  // Two rounds of three sentences each.
  EXPECT_EQ(element->Count(), 6);
  // Both rounds must have been given the same object, and it must be the fixture's mock.
  EXPECT_EQ(registries, (std::vector<const void*>{registry.get(), registry.get()}));
  EXPECT_EQ(iniFiles, (std::vector<const void*>{iniFile.get(), iniFile.get()}));
  // Only the number is checked, because DocumentNode parses the tree into a new node at each call
  // and the addresses say nothing about sharing.
  EXPECT_EQ(nodes.size(), 2u);
}

}  // namespace
}  // namespace quarn::shortcut::builder::test
