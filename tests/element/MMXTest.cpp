/*
 * Exercises three versioned elements that read key bindings from a fake registry and turn them
 * into shortcut items. A test installs a DLL version when usability matters, stores value texts
 * under the 10.0 or 11.0 key, and then populates an element directly or through the repository.
 * The number inside each text becomes the shortcut, while caption and description come from the
 * action table. The tests also watch that registry keys are closed again, on success and after an
 * exception.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/ShortCutRepository.h"
#include "element/DllExpertFixture.h"
#include "element/MMX11.h"

namespace quarn::shortcut::element {
namespace {

using platform::TShortCut;
using test::Row;
using test::Rows;
using test::dllexpert::kAlt;
using test::dllexpert::kCtrl;
using test::dllexpert::kShift;
using test::dllexpert::VersionMS;

constexpr const char* kMMXDll = "C:\\Program Files (x86)\\ModelMaker\\MMX\\MMX_D26.dll";
constexpr const char* kKey11 = "\\Software\\ModelMaker\\MideX\\11.0\\KeyBindingsEx\\BDS 20";
constexpr const char* kKey10 = "\\Software\\ModelMaker\\MideX\\10.0\\KeyBindingsEx\\BDS 20";

// The order 10.0, 11.0, 11.1 is relied on by index: the tests pair these elements with arrays of
// names, keys, flags and row counts. The two later types are held as the first one, from which
// they derive.
std::vector<std::shared_ptr<TMMX10Element>> AllThree(const factory::IRepositoryFactoryPtr& factory) {
  return {std::make_shared<TMMX10Element>(factory), std::make_shared<TMMX11Element>(factory),
          std::make_shared<TMMX111Element>(factory)};
}

struct MMXTest : test::dllexpert::DllExpertFixture {
  // Stores every action of the table, each with its own key, under AKey.
  void StoreAllActions(const std::string& AKey, bool AWithReverseLines) {
    int n = 0;
    for (const TMMXActionRow& row : MMXTable()) {
      // The key codes run from 0x30 to 0x57 and then start again, so row 40 gets the same key as
      // row 0. Rows are therefore told apart by position and caption, not by key. The text has a
      // leading character, the decimal shortcut and a semicolon; what follows that semicolon does
      // not affect the result.
      hive.Set(AKey, std::string(row.ValueName), "_" + std::to_string(kCtrl | kAlt | (0x30 + n++ % 40)) + ";0;");
    }
    if (AWithReverseLines) {
      // This action is not part of the table, so the loop above cannot store it.
      hive.Set(AKey, "MMXReverseLinesAction", "_" + std::to_string(kCtrl | kShift | kAlt | 'R') + ";");
    }
  }

  std::vector<Row> Populate(TMMX10Element& AElement) {
    AElement.RetrieveShortCuts();
    // Checked after every population made through this helper, before the rows are compared, so a
    // leaked key is reported even if the items are right.
    EXPECT_EQ(hive.Counts().OpenNow(), 0) << "a registry key was left open";
    return Rows(AElement);
  }
};

TEST_F(MMXTest, NamesVersionsDescriptionsAndKeyPaths) {
  const auto elements = AllThree(factory);
  const char* names[] = {"MMX v10.0", "MMX v11.0", "MMX v11.1"};
  const char* keys[] = {kKey10, kKey11, kKey11};  // the minor version is not part of the key
  for (std::size_t i = 0; i < elements.size(); ++i) {
    EXPECT_EQ(elements[i]->GetName(), names[i]);
    EXPECT_EQ(elements[i]->KeyBindingsPath(20), keys[i]);
    EXPECT_EQ(elements[i]->GetDescription(),
              "Award winning Refactoring Browser with Delphi pascal and C# .Net support.\r\n\r\n"
              "https://www.modelmakertools.com/");
  }
  EXPECT_EQ(elements[2]->KeyBindingsPath(21), "\\Software\\ModelMaker\\MideX\\11.0\\KeyBindingsEx\\BDS 21");
}

// At most one element is usable: the one whose major and minor version equal the DLL's.
TEST_F(MMXTest, OnlyTheElementOfTheDllsVersionIsUsable) {
  // The match is exact: 11.2 finds no element, not the nearest one. 1.11 would catch major and
  // minor being swapped. The build number varies between the cases without affecting the outcome.
  const struct {
    std::uint16_t major, minor, build;
    std::vector<bool> usable;  // 10.0, 11.0, 11.1
  } cases[] = {
      {10, 0, 3, {true, false, false}},  {11, 0, 0, {false, true, false}},  {11, 1, 9, {false, false, true}},
      {11, 2, 0, {false, false, false}}, {10, 1, 0, {false, false, false}}, {12, 0, 0, {false, false, false}},
      {1, 11, 0, {false, false, false}}, {0, 0, 0, {false, false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
    InstallDll("MidexExpert", kMMXDll, VersionMS(c.major, c.minor), VersionMS(c.build, 77));
    const auto elements = AllThree(factory);
    for (std::size_t i = 0; i < elements.size(); ++i) EXPECT_EQ(elements[i]->IsUseable(), c.usable[i]) << i;
  }
}

TEST_F(MMXTest, RegistersTenThenElevenThenElevenOne) {
  core::TShortCutRepository registry(factory);
  RegisterMMX10Element(registry);
  RegisterMMX11Elements(registry);
  std::vector<std::string> names;
  std::vector<std::string> elementNames;
  // Classes are listed in the order of registration, so the two register calls above fix the
  // expected sequence.
  for (const auto& kind : registry.Classes()) {
    names.push_back(kind.ClassName);
    elementNames.push_back(kind.Create(factory)->GetName());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"TMMX10Element", "TMMX11Element", "TMMX111Element"}));
  EXPECT_EQ(elementNames, (std::vector<std::string>{"MMX v10.0", "MMX v11.0", "MMX v11.1"}));
}

TEST_F(MMXTest, ValueTextDecoding) {
  const TShortCut ctrlShiftF = kCtrl | kShift | 'F';  // 24646
  // The number is taken from after the first character up to the first semicolon, in decimal or,
  // after a dollar sign, in hex. 24646 is 0x6046: Ctrl 0x4000, Shift 0x2000 and F 0x46. Values
  // above 16 bits keep their low word, so 90182 - 65536 gives 24646 again. Text without a
  // semicolon or a readable number gives 0. The two-byte case is split into two literals because
  // the digits would otherwise be read as part of the hex escape.
  const struct {
    const char* text;
    TShortCut expected;
  } cases[] = {
      {"_24646;", ctrlShiftF},
      {"x24646;1;Ctrl+Shift+F;more", ctrlShiftF},
      {"24646;", 4646},  // without its leading character the first digit is lost
      {"_$6046;", ctrlShiftF},
      {"_90182;", static_cast<TShortCut>(90182 & 0xFFFF)},
      {"\xC3\xA9"
       "24646;",
       ctrlShiftF},  // the skipped character may be more than one byte
      {"_24646", 0},  // no semicolon
      {"", 0},
      {";24646", 0},
      {"_;", 0},
      {"_abc;", 0},
      {"_0;", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(MMXShortCutFromText(c.text), c.expected) << '"' << c.text << '"';
}

TEST_F(MMXTest, EveryStoredActionGivesOneItemIn114Or115Rows) {
  StoreAllActions(kKey10, true);
  StoreAllActions(kKey11, true);
  // Set under the 11.0 key alone; the 10.0 element runs without the value.
  hive.Set(kKey11, "Enabled", std::int32_t{1});
  const auto elements = AllThree(factory);
  // Reverse Lines is stored under both keys, yet it adds a row for 11.1 alone; the other two
  // elements ignore it.
  const std::size_t expected[] = {114, 114, 115};
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const auto rows = Populate(*elements[i]);
    ASSERT_EQ(rows.size(), expected[i]) << elements[i]->GetName();
    EXPECT_EQ(rows[0], (Row{"ModelMaker Code Explorer", kCtrl | kAlt | 0x30, 0,
                            "MMX -> Code Explorer -> ModelMaker Code Explorer"}));
    EXPECT_EQ(rows[34], (Row{"Edit Entity", kCtrl | kAlt | (0x30 + 34), 0, "MMX -> Edit Entity..."}));
    EXPECT_EQ(rows[112].description, "MMX -> MMX Popup Menu");
    // Index 113 has wrapped twice: 113 % 40 is 33, so the key code is 0x30 + 33 = 0x51.
    EXPECT_EQ(rows[113], (Row{"Properties", kCtrl | kAlt | (0x30 + 113 % 40), 0, "MMX -> Properties..."}));
  }
  // The 11.1 element reads the 11.0 key and ends with its own action.
  EXPECT_EQ(Rows(*elements[2]).back(),
            (Row{"Reverse Lines", kCtrl | kShift | kAlt | 'R', 0, "MMX -> Text Tools -> Reverse Lines"}));
  // The set merges repeated openings, since 11.0 and 11.1 share one key. It also proves that no
  // other key was opened.
  EXPECT_EQ(std::set<std::string>(hive.Counts().openedKeys.begin(), hive.Counts().openedKeys.end()),
            (std::set<std::string>{kKey10, kKey11}));
}

TEST_F(MMXTest, TheTableHoldsEachValueNameOnce) {
  std::set<std::string_view> names;
  for (const TMMXActionRow& row : MMXTable()) {
    // The second member of the insert result is false when the name is already present, which
    // names the duplicate in the failure message.
    EXPECT_TRUE(names.insert(row.ValueName).second) << row.ValueName;
    EXPECT_TRUE(row.Description.starts_with("MMX -> ")) << row.Details;
  }
  EXPECT_EQ(names.size(), 114u);
  EXPECT_FALSE(names.count("MMXReverseLinesAction"));
}

TEST_F(MMXTest, OnlyStoredNonzeroKeysGiveItems) {
  // Ctrl+D is 0x4000 + 0x44 = 16452. The three values below it decode to 0, and a shortcut of 0
  // gives no item.
  hive.Set(kKey11, "MMXDuplicateLinesAction", "_" + std::to_string(kCtrl | 'D') + ";");
  hive.Set(kKey11, "MMXSyncDeclImplAction", std::string("_0;"));
  hive.Set(kKey11, "MMXUndoLastAction", std::string("no semicolon"));
  hive.Set(kKey11, "MMXSortTextAction", std::string("_sort;"));
  const auto element = std::make_shared<TMMX11Element>(factory);
  EXPECT_EQ(Populate(*element),
            (std::vector<Row>{{"Duplicate Lines", kCtrl | 'D', 0, "MMX -> Text Tools -> Duplicate Lines"}}));
}

// "Enabled" governs every action at once; missing, it counts as on.
TEST_F(MMXTest, EnabledSwitchesAllActions) {
  StoreAllActions(kKey11, true);
  // The missing case must come first: the registry content lives through the whole loop, and
  // nothing removes Enabled once it has been stored.
  const struct {
    const char* name;
    std::optional<std::int32_t> enabled;
    std::size_t items;
  } cases[] = {{"missing", std::nullopt, 115}, {"on", 1, 115}, {"any nonzero", -7, 115}, {"off", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.enabled) hive.Set(kKey11, "Enabled", *c.enabled);
    InstallDll("MidexExpert", kMMXDll, VersionMS(11, 1));
    core::TShortCutRepository registry(factory);
    RegisterMMX10Element(registry);
    RegisterMMX11Elements(registry);
    const auto elements = registry.GetShortCutElements();
    // Switched off, the one usable element yields nothing and is dropped.
    ASSERT_EQ(elements.size(), c.items ? 1u : 0u);
    if (c.items) {
      EXPECT_EQ(elements[0]->GetName(), "MMX v11.1");
      EXPECT_EQ(static_cast<std::size_t>(elements[0]->Count()), c.items);
    }
    EXPECT_EQ(hive.Counts().OpenNow(), 0);
  }
}

TEST_F(MMXTest, ValuesOfTheWrongTypeRaiseTheRegistryError) {
  const struct {
    const char* value;
    test::RegValue stored;
  } cases[] = {{"MMXDuplicateLinesAction", test::RegValue::Dword(16452)}, {"Enabled", test::RegValue::Sz("1")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // Starts each case from an empty registry, so the wrongly typed value of one case cannot cause
    // the exception of the next. In the first case the valid text stored below is overwritten at
    // once by the number.
    hive = test::FakeRegistry();
    hive.Set(kKey11, "MMXDuplicateLinesAction", std::string("_16452;"));
    hive.Set(kKey11, c.value, c.stored);
    const auto element = std::make_shared<TMMX111Element>(factory);
    // A plain throw check would not tell which value failed, so the exception is caught and its
    // value name compared.
    try {
      element->RetrieveShortCuts();
      ADD_FAILURE() << "no registry error";
    } catch (const repository::ERegistryException& e) {
      EXPECT_EQ(e.ValueName(), c.value);
    }
    // The key must be closed even when the exception leaves the population half way.
    EXPECT_EQ(hive.Counts().OpenNow(), 0);
  }
}

}  // namespace
}  // namespace quarn::shortcut::element
