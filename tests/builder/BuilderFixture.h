/*
 * Gives the builder tests an element to build into, mocked storage to read from and decoders to
 * read with. The fixture's factory hands its mocks to the element, and the sentences started from
 * that element read through them. Finished items come back through the element's Add, which
 * records each one before the base class decides whether to keep it. XML reads run over a tree
 * that the test fills beforehand and that is parsed when the root node is requested.
 */
#pragma once
// An element that records what the builder offers it, over strict repository mocks, and an XML document that
// the real parser reads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "builder/ShortCutItemBuilder.h"
#include "core/ShortCutList.h"
#include "support/FakeFiles.h"
#include "support/Mocks.h"

namespace quarn::shortcut::builder::test {

using quarn::test::MockIniFileRepository;
using quarn::test::MockRegistryRepository;
using quarn::test::MockRepositoryFactory;
using quarn::test::MockSystemRepository;
using quarn::test::MockXmlFileRepository;
using testing::NiceMock;
using testing::StrictMock;

// A real element base (repository caching, Add's rule), recording every item offered, kept or not.
class FakeElement : public core::TShortCutList {
public:
  using TShortCutList::TShortCutList;
  std::string GetName() const override { return "Fake"; }
  // Records first, so an item that the base class drops still shows up in offered.
  void Add(const core::IShortCutItemPtr& AShortCutItem) override {
    offered.push_back(AShortCutItem);
    TShortCutList::Add(AShortCutItem);
  }
  // Relies on shared_from_this, so the element must already be owned by a shared_ptr, as
  // make_shared sees to.
  IShortCutItemBuilderPtr NewBuilder() { return NewShortCutItemBuilder(shared_from_this()); }

  std::vector<core::IShortCutItemPtr> offered;
  // What the element does when it is asked for its shortcuts; left empty, it adds nothing.
  std::function<void(FakeElement&)> population;

protected:
  void PopulateShortCuts() override {
    if (population) population(*this);
  }
};

struct BuilderFixture : testing::Test {
  std::shared_ptr<StrictMock<MockRegistryRepository>> registry = std::make_shared<StrictMock<MockRegistryRepository>>();
  std::shared_ptr<StrictMock<MockIniFileRepository>> iniFile = std::make_shared<StrictMock<MockIniFileRepository>>();
  std::shared_ptr<StrictMock<MockXmlFileRepository>> xmlFile = std::make_shared<StrictMock<MockXmlFileRepository>>();
  std::shared_ptr<StrictMock<MockSystemRepository>> system = std::make_shared<StrictMock<MockSystemRepository>>();
  // Nice and not strict: tests need not expect the factory's calls, which are answered by the
  // defaults set in the constructor.
  std::shared_ptr<NiceMock<MockRepositoryFactory>> factory = std::make_shared<NiceMock<MockRepositoryFactory>>();
  std::shared_ptr<FakeElement> element;

  // The XML document a sentence reads, and the names it asked its nodes for.
  std::shared_ptr<quarn::test::XmlNode> document = std::make_shared<quarn::test::XmlNode>();
  // Shared with the recording nodes, which write to it; empty it between cases that reuse the
  // fixture.
  std::shared_ptr<std::vector<std::string>> nodeJournal = std::make_shared<std::vector<std::string>>();

  BuilderFixture() {
    using testing::Return;
    ON_CALL(*factory, RegistryRepository()).WillByDefault(Return(registry));
    ON_CALL(*factory, IniFileRepository()).WillByDefault(Return(iniFile));
    ON_CALL(*factory, XmlFileRepository()).WillByDefault(Return(xmlFile));
    ON_CALL(*factory, SystemRepository()).WillByDefault(Return(system));
    element = std::make_shared<FakeElement>(factory);
  }

  // What GetRootNode answers: the parsed document, recording into nodeJournal.
  testing::Action<repository::INodeXmlPtr()> DocumentNode() {
    // Parses at each call, so changes to the document count up to the moment the root node is
    // requested.
    return testing::InvokeWithoutArgs([this]() -> repository::INodeXmlPtr {
      return std::make_shared<quarn::test::RecordingXmlNode>(quarn::test::ParseXml(*document), nodeJournal);
    });
  }

  // The one item the element kept.
  core::IShortCutItemPtr KeptItem() const {
    // Reports a wrong count without stopping, as ASSERT cannot be used in a function that returns
    // a value. The caller gets null and must check it.
    EXPECT_EQ(element->Count(), 1);
    return element->Count() == 1 ? element->GetShortCut(0) : nullptr;
  }
};

// Decoders as the elements write them.
inline TShortCut IntegerShortCut(const repository::IRegistryRepositoryPtr& ARegistry, const std::string& AName) {
  return static_cast<TShortCut>(ARegistry->ReadInteger(AName));
}
inline bool IntegerSwitch(const repository::IRegistryRepositoryPtr& ARegistry, const std::string& AName) {
  // Any nonzero number switches on, not just 1.
  return ARegistry->ReadInteger(AName) != 0;
}
inline TShortCut IniShortCut(const repository::IIniFileRepositoryPtr& AIni, const std::string& ASection,
                             const std::string& AKey) {
  // Reads decimal text: "16471" gives 0x4057, while "0x4057" would stop at the x and give 0. Text
  // without a leading number makes std::stoi throw.
  return static_cast<TShortCut>(std::stoi(AIni->ReadString(ASection, AKey, "0")));
}
inline bool IniSwitch(const repository::IIniFileRepositoryPtr& AIni, const std::string& ASection,
                      const std::string& AKey) {
  // Only the exact text "1" counts as on.
  return AIni->ReadString(ASection, AKey, "") == "1";
}
inline TShortCut XmlShortCut(const quarn::shortcut::repository::INodeXmlPtr& ANode) {
  // Throws std::invalid_argument when the node's text does not start with a number, empty text
  // included.
  return static_cast<TShortCut>(std::stoi(ANode->NodeValue()));
}
// The comparison is exact, so "true" and "1" both mean off.
inline bool XmlSwitch(const quarn::shortcut::repository::INodeXmlPtr& ANode) { return ANode->NodeValue() == "True"; }

}  // namespace quarn::shortcut::builder::test
