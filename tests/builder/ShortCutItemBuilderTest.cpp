// What the stages store, which status each writes, when the statuses come into being, and who keeps whom alive.
#include <stdexcept>

#include "BuilderFixture.h"

namespace quarn::shortcut::builder::test {
namespace {

using StageTest = BuilderFixture;

// The cast shares ownership with the pointer passed in, so the result keeps the builder alive and
// counts as an owner. It gives null for a builder of another class, and the tests use it to read
// the stored statuses.
std::shared_ptr<TShortCutItemBuilder> Concrete(const IShortCutItemBuilderPtr& ABuilder) {
  return std::dynamic_pointer_cast<TShortCutItemBuilder>(ABuilder);
}

// One list of names and the single string that all three settings must store for it.
struct XmlPathCase {
  std::vector<std::string> names;
  std::string stored;
};

TEST_F(StageTest, XmlPathsAreStoredWithASlashAfterEveryNameForEachSetting) {
  const std::vector<XmlPathCase> cases = {
      {{"Root", "Options", "HotKey"}, "Root/Options/HotKey/"},
      {{"Single"}, "Single/"},
      {{}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // A new builder for each case, so no path from the previous case can satisfy the checks.
    // Holding it here also keeps it alive after the chain's temporary stages are gone.
    auto builder = Concrete(element->NewBuilder());
    builder->WithDetail("Caption")
        ->WithShortCut(0x20)
        ->IsShortCutXMLFile()
        ->WithXmlShortCutFileName("C:\\shortcut.xml")
        ->WithShortCutXmlPath(c.names)
        ->WithShortCutXmlDecoder(XmlShortCut)
        ->WithActiveState(true)
        ->IsActiveXMLFile()
        ->WithXmlActiveFileName("C:\\active.xml")
        ->WithActiveXmlPath(c.names)
        ->WithActiveXmlDecoder(XmlSwitch)
        ->WithParentActiveState(true)
        ->IsParentActiveXMLFile()
        ->WithXmlParentActiveFileName("C:\\parent.xml")
        ->WithParentActiveXmlPath(c.names)
        ->WithParentActiveXmlDecoder(XmlSwitch);
    // The sentence stops short of Build, so the statuses are examined just as the stages wrote
    // them. An empty list of names gives an empty path, not a lone slash.
    EXPECT_EQ(builder->ShortCutStatus()->Path(), c.stored);
    EXPECT_EQ(builder->ActiveStatus()->Path(), c.stored);
    EXPECT_EQ(builder->ParentActiveStatus()->Path(), c.stored);
  }
}

// Each setting is written only by its own stages: three different storages land in three statuses.
TEST_F(StageTest, EachSettingsStagesWriteOnlyThatSetting) {
  // Every setting gets its own storage, names and default, so a stage that writes to the wrong
  // status shows up as a foreign value or as a field that should have stayed empty.
  auto builder = Concrete(element->NewBuilder());
  builder->WithDetail("Caption")
      ->WithDescription("Description")
      ->WithShortCut(0x4057)
      ->IsShortCutRegistry()
      ->WithShortCutRegistryPath("\\Software\\Vendor")
      ->WithShortCutRegistryKey("Hotkey")
      ->WithShortCutRegistryDecoder(IntegerShortCut)
      ->WithActiveState(false)
      ->IsActiveINIFile()
      ->WithActiveIniFileName("C:\\vendor.ini")
      ->WithActiveSection("Switches")
      ->WithActiveIniKey("Enabled")
      ->WithActiveIniDecoder(IniSwitch)
      ->WithParentActiveState(true)
      ->IsParentActiveXMLFile()
      ->WithXmlParentActiveFileName("C:\\vendor.xml")
      ->WithParentActiveXmlPath({"Root", "Feature"})
      ->WithParentActiveXmlDecoder(XmlSwitch);

  EXPECT_EQ(builder->Detail(), "Caption");
  EXPECT_EQ(builder->Description(), "Description");

  const auto& shortCut = *builder->ShortCutStatus();
  EXPECT_EQ(shortCut.Value(), 0x4057);
  EXPECT_EQ(shortCut.FileType(), TFileType::Registry);
  EXPECT_EQ(shortCut.Path(), "\\Software\\Vendor");
  // Key and Path are shared between storages: Key holds the registry key here and the INI key in
  // the active status, while Path holds the registry path here and the joined XML names in the
  // parent status.
  EXPECT_EQ(shortCut.Key(), "Hotkey");
  EXPECT_EQ(shortCut.FileName(), "");
  EXPECT_EQ(shortCut.Section(), "");
  EXPECT_TRUE(shortCut.RegistryDecoder());
  EXPECT_FALSE(shortCut.IniDecoder());
  // Only the decoder of the chosen storage may be set; the others have to stay empty.
  EXPECT_FALSE(shortCut.XmlDecoder());

  const auto& active = *builder->ActiveStatus();
  EXPECT_FALSE(active.Value());
  EXPECT_EQ(active.FileType(), TFileType::INIFile);
  EXPECT_EQ(active.FileName(), "C:\\vendor.ini");
  EXPECT_EQ(active.Section(), "Switches");
  EXPECT_EQ(active.Key(), "Enabled");
  EXPECT_EQ(active.Path(), "");
  EXPECT_TRUE(active.IniDecoder());
  EXPECT_FALSE(active.RegistryDecoder());

  const auto& parent = *builder->ParentActiveStatus();
  EXPECT_TRUE(parent.Value());
  EXPECT_EQ(parent.FileType(), TFileType::XMLFile);
  EXPECT_EQ(parent.FileName(), "C:\\vendor.xml");
  EXPECT_EQ(parent.Path(), "Root/Feature/");
  EXPECT_EQ(parent.Key(), "");
  EXPECT_TRUE(parent.XmlDecoder());
}

TEST_F(StageTest, StatusesComeIntoBeingAsTheSentenceReachesThem) {
  auto builder = Concrete(element->NewBuilder());
  auto description = builder->WithDetail("Caption");
  EXPECT_EQ(builder->ShortCutStatus(), nullptr);

  // The returned stage is dropped on purpose: the step has already taken effect on the builder,
  // which the two local handles keep alive.
  description->WithDescription("Description");
  ASSERT_NE(builder->ShortCutStatus(), nullptr);
  // A status starts without a storage. None stays in place until one of the storage steps names a
  // file type.
  EXPECT_EQ(builder->ShortCutStatus()->FileType(), TFileType::None);
  EXPECT_EQ(builder->ActiveStatus(), nullptr);

  // Continues from the earlier stage although its description has been given already; what counts
  // is the state of the builder behind it.
  auto activeState = description->WithShortCut(0x20)
                         ->IsShortCutRegistry()
                         ->WithShortCutRegistryPath("\\Software\\Vendor")
                         ->WithShortCutRegistryKey("Hotkey")
                         ->WithShortCutRegistryDecoder(IntegerShortCut);
  ASSERT_NE(builder->ActiveStatus(), nullptr);
  EXPECT_EQ(builder->ActiveStatus()->FileType(), TFileType::None);
  // Finishing the shortcut's storage brings only the next setting into being, not the one after
  // it.
  EXPECT_EQ(builder->ParentActiveStatus(), nullptr);
}

TEST_F(StageTest, ASecondWithShortCutReplacesTheKeyOnTheSameStatus) {
  auto builder = Concrete(element->NewBuilder());
  auto description = builder->WithDetail("Caption");
  auto first = description->WithShortCut(0x20);
  // A raw pointer is enough to compare identity, and the builder above keeps the status alive. A
  // status created anew by the second call would have another address.
  const TShortCutStatus* status = builder->ShortCutStatus();
  auto second = description->WithShortCut(0x4057);
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(builder->ShortCutStatus(), status);
  second->Build();
  // The later key wins: 0x20 was stored first, 0x4057 replaced it, and Build passes on what the
  // status holds at that moment.
  EXPECT_EQ(KeptItem()->Primary(), 0x4057);
}

// In a full sentence the active status is there once the shortcut's decoder has been given. Here
// that whole branch is left out, so the status must come into being without it, and the false must
// land there and not disturb the key 0x20.
TEST_F(StageTest, WithActiveStateStraightAfterWithShortCutReachesTheActiveStatus) {
  auto builder = Concrete(element->NewBuilder());
  builder->WithDetail("Caption")->WithShortCut(0x20)->WithActiveState(false);
  ASSERT_NE(builder->ActiveStatus(), nullptr);
  EXPECT_FALSE(builder->ActiveStatus()->Value());
  EXPECT_EQ(builder->ShortCutStatus()->Value(), 0x20);
}

struct ShortestSentenceCase {
  const char* name;
  // Tells a step that is left out from one that is given an empty text, which the description
  // alone could not.
  bool withDescription;
  TShortCut key;
  std::string description;
};

TEST_F(StageTest, SentenceEndingWithTheKeyGivesThatKeyWithoutReadingAnything) {
  // The repositories are strict mocks: any read would fail the test.
  const std::vector<ShortestSentenceCase> cases = {
      {"with description", true, 0x4057, "Does something"},
      {"without description", false, 0x20, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new element for each case, so the item examined below comes from this case's sentence and
    // not from an earlier one.
    element = std::make_shared<FakeElement>(factory);
    auto description = element->NewBuilder()->WithDetail("Caption");
    if (c.withDescription) {
      description->WithDescription(c.description)->WithShortCut(c.key)->Build();
    } else {
      description->WithShortCut(c.key)->Build();
    }
    auto item = KeptItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Details(), "Caption");
    EXPECT_EQ(item->Primary(), c.key);
    // With no storage named there is no stored value to look up, so the item carries the
    // sentence's key alone.
    EXPECT_EQ(item->Secondary(), 0);
    EXPECT_EQ(item->Description(), c.description);
  }
}

TEST_F(StageTest, BuildOnTheBuilderBeforeAnyKeyKeepsNothing) {
  // No stage offers Build this early; the builder itself does, and must not invent an item.
  auto builder = Concrete(element->NewBuilder());
  builder->WithDetail("Caption");
  builder->Build();
  EXPECT_TRUE(element->offered.empty());
  // By now a shortcut status exists, as an earlier test shows, but no key was ever given. Build
  // must go by the missing key and not by the mere presence of a status.
  builder->WithDescription("Description");
  builder->Build();
  EXPECT_EQ(element->Count(), 0);
}

TEST_F(StageTest, BuildRunsFromEveryStageThatOffersIt) {
  // Stops directly after the key, while the next sentence stops after the shortcut's decoder;
  // neither states an active condition.
  auto active = element->NewBuilder()->WithDetail("A")->WithShortCut(0x41);
  auto parent = element->NewBuilder()
                    ->WithDetail("B")
                    ->WithShortCut(0x42)
                    ->IsShortCutRegistry()
                    ->WithShortCutRegistryPath("\\Software\\Vendor")
                    ->WithShortCutRegistryKey("B")
                    ->WithShortCutRegistryDecoder(IntegerShortCut);
  // The expectation comes after both sentences and before Build: writing a sentence must not touch
  // the registry. The key cannot be opened here, so the second item falls back to its default,
  // 0x42.
  EXPECT_CALL(*registry, OpenKeyReadOnly("\\Software\\Vendor")).WillOnce(testing::Return(false));
  active->Build();
  parent->Build();
  ASSERT_EQ(element->Count(), 2);
  // Items appear in the order of the Build calls, not in the order in which the sentences were
  // started.
  EXPECT_EQ(element->GetShortCut(0)->Primary(), 0x41);
  EXPECT_EQ(element->GetShortCut(1)->Primary(), 0x42);
}

TEST_F(StageTest, AnyStageKeepsTheBuilderAndTheElementAliveUntilTheLastHandleGoes) {
  std::weak_ptr<TShortCutItemBuilder> weakBuilder;
  // Measured before any builder exists, so the later counts do not depend on how many owners the
  // fixture itself has.
  const long elementOwners = element.use_count();
  IBuildActiveTypePtr last;
  {
    auto builder = element->NewBuilder();
    weakBuilder = Concrete(builder);
    // Only this late stage survives the block; the builder handle and the stages in between are
    // released at its end.
    last = builder->WithDetail("Caption")->WithShortCut(0x20)->WithActiveState(true);
  }
  EXPECT_FALSE(weakBuilder.expired());
  // The whole chain holds one reference to the element, however many stages the sentence has
  // passed through.
  EXPECT_EQ(element.use_count(), elementOwners + 1);
  last.reset();
  EXPECT_TRUE(weakBuilder.expired());
  EXPECT_EQ(element.use_count(), elementOwners);
}

TEST_F(StageTest, EmptyDecodersAndAMissingElementAreRefusedWhereTheSentenceIsWritten) {
  EXPECT_THROW(NewShortCutItemBuilder(nullptr), std::invalid_argument);
  auto registryKey = element->NewBuilder()
                         ->WithDetail("Caption")
                         ->WithShortCut(0x20)
                         ->IsShortCutRegistry()
                         ->WithShortCutRegistryPath("\\Software\\Vendor")
                         ->WithShortCutRegistryKey("Hotkey");
  // The throw comes from the decoder step itself, so the mistake surfaces at the sentence and not
  // later in Build.
  EXPECT_THROW(registryKey->WithShortCutRegistryDecoder(nullptr), std::invalid_argument);
  auto iniKey = element->NewBuilder()
                    ->WithDetail("Caption")
                    ->WithShortCut(0x20)
                    ->WithActiveState(true)
                    ->IsActiveINIFile()
                    ->WithActiveIniFileName("C:\\a.ini")
                    ->WithActiveSection("S")
                    ->WithActiveIniKey("K");
  // The same refusal for a value-initialised decoder, in another storage and another setting.
  EXPECT_THROW(iniKey->WithActiveIniDecoder(TIniDecoder<bool>{}), std::invalid_argument);
}

TEST_F(StageTest, AnElementOutsideSharedOwnershipCannotStartASentence) {
  // Held by nobody, so no builder could keep it alive: refused rather than referenced.
  FakeElement onTheStack(factory);
  // std::bad_weak_ptr is what shared_from_this throws for an object that no shared_ptr owns.
  EXPECT_THROW(onTheStack.NewBuilder(), std::bad_weak_ptr);
}

}  // namespace
}  // namespace quarn::shortcut::builder::test
