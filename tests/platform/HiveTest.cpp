#include <gtest/gtest.h>

#include <random>

#include "platform/RegistryTestSupport.h"
#include "platform/WinTypes.h"
#include "platform/registry/Hive.h"

namespace quarn::platform::registry {
namespace {
using namespace testing;

std::span<const std::uint8_t> Data(const std::vector<std::uint8_t>& v) { return {v.data(), v.size()}; }

TEST(HiveTest, NamesMatchWithoutCaseAndKeepTheirFirstSpelling) {
  Hive hive;
  const KeyId key = hive.CreatePath("Software\\\xC3\x84rger");  // Ärger
  EXPECT_EQ(hive.CreatePath("SOFTWARE\\\xC3\xA4RGER"), key);
  EXPECT_EQ(hive.FindPath("\\software\\\\\xC3\xA4rger\\"), key);  // empty names are skipped
  EXPECT_EQ(hive.FindPath("Software\\Arger"), kNone);
  EXPECT_EQ(hive.KeyPath(key), "Software\\\xC3\x84rger");
  EXPECT_EQ(hive.FindSubKey(Hive::Root(), "\xE2\x84\xAA"), kNone);  // KELVIN SIGN is not "Software"

  hive.SetValue(key, "\xC3\x84pfel", REG_DWORD, Data({1, 0, 0, 0}));  // Äpfel
  hive.SetValue(key, "\xC3\xA4PFEL", REG_SZ, Data(Utf16z(u"x")));
  EXPECT_EQ(hive.ValueCount(), 1u);
  const ValueView v = hive.Value(hive.FindValue(key, "\xC3\xA4pfel"));
  EXPECT_EQ(v.name, "\xC3\x84pfel");
  EXPECT_EQ(v.type, REG_SZ);

  const KeyId kelvin = hive.CreateSubKey(key, "\xE2\x84\xAA");  // folds to "k"
  EXPECT_EQ(hive.FindSubKey(key, "K"), kelvin);
  EXPECT_EQ(hive.FindSubKey(key, "k"), kelvin);
  hive.SetValue(key, "\xE2\x84\xAA", REG_DWORD, Data({1, 0, 0, 0}));
  hive.SetValue(key, "k", REG_BINARY, Data({7}));  // an ASCII spelling replaces a non-ASCII one's data
  const ValueView kv = hive.Value(hive.FindValue(key, "K"));
  EXPECT_EQ(kv.name, "\xE2\x84\xAA");
  EXPECT_EQ(std::vector<std::uint8_t>(kv.data.begin(), kv.data.end()), std::vector<std::uint8_t>{7});
  hive.SetValue(key, "", REG_SZ, Data(Utf16z(u"default")));
  EXPECT_NE(hive.FindValue(key, ""), kNone);
  EXPECT_EQ(hive.FindValue(key, "@"), kNone);
}

TEST(HiveTest, KeyNamesAreNeverEmptyNorHoldTheSeparator) {
  Hive hive;
  EXPECT_EQ(hive.CreateSubKey(Hive::Root(), ""), kNone);
  EXPECT_EQ(hive.CreateSubKey(Hive::Root(), "a\\b"), kNone);
  EXPECT_EQ(hive.CreatePath(""), Hive::Root());
  EXPECT_TRUE(hive.Empty());
}

TEST(HiveTest, ReplacingKeepsTheOrderAndDeletingUnlinks) {
  Hive hive;
  const KeyId key = hive.CreatePath("K");
  for (const char* name : {"a", "b", "c", "d"}) hive.SetValue(key, name, REG_BINARY, Data({1}));
  hive.SetValue(key, "B", REG_BINARY, Data({2, 2}));
  EXPECT_TRUE(hive.DeleteValue(key, "A"));
  EXPECT_TRUE(hive.DeleteValue(key, "d"));
  EXPECT_FALSE(hive.DeleteValue(key, "d"));
  hive.SetValue(key, "e", REG_BINARY, Data({3}));
  hive.SetValue(key, "a", REG_BINARY, Data({4}));  // back, now at the end
  std::vector<std::string> names;
  for (ValueId v = hive.FirstValue(key); v != kNone; v = hive.NextValue(v)) names.emplace_back(hive.Value(v).name);
  EXPECT_EQ(names, (std::vector<std::string>{"b", "c", "e", "a"}));
  EXPECT_EQ(hive.Value(hive.FindValue(key, "b")).data.size(), 2u);
  EXPECT_EQ(hive.ValueCount(), 4u);
}

TEST(HiveTest, DeletingAKeyTakesEverythingBelowItAndTheNameCanComeBack) {
  Hive hive;
  const KeyId a = hive.CreatePath("A");
  hive.CreatePath("B");
  const KeyId deep = hive.CreatePath("A\\x\\y");
  hive.SetValue(deep, "v", REG_DWORD, Data({1, 0, 0, 0}));
  hive.DeleteKey(a);
  EXPECT_EQ(hive.FindPath("A"), kNone);
  EXPECT_EQ(hive.FindPath("A\\x\\y"), kNone);
  EXPECT_FALSE(hive.IsLive(deep));
  EXPECT_EQ(hive.FindValue(deep, "v"), kNone);
  EXPECT_EQ(hive.KeyCount(), 2u);
  EXPECT_EQ(hive.ValueCount(), 0u);
  const KeyId again = hive.CreatePath("a\\X");
  EXPECT_NE(again, kNone);
  EXPECT_EQ(hive.FindSubKey(hive.FindPath("a"), "y"), kNone);
  EXPECT_EQ(Dump(hive).size(), 4u);  // root, B, a, a\X
  EXPECT_EQ(hive.KeyName(hive.FirstSubKey(Hive::Root())), "B");

  hive.DeleteKey(Hive::Root());  // the root stays, emptied
  EXPECT_TRUE(hive.Empty());
  EXPECT_NE(hive.CreatePath("C"), kNone);
}

TEST(HiveTest, DeepAndWideHivesStayUsable) {
  Hive hive;
  // Deeper than any call stack would take if the tree were walked by recursion.
  std::string path;
  for (int i = 0; i < 200000; ++i) path += "k\\";
  const KeyId deepest = hive.CreatePath(path);
  EXPECT_EQ(hive.KeyCount(), 200001u);
  EXPECT_EQ(hive.FindPath(path), deepest);
  hive.DeleteKey(hive.FindPath("k"));
  EXPECT_TRUE(hive.Empty());

  const KeyId wide = hive.CreatePath("wide");
  for (int i = 0; i < 50000; ++i) hive.SetValue(wide, "Value" + std::to_string(i), REG_DWORD, Data({1, 0, 0, 0}));
  for (int i = 0; i < 50000; i += 997) EXPECT_NE(hive.FindValue(wide, "VALUE" + std::to_string(i)), kNone) << i;
  EXPECT_EQ(hive.FindValue(wide, "Value50000"), kNone);
  EXPECT_EQ(hive.ValueCount(), 50000u);
}

// Keys come in file order, mostly sorted: names that sort after their siblings skip the look-up, the rest do
// not. In any order, with any spelling and with deletions between, each name is one key, listed where it
// was first created.
TEST(HiveTest, SubkeysInAnyOrderAreOneKeyPerNameInTheOrderFirstCreated) {
  // Each entry: the spellings of one name. "_" and "[" sort between the upper and the lower letters; capital
  // sharp s folds to "ß" (not to "ss"), KELVIN SIGN to "k".
  std::vector<std::vector<std::string>> names = {{"a_b", "A_B"},
                                                 {"a[b", "A[B"},
                                                 {"aZb", "azb", "AZB"},
                                                 {"Stra\xC3\x9F"
                                                  "e",
                                                  "STRA\xE1\xBA\x9E"
                                                  "E"},
                                                 {"STRASSE", "strasse"},
                                                 {"K", "k", "\xE2\x84\xAA"},
                                                 {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"},
                                                 {"z"},
                                                 {"zz", "ZZ"}};
  for (int i = 0; i < 40; ++i) {
    const std::string n = "Group" + std::to_string(100 + i);
    names.push_back({n, "GROUP" + std::to_string(100 + i), "group" + std::to_string(100 + i)});
  }
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    Hive hive;
    const KeyId parent = hive.CreatePath("P");
    std::vector<KeyId> model(names.size(), kNone);
    std::vector<std::size_t> order;  // of first creation, live names only
    std::size_t next = 0;  // a sorted run walks the names in their order
    for (int step = 0; step < 300; ++step) {
      const unsigned what = random() % 10;
      const std::size_t n = what < 5 ? next++ % names.size() : random() % names.size();
      const std::string& spelling = names[n][random() % names[n].size()];
      if (what < 8) {
        const KeyId id = hive.CreateSubKey(parent, spelling);
        if (model[n] == kNone) {
          model[n] = id;
          order.push_back(n);
        }
        ASSERT_EQ(id, model[n]) << spelling;
      } else if (what == 8) {
        EXPECT_EQ(hive.FindSubKey(parent, spelling), model[n]) << spelling;
      } else if (model[n] != kNone) {
        hive.DeleteKey(model[n]);
        model[n] = kNone;
        std::erase(order, n);
      }
    }
    std::vector<KeyId> listed, expected;
    for (KeyId c = hive.FirstSubKey(parent); c != kNone; c = hive.NextSibling(c)) listed.push_back(c);
    for (const std::size_t n : order) expected.push_back(model[n]);
    EXPECT_EQ(listed, expected);
    for (std::size_t n = 0; n < names.size(); ++n) {
      for (const std::string& spelling : names[n]) EXPECT_EQ(hive.FindPath("p\\" + spelling), model[n]) << spelling;
    }
    EXPECT_EQ(hive.KeyCount(), 2 + order.size());
  }
}

}  // namespace
}  // namespace quarn::platform::registry
