/*
 * Runs the hot-key scan against an in-memory system that records every probe and answers from a
 * set of held combinations. The element adds an atom, uses it as the identifier while it probes
 * key and modifier combinations, deletes it, and turns the held combinations into items. The tests
 * pin which combinations are probed and in what order, how an item gets its text, and that the
 * atom count is restored even after an exception. They also cover listing through the repository,
 * which drops the element when nothing is held.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/ShortCutRepository.h"
#include "element/OSRegisteredHotKeys.h"
#include "platform/keys/VirtualKeys.h"
#include "support/ItemRows.h"
#include "support/Mocks.h"

namespace quarn::shortcut::element {
namespace {

using platform::ShiftFlag;
using platform::TShiftState;
using platform::TShortCut;
using testing::_;
using testing::NiceMock;
using testing::Return;

// A system whose hot-key table and atom table live in memory. The conversions follow the platform's rules
// (hot-key flags 1 Alt, 2 Ctrl, 4 Shift; shortcut bits 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt), so the
// element's results are checked against the real meaning of the values, not against echoes of the mock.
class FakeSystem : public test::MockSystemRepository {
public:
  // One recorded call, with its arguments in the order in which they were passed.
  struct Probe {
    platform::HWND window;
    int id;
    std::uint32_t modifiers;
    std::uint32_t key;
  };

  std::set<std::pair<std::uint32_t, std::uint32_t>> taken;  // (modifiers, key) held by other programs
  std::vector<Probe> probes;
  // The exception comes before the probe is recorded, so a value of 100 leaves exactly 100 entries
  // in probes.
  std::optional<std::size_t> failAtProbe;  // raise on this probe (0-based)
  // Atoms are counted by name, as in the platform's atom table: adding a present name raises its
  // count and returns the same number.
  std::map<std::string, int> atomCounts;
  std::map<std::uint16_t, std::string> atomNames;
  // String atoms lie in the range 0xC000 to 0xFFFF, so the made-up numbers start inside it.
  std::uint16_t nextAtom = 0xC123;

  // These are default actions, not expectations: a test can add call counts on top and still get
  // the fake behaviour.
  FakeSystem() {
    using testing::Invoke;
    ON_CALL(*this, ShortCut(_, _)).WillByDefault(Invoke([](std::uint16_t key, TShiftState shift) -> TShortCut {
      // The key occupies the low byte of a shortcut, so a larger code cannot be represented and
      // gives 0.
      if (key > 255) return 0;
      // Ctrl+Alt+F12 is built as 0x7B | 0x4000 | 0x8000 = 0xC07B.
      TShortCut s = key;
      if (shift.Contains(ShiftFlag::ssShift)) s |= 0x2000;
      if (shift.Contains(ShiftFlag::ssCtrl)) s |= 0x4000;
      if (shift.Contains(ShiftFlag::ssAlt)) s |= 0x8000;
      return s;
    }));
    ON_CALL(*this, ModifiersToShiftState(_)).WillByDefault(Invoke([](int m) {
      TShiftState s;
      // Hot-key flags do not have the order of the shortcut bits: 3 means Alt with Ctrl here, so
      // the value cannot simply be shifted into place.
      if (m & 1) s.Include(ShiftFlag::ssAlt);
      if (m & 2) s.Include(ShiftFlag::ssCtrl);
      if (m & 4) s.Include(ShiftFlag::ssShift);
      return s;
    }));
    ON_CALL(*this, GlobalAddAtom(_)).WillByDefault(Invoke([this](const std::string& name) -> std::uint16_t {
      for (const auto& [atom, n] : atomNames)
        if (n == name) {
          ++atomCounts[name];
          return atom;
        }
      atomNames[nextAtom] = name;
      atomCounts[name] = 1;
      return nextAtom++;
    }));
    ON_CALL(*this, GlobalDeleteAtom(_)).WillByDefault(Invoke([this](std::uint16_t atom) -> std::uint32_t {
      const auto it = atomNames.find(atom);
      if (it == atomNames.end()) return 6;  // ERROR_INVALID_HANDLE
      // The name is still needed to erase the count, so the entry in atomNames has to go last;
      // erasing it first would leave the iterator invalid.
      if (--atomCounts[it->second] == 0) {
        atomCounts.erase(it->second);
        atomNames.erase(it);
      }
      return 0;
    }));
    ON_CALL(*this, IsHotKeyRegisteredByTheOperatingSystem(_, _, _, _))
        .WillByDefault(Invoke([this](platform::HWND w, int id, std::uint32_t m, std::uint32_t k) {
          // Thrown ahead of the recording, so the failing call itself is not counted.
          if (failAtProbe && probes.size() == *failAtProbe) throw std::runtime_error("probe failed");
          probes.push_back({w, id, m, k});
          return taken.contains({m, k});
        }));
  }

  int AtomCount(const std::string& name) const {
    // Uses find because indexing would insert a zero entry, and it is not allowed on a const map.
    const auto it = atomCounts.find(name);
    return it == atomCounts.end() ? 0 : it->second;
  }
};

// Names the keys the tests use, as the platform would; everything else is nameless.
std::string TestShortCutText(TShortCut s) {
  const unsigned key = s & 0xFF;
  std::string name;
  if (key >= 'A' && key <= 'Z') name = std::string(1, static_cast<char>(key));
  if (key >= 0x70 && key <= 0x87) name = "F" + std::to_string(key - 0x6F);
  if (name.empty()) return {};
  std::string text;
  if (s & 0x2000) text += "Shift+";
  if (s & 0x4000) text += "Ctrl+";
  if (s & 0x8000) text += "Alt+";
  return text + name;
}

using test::Row;
using test::Rows;

constexpr std::uint32_t kModAlt = 1, kModCtrl = 2, kModShift = 4;
constexpr char kAtomName[] = "OS Registered Hot Keys";

struct OSRegisteredHotKeysTest : testing::Test {
  std::shared_ptr<NiceMock<test::MockRepositoryFactory>> factory =
      std::make_shared<NiceMock<test::MockRepositoryFactory>>();
  std::shared_ptr<NiceMock<FakeSystem>> system = std::make_shared<NiceMock<FakeSystem>>();

  // Every request to the factory returns this one system, so a test can change it before a scan
  // and inspect it afterwards.
  OSRegisteredHotKeysTest() { ON_CALL(*factory, SystemRepository()).WillByDefault(Return(system)); }

  // Builds a new element for each scan. The rows are returned by value, so they outlive the
  // element, while probes and atoms remain in the shared system.
  std::vector<Row> Scan(TShortCutTextFunction text = TestShortCutText) {
    TOSRegisteredHotKeysElement element(factory, std::move(text));
    EXPECT_TRUE(element.IsUseable());
    element.RetrieveShortCuts();
    return Rows(element);
  }
};

TEST_F(OSRegisteredHotKeysTest, NothingHeldYieldsNoItemsAfterProbingEveryExaminedCombinationOnce) {
  EXPECT_TRUE(Scan().empty());
  // 109 examined keys times 8 modifier combinations make 872 probes.
  ASSERT_EQ(system->probes.size(), 872u);

  std::set<std::pair<std::uint32_t, std::uint32_t>> distinct;
  for (const auto& p : system->probes) {
    EXPECT_EQ(p.window, 0u);
    EXPECT_GE(p.id, 0xC000);  // the element's own atom, not a guessed identifier
    EXPECT_EQ(p.id, system->probes.front().id);
    distinct.insert({p.modifiers, p.key});
  }
  // As many distinct pairs as probes means that no combination was asked twice.
  EXPECT_EQ(distinct.size(), 872u);

  // Key-table order, and within a key Shift fastest, then Ctrl, then Alt.
  std::vector<std::uint32_t> firstKeyModifiers;
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(system->probes[i].key, 0x08u);
    firstKeyModifiers.push_back(system->probes[i].modifiers);
  }
  // In flag values: none, Shift, Ctrl, Ctrl+Shift, Alt, Alt+Shift, Alt+Ctrl, then all three.
  EXPECT_EQ(firstKeyModifiers, (std::vector<std::uint32_t>{0, 4, 2, 6, 1, 5, 3, 7}));
  EXPECT_EQ(system->probes.back().key, 0xDEu);
  EXPECT_EQ(system->probes.back().modifiers, 7u);
}

TEST_F(OSRegisteredHotKeysTest, KeysThatNoOneCanHoldAreNeverProbed) {
  Scan();
  std::set<std::uint32_t> probed;
  // The set folds the eight modifier variants of a key into one entry, which leaves the number of
  // keys.
  for (const auto& p : system->probes) probed.insert(p.key);
  // Mouse buttons, the modifier keys and their sides, the Windows and lock keys, Pause, the IME neighbours
  // of Convert, and the duplicate-named codes.
  for (std::uint32_t key : {0x01u, 0x02u, 0x04u, 0x05u, 0x06u, 0x10u, 0x11u, 0x12u, 0xA0u, 0xA1u, 0xA2u, 0xA3u, 0xA4u,
                            0xA5u, 0x5Bu, 0x5Cu, 0x14u, 0x90u, 0x91u, 0x13u, 0x15u, 0x19u, 0x1Du, 0x1Eu, 0x1Fu}) {
    EXPECT_FALSE(probed.contains(key)) << std::hex << key;
  }
  EXPECT_TRUE(probed.contains(0x1C));  // VK_CONVERT is examined
  EXPECT_EQ(probed.size(), 109u);
}

TEST_F(OSRegisteredHotKeysTest, AHeldCombinationBecomesOneItemWithTheKeysDescription) {
  system->taken = {{kModCtrl | kModAlt, 0x7B}};  // another program holds Ctrl+Alt+F12
  EXPECT_EQ(Scan(), (std::vector<Row>{{"Ctrl+Alt+F12", 0xC07B, 0, "F12 key"}}));
}

TEST_F(OSRegisteredHotKeysTest, ThePlatformsShortcutTextIsUsedByDefault) {
  system->taken = {{kModCtrl | kModAlt, 0x7B}};
  TOSRegisteredHotKeysElement element(factory);
  element.RetrieveShortCuts();
  EXPECT_EQ(Rows(element), (std::vector<Row>{{"Ctrl+Alt+F12", 0xC07B, 0, "F12 key"}}));
}

TEST_F(OSRegisteredHotKeysTest, ItemsFollowKeyTableOrderThenModifierOrder) {
  // The set sorts by modifiers, so plain B would come first in it. The expected rows start with
  // the A key instead, which shows that the order comes from the scan.
  system->taken = {{kModAlt, 'A'}, {0, 'B'}, {kModShift, 'A'}, {kModCtrl | kModShift, 0x70}, {kModCtrl, 'A'}};
  EXPECT_EQ(Scan(), (std::vector<Row>{
                        {"Shift+A", 0x2041, 0, "A key"},
                        {"Ctrl+A", 0x4041, 0, "A key"},
                        {"Alt+A", 0x8041, 0, "A key"},
                        {"B", 0x0042, 0, "B key"},
                        {"Shift+Ctrl+F1", 0x6070, 0, "F1 key"},
                    }));
}

TEST_F(OSRegisteredHotKeysTest, AKeyWithoutAPlatformNameIsSpelledWithItsConstantName) {
  struct Case {
    std::uint32_t modifiers;
    std::uint32_t key;
    std::string platformText;
    Row expected;
  };
  // Text that is empty or holds nothing but blanks counts as no name; the item is then spelled
  // from its modifiers and the constant name. For the first case the shortcut is 0x2000 + 0x4000 +
  // 0x1C = 0x601C.
  const std::vector<Case> cases = {
      {kModCtrl | kModShift, 0x1C, "", {"Shift+Ctrl+VK_CONVERT", 0x601C, 0, "IME convert"}},
      {kModAlt | kModCtrl | kModShift, 0x1C, "", {"Shift+Ctrl+Alt+VK_CONVERT", 0xE01C, 0, "IME convert"}},
      {0, 0x0C, "", {"VK_CLEAR", 0x000C, 0, "CLEAR key"}},
      {kModAlt,
       0xC0,
       " \t",
       {"Alt+VK_OEM_3", 0x80C0, 0, std::string(quarn::platform::keys::TVirtualKeys[194].Description)}},
      // Digits and letters have no constant name; their code is the character.
      {kModCtrl, '7', "", {"Ctrl+7", 0x4037, 0, "7 key"}},
  };
  // One case above takes its description from index 194, so this stops the test if the table has
  // been reordered.
  ASSERT_EQ(quarn::platform::keys::TVirtualKeys[194].ConstantName, "VK_OEM_3");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected.details);
    system->taken = {{c.modifiers, c.key}};
    // All cases share one system, so the records of the previous scan are dropped.
    system->probes.clear();
    const std::string text = c.platformText;
    EXPECT_EQ(Scan([text](TShortCut) { return text; }), std::vector<Row>{c.expected});
  }
}

TEST_F(OSRegisteredHotKeysTest, TheAtomIsTheProbeIdentifierAndIsGoneAfterwards) {
  // Someone else in the process holds the same atom name; the element must leave its count as it was.
  const std::uint16_t others = system->GlobalAddAtom(kAtomName);
  // Clears expectations but keeps the default actions, so the call made above stays out of the
  // counts below and the fake goes on working.
  testing::Mock::VerifyAndClearExpectations(system.get());
  EXPECT_CALL(*system, GlobalAddAtom(std::string(kAtomName))).Times(1);
  // The name is already present, so the element receives the same atom. The count goes from 1 to 2
  // and, after one deletion, back to 1.
  EXPECT_CALL(*system, GlobalDeleteAtom(others)).Times(1);
  Scan();
  EXPECT_EQ(system->AtomCount(kAtomName), 1);
  ASSERT_FALSE(system->probes.empty());
  EXPECT_EQ(system->probes.front().id, others);
}

// The probes are one exchange: a failure part way through leaves no half of its answers behind.
TEST_F(OSRegisteredHotKeysTest, AFailingProbeStillDeletesTheAtomAndAddsNothing) {
  // Shift with the first key is the second probe, so a positive answer has been received long
  // before the failure. The empty row list at the end shows that it was discarded.
  system->taken = {{kModShift, 0x08}};
  system->failAtProbe = 100;
  TOSRegisteredHotKeysElement element(factory, TestShortCutText);
  EXPECT_THROW(element.RetrieveShortCuts(), std::runtime_error);
  EXPECT_EQ(system->AtomCount(kAtomName), 0);
  EXPECT_EQ(system->probes.size(), 100u);
  EXPECT_EQ(Rows(element), (std::vector<Row>{}));
}

TEST_F(OSRegisteredHotKeysTest, AFailingShortcutTextStillDeletesTheAtom) {
  system->taken = {{kModCtrl, 'Q'}};
  // The held Ctrl+Q gives the text function something to name, which makes it throw after a held
  // combination has been found.
  TOSRegisteredHotKeysElement element(factory, [](TShortCut) -> std::string { throw std::runtime_error("no text"); });
  EXPECT_THROW(element.RetrieveShortCuts(), std::runtime_error);
  EXPECT_EQ(system->AtomCount(kAtomName), 0);
}

TEST_F(OSRegisteredHotKeysTest, RegisteredKindIsDroppedWhenNothingIsHeldAndListedOtherwise) {
  core::TShortCutRepository registry(factory);
  RegisterOSRegisteredHotKeysElement(registry);
  ASSERT_EQ(registry.Classes().size(), 1u);
  EXPECT_EQ(registry.Classes()[0].ClassName, "TOSRegisteredHotKeysElement");
  EXPECT_TRUE(registry.GetShortCutElements().empty());

  system->taken = {{kModCtrl | kModAlt, 0x7B}};
  // The same registry is asked again and must scan afresh to notice the combination that is held
  // by now.
  const auto elements = registry.GetShortCutElements();
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(elements[0]->GetName(), "OS Registered Hot Keys");
  EXPECT_EQ(elements[0]->GetDescription(), "");
  EXPECT_EQ(Rows(*elements[0]), (std::vector<Row>{{"Ctrl+Alt+F12", 0xC07B, 0, "F12 key"}}));
  EXPECT_EQ(system->AtomCount(kAtomName), 0);
}

}  // namespace
}  // namespace quarn::shortcut::element
