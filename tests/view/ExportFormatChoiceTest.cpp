// The export view's format choice: which format object exists for which entry, and when the action is enabled.
#include "view/ExportFormatChoice.h"

#include <gtest/gtest.h>

#include "exports/ShortcutExport.h"
#include "support/Mocks.h"

namespace quarn::shortcut::view {
namespace {

// Index 0 is already out of range for an empty list; choosing it must leave the action disabled.
TEST(ExportFormatChoiceTest, NoEntriesMeansTheActionStaysDisabled) {
  ExportFormatChoice choice(nullptr, {});
  EXPECT_TRUE(choice.Names().empty());
  choice.ActionListChange(0);
  EXPECT_FALSE(choice.ExportEnabled());
}

TEST(ExportFormatChoiceTest, ChoosingMakesAFreshFormatAndReleasesThePreviousOne) {
  exports::TShortcutExportRepository repository;
  exports::RegisterExportFormats(repository);
  // A NiceMock accepts calls without expectations silently, since this test looks only at the
  // formats and not at what they ask of the factory.
  auto factory = std::make_shared<testing::NiceMock<test::MockRepositoryFactory>>();
  ExportFormatChoice choice(factory, repository.ExportsList());
  EXPECT_EQ(choice.Names(), (std::vector<std::string>{"CSV", "HTML"}));
  EXPECT_FALSE(choice.ExportEnabled());  // nothing is chosen when the view opens

  choice.ActionListChange(1);
  ASSERT_TRUE(choice.ExportEnabled());
  EXPECT_EQ(choice.CurrentShortcutExport()->FileExtension(), "htm");
  // A weak pointer does not keep the format alive, so its expiry after the next choice proves that
  // the choice let go of it. A shared pointer held here would make that check fail.
  std::weak_ptr<exports::IShortcutExport> html = choice.CurrentShortcutExport();

  choice.ActionListChange(0);
  EXPECT_TRUE(html.expired());
  EXPECT_EQ(choice.CurrentShortcutExport()->FileExtension(), "csv");
  EXPECT_EQ(choice.ChosenIndex(), 0);

  // An index of -1 means that nothing is selected, and it must clear the format chosen before.
  choice.ActionListChange(-1);
  EXPECT_FALSE(choice.ExportEnabled());
  EXPECT_EQ(choice.ChosenIndex(), -1);
}

// The entry has a name but a null second member: its index is remembered, yet there is no format
// to export with.
TEST(ExportFormatChoiceTest, AnEntryWithoutAClassChoosesNoFormat) {
  ExportFormatChoice choice(nullptr, {exports::TShortcutExportClass{[] { return std::string("Broken"); }, nullptr}});
  choice.ActionListChange(0);
  EXPECT_EQ(choice.ChosenIndex(), 0);
  EXPECT_FALSE(choice.ExportEnabled());
}

}  // namespace
}  // namespace quarn::shortcut::view
