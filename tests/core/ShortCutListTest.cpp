/*
 * Exercises TShortCutList through a subclass whose population each test steers: items to add, a
 * callback to run midway and an optional throw at the end. RetrieveShortCuts leads into that
 * override, and the tests then look at what outlives the call. They pin which items the list keeps
 * and in what order, that each repository is requested from the factory once, and what the element
 * lets go of afterwards.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/ShortCutList.h"
#include "support/Mocks.h"

namespace quarn::shortcut::core {
namespace {

using testing::NiceMock;

// An element whose population adds what the test gives it, optionally failing afterwards.
class TestElement : public TShortCutList {
public:
  using TShortCutList::RepositoryFactory;
  using TShortCutList::TShortCutList;
  std::string GetName() const override { return "Test"; }
  std::vector<IShortCutItemPtr> toAdd;
  bool failAfterAdding = false;
  // Runs inside the population, the phase in which the tests ask the element for its repositories.
  std::function<void(TestElement&)> duringPopulation;

protected:
  // The order matters: the throw comes last, so a failing population has already added its items.
  void PopulateShortCuts() override {
    for (const auto& item : toAdd) Add(item);
    if (duringPopulation) duringPopulation(*this);
    if (failAfterAdding) throw std::runtime_error("population failed");
  }
};

struct ShortCutListTest : testing::Test {
  std::shared_ptr<NiceMock<test::MockRepositoryFactory>> factory =
      std::make_shared<NiceMock<test::MockRepositoryFactory>>();
  // Must stay below factory, because members are initialised in order of declaration and this one
  // takes the factory.
  TestElement element{factory};
};

// Only the item with both shortcuts zero is dropped; a secondary one alone is enough, and a
// repeated key is not merged, so three of the four remain.
TEST_F(ShortCutListTest, AddKeepsItemsWithAnyShortcutInOfferedOrder) {
  element.Add(NewShortCut("none", 0, 0, ""));
  element.Add(NewShortCut("secondary only", 0, 0x4042, ""));
  element.Add(NewShortCut("first", 0x404B, 0, ""));
  element.Add(NewShortCut("same key again", 0x404B, 0, ""));
  ASSERT_EQ(element.Count(), 3);
  EXPECT_EQ(element.GetShortCut(0)->Details(), "secondary only");
  EXPECT_EQ(element.GetShortCut(1)->Details(), "first");
  EXPECT_EQ(element.GetShortCut(2)->Details(), "same key again");
}

TEST_F(ShortCutListTest, GetShortCutOutsideTheListRaises) {
  element.Add(NewShortCut("a", 0x41, 0, ""));
  EXPECT_THROW(element.GetShortCut(-1), std::out_of_range);
  EXPECT_THROW(element.GetShortCut(1), std::out_of_range);
}

TEST_F(ShortCutListTest, BaseDefaultsAreEmptyDescriptionAndNotUseable) {
  EXPECT_EQ(element.Count(), 0);
  EXPECT_EQ(element.GetDescription(), "");
  EXPECT_FALSE(element.IsUseable());
  EXPECT_EQ(element.RepositoryFactory(), factory);
}

TEST_F(ShortCutListTest, RepositoriesAreCachedDuringPopulation) {
  // Each getter is called twice below, so a single factory call proves that the second came from
  // the cache.
  EXPECT_CALL(*factory, RegistryRepository()).Times(1);
  EXPECT_CALL(*factory, IniFileRepository()).Times(1);
  EXPECT_CALL(*factory, XmlFileRepository()).Times(1);
  EXPECT_CALL(*factory, SystemRepository()).Times(1);
  element.duringPopulation = [](TestElement& e) {
    EXPECT_EQ(e.RegistryRepository(), e.RegistryRepository());
    EXPECT_EQ(e.IniFileRepository(), e.IniFileRepository());
    EXPECT_EQ(e.XmlFileRepository(), e.XmlFileRepository());
    EXPECT_EQ(e.SystemRepository(), e.SystemRepository());
  };
  element.RetrieveShortCuts();
}

TEST_F(ShortCutListTest, FailedPopulationKeepsItemsReleasesFactoryAndPassesTheError) {
  element.toAdd = {NewShortCut("a", 0x41, 0, ""), NewShortCut("b", 0x42, 0, "")};
  element.failAfterAdding = true;
  std::weak_ptr<test::MockRepositoryFactory> weakFactory = factory;
  // Drops the fixture's own reference, so the weak pointer can expire only if the element lets go
  // of the factory even when population fails.
  factory.reset();
  EXPECT_THROW(element.RetrieveShortCuts(), std::runtime_error);
  EXPECT_EQ(element.Count(), 2);
  EXPECT_TRUE(weakFactory.expired());
  // Asking for a repository afterwards is reported, not a null dereference.
  EXPECT_THROW(element.RegistryRepository(), std::logic_error);
}

TEST_F(ShortCutListTest, PopulationReleasesIniAndRegistryButKeepsXmlAndSystem) {
  // Weak pointers, so that the test itself does not keep any repository alive.
  std::weak_ptr<repository::IRegistryRepository> registry;
  std::weak_ptr<repository::IIniFileRepository> ini;
  std::weak_ptr<repository::IXmlFileRepository> xml;
  std::weak_ptr<repository::ISystemRepository> system;
  element.duringPopulation = [&](TestElement& e) {
    registry = e.RegistryRepository();
    ini = e.IniFileRepository();
    xml = e.XmlFileRepository();
    system = e.SystemRepository();
  };
  element.RetrieveShortCuts();
  // The element still exists at this point, so these have expired because population ended and not
  // because their owner was destroyed.
  EXPECT_TRUE(registry.expired());
  EXPECT_TRUE(ini.expired());
  EXPECT_FALSE(xml.expired());
  EXPECT_FALSE(system.expired());
}

}  // namespace
}  // namespace quarn::shortcut::core
