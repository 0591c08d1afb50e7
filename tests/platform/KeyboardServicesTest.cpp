#include "platform/ide/KeyboardServices.h"

#include <gtest/gtest.h>

namespace quarn::platform::ide {
namespace {

constexpr TShortCut kCtrlK = 0x404B;
constexpr TShortCut kF9 = 0x0078;

TKeyBindingRec Binding(TShortCut key, std::uint32_t code) {
  TKeyBindingRec rec;
  rec.KeyCode = key;
  rec.KeyProc.Code = code;
  rec.Next = 12345;  // whatever the caller put here, the services set the link
  return rec;
}

// Every handler address reached from a lookup of the key, following Next.
std::vector<std::uint32_t> Walk(KeyboardServices& services, TShortCut key, const std::string& keyboard = "") {
  std::vector<std::uint32_t> codes;
  TKeyBindingRec rec;
  if (!services.LookupKeyBinding({key}, rec, keyboard)) return codes;
  do codes.push_back(rec.KeyProc.Code);
  while (services.GetNextBindingRec(rec));
  return codes;
}

class KeyboardServicesTest : public testing::Test {
protected:
  KeyboardServicesTest() {
    services.AddKeyboard("Default");
    services.AddKeyboard("Brief");
    services.AddBinding("Default", Binding(kCtrlK, 1));
    services.AddBinding("Brief", Binding(kCtrlK, 10));
    services.AddBinding("Default", Binding(kF9, 2));
    services.AddBinding("Default", Binding(kCtrlK, 3));
    services.AddBinding("Brief", Binding(kCtrlK, 11));
    services.AddBinding("default", Binding(kCtrlK, 4));  // keyboard names ignore ASCII case
  }
  KeyboardServices services;
};

TEST_F(KeyboardServicesTest, WalksOneKeyOfOneKeyboardInStackOrder) {
  EXPECT_EQ(services.ActiveKeyboard(), "Default");  // the first one added
  EXPECT_EQ(Walk(services, kCtrlK), (std::vector<std::uint32_t>{1, 3, 4}));
  EXPECT_EQ(Walk(services, kF9), (std::vector<std::uint32_t>{2}));
  EXPECT_EQ(Walk(services, kCtrlK, "BRIEF"), (std::vector<std::uint32_t>{10, 11}));
  EXPECT_TRUE(Walk(services, 0x4041).empty());
  EXPECT_TRUE(Walk(services, kCtrlK, "Epsilon").empty());

  ASSERT_TRUE(services.SetActiveKeyboard("brief"));
  EXPECT_EQ(services.ActiveKeyboard(), "Brief");
  EXPECT_EQ(Walk(services, kCtrlK), (std::vector<std::uint32_t>{10, 11}));
  EXPECT_FALSE(services.SetActiveKeyboard("Epsilon"));
  EXPECT_EQ(services.ActiveKeyboard(), "Brief");
}

TEST_F(KeyboardServicesTest, NextHoldsTheTablePositionOfTheNextBindingOrMinusOne) {
  TKeyBindingRec rec;
  ASSERT_TRUE(services.LookupKeyBinding({kCtrlK}, rec, ""));
  EXPECT_EQ(rec.Next, 3);
  TKeyBindingRec copy = rec;  // a copied record walks on just the same
  ASSERT_TRUE(services.GetNextBindingRec(copy));
  EXPECT_EQ(copy.KeyProc.Code, 3u);
  EXPECT_EQ(copy.Next, 5);
  ASSERT_TRUE(services.GetNextBindingRec(copy));
  EXPECT_EQ(copy.Next, -1);
  const TKeyBindingRec last = copy;
  EXPECT_FALSE(services.GetNextBindingRec(copy));
  EXPECT_EQ(copy.KeyProc.Code, last.KeyProc.Code);  // left unchanged at the end

  // A Next that leads to another key, or out of the table, ends the walk.
  TKeyBindingRec forged = Binding(kCtrlK, 99);
  for (std::int32_t next : {2, 6, 1000, -5}) {
    forged.Next = next;
    EXPECT_FALSE(services.GetNextBindingRec(forged)) << next;
    EXPECT_EQ(forged.KeyProc.Code, 99u);
  }
}

TEST_F(KeyboardServicesTest, FindsNothingForKeySequencesOrUnknownKeyboards) {
  TKeyBindingRec rec = Binding(0, 77);
  EXPECT_FALSE(services.LookupKeyBinding({}, rec, ""));
  EXPECT_FALSE(services.LookupKeyBinding({kCtrlK, 0x42}, rec, ""));
  EXPECT_FALSE(services.AddBinding("Epsilon", Binding(kCtrlK, 5)));
  EXPECT_FALSE(services.AddKeyboard("DEFAULT"));
  EXPECT_EQ(rec.KeyProc.Code, 77u);
  EXPECT_EQ(services.KeyboardNames(), (std::vector<std::string>{"Default", "Brief"}));
}

TEST_F(KeyboardServicesTest, BindingsListsOneKeyboardWithItsLinks) {
  auto brief = services.Bindings("Brief");
  ASSERT_EQ(brief.size(), 2u);
  EXPECT_EQ(brief[0].Next, 4);
  EXPECT_EQ(brief[1].Next, -1);
  EXPECT_TRUE(services.Bindings("nothing").empty());
}

TEST(KeyboardServicesEmptyTest, NoKeyboardFindsNothing) {
  KeyboardServices services;
  TKeyBindingRec rec;
  EXPECT_FALSE(services.LookupKeyBinding({kCtrlK}, rec, ""));
  EXPECT_EQ(services.ActiveKeyboard(), "");
}

}  // namespace
}  // namespace quarn::platform::ide
