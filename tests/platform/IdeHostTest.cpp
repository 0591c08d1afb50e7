#include "platform/ide/IdeHost.h"

#include <gtest/gtest.h>

namespace quarn::platform::ide {
namespace {

TEST(IdeHostTest, AboutBoxIndexesCountUpAndRemoveOneEntry) {
  AboutBoxServices about;
  const int first = about.AddPluginInfo("Vindra", "Finds shortcuts", "VINDRA_ICON", false, "Freeware", "", "");
  const int second = about.AddPluginInfo("Other", "", "", false, "", "", "");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_TRUE(about.RemovePluginInfo(first));
  EXPECT_FALSE(about.RemovePluginInfo(first));
  ASSERT_EQ(about.Entries().size(), 1u);
  EXPECT_EQ(about.Entries()[0].Title, "Other");

  AboutBoxServices fromZero(0);  // an IDE that hands out 0 for the first entry
  EXPECT_EQ(fromZero.AddPluginInfo("Vindra", "", "", false, "", "", ""), 0);
}

TEST(IdeHostTest, RegistrationsComeAndGo) {
  IdeHost host;
  auto action = std::make_shared<TAction>();
  host.NTA->ActionList.Add(action);
  EXPECT_FALSE(host.NTA->ActionList.Remove(std::make_shared<TAction>()));
  EXPECT_TRUE(host.NTA->ActionList.Remove(action));
  EXPECT_TRUE(host.NTA->ActionList.Actions().empty());

  host.Packages->AddPackage({"a.bpl", true});
  host.Packages->AddPackage({"b.bpl", false});
  EXPECT_TRUE(host.Packages->RemovePackage("A.BPL"));
  EXPECT_FALSE(host.Packages->RemovePackage("a.bpl"));
  ASSERT_EQ(host.Packages->GetPackageCount(), 1);
  EXPECT_EQ(host.Packages->GetPackage(0).Name, "b.bpl");
  EXPECT_THROW(host.Packages->GetPackage(1), std::out_of_range);
  EXPECT_THROW(host.Packages->GetPackage(-1), std::out_of_range);
}

}  // namespace
}  // namespace quarn::platform::ide
