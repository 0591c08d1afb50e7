/*
 * Feeds TShortCutRepository with small element classes and checks what GetShortCutElements
 * returns. For each registered class it creates an element, asks whether it is usable, populates
 * it if so and returns it only if it kept an item. A Journal counts creations and populations, so
 * the tests can also see elements that were dropped. An exception during population reaches the
 * caller as an ElementError.
 */
#include <gtest/gtest.h>

#include "core/ShortCutRepository.h"
#include "support/Mocks.h"

namespace quarn::shortcut::core {
namespace {

// Counts what the registry does with each element kind.
struct Journal {
  int created = 0;
  int populated = 0;
};

// Items is the number of entries with a key, and Useable is the fixed answer to IsUseable.
template <int Items, bool Useable>
class CountingElement : public TShortCutList {
public:
  CountingElement(const factory::IRepositoryFactoryPtr& f, Journal& j, std::string name)
      : TShortCutList(f), journal_(j), name_(std::move(name)) {
    ++journal_.created;
  }
  std::string GetName() const override { return name_; }
  bool IsUseable() override { return Useable; }

protected:
  void PopulateShortCuts() override {
    ++journal_.populated;
    // Gives each entry its own nonzero key: with Items = 2 they are 0x41 and 0x42.
    for (int i = 0; i < Items; ++i) Add(NewShortCut("item", static_cast<TShortCut>(0x41 + i), 0, ""));
    // The list drops this entry, so with Items = 0 the element is populated and still counts
    // nothing.
    Add(NewShortCut("no key", 0, 0, ""));
  }

private:
  Journal& journal_;
  std::string name_;
};

template <int Items, bool Useable>
TShortCutListClass ClassFor(Journal& journal, std::string name) {
  // The creator runs later, inside GetShortCutElements: the name is therefore copied, while the
  // journal is captured by reference and has to outlive that call.
  return {"T" + name, [&journal, name](const factory::IRepositoryFactoryPtr& f) {
            return std::make_shared<CountingElement<Items, Useable>>(f, journal, name);
          }};
}

struct ShortCutRepositoryTest : testing::Test {
  std::shared_ptr<test::MockRepositoryFactory> factory =
      std::make_shared<testing::NiceMock<test::MockRepositoryFactory>>();
  TShortCutRepository registry{factory};
};

TEST_F(ShortCutRepositoryTest, NoClassesGiveNoElements) { EXPECT_TRUE(registry.GetShortCutElements().empty()); }

TEST_F(ShortCutRepositoryTest, KeepsUsablePopulatedElementsInRegistrationOrder) {
  Journal zed, unusable, empty, alpha;
  registry.Add(ClassFor<2, true>(zed, "Zed"));
  registry.Add(ClassFor<3, false>(unusable, "Unusable"));
  registry.Add(ClassFor<0, true>(empty, "Empty"));
  registry.Add(ClassFor<1, true>(alpha, "Alpha"));

  const auto elements = registry.GetShortCutElements();
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0]->GetName(), "Zed");  // registration order, not name order
  EXPECT_EQ(elements[0]->Count(), 2);
  EXPECT_EQ(elements[1]->GetName(), "Alpha");
  // An unusable element still has to be created, since only an instance can answer IsUseable, but
  // it must not be populated.
  EXPECT_EQ(unusable.created, 1);
  EXPECT_EQ(unusable.populated, 0);
  EXPECT_EQ(empty.populated, 1);
}

TEST_F(ShortCutRepositoryTest, EveryCallMakesNewElements) {
  Journal journal;
  registry.Add(ClassFor<1, true>(journal, "One"));
  const auto first = registry.GetShortCutElements();
  const auto second = registry.GetShortCutElements();
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  // Both vectors are still alive, so different addresses really mean different elements.
  EXPECT_NE(first[0], second[0]);
  EXPECT_EQ(journal.created, 2);
}

struct Failing : TShortCutList {
  static constexpr std::string_view kClassName = "TFailing";
  using TShortCutList::TShortCutList;
  std::string GetName() const override { return "Failing"; }
  bool IsUseable() override { return true; }
  void PopulateShortCuts() override { throw std::runtime_error("bad value"); }
};

TEST_F(ShortCutRepositoryTest, ElementFailureReachesTheCaller) {
  registry.Add(ShortCutListClassOf<Failing>());
  try {
    registry.GetShortCutElements();
    FAIL() << "no error";
  } catch (const ElementError& e) {
    EXPECT_STREQ(e.what(), "Failing: bad value");  // names the element, keeps the original text
    // The original exception travels nested inside the ElementError, and rethrowing it shows that
    // its type has survived.
    EXPECT_THROW(std::rethrow_if_nested(e), std::runtime_error);
  }
}

}  // namespace
}  // namespace quarn::shortcut::core
