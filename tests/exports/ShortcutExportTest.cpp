/*
 * Checks how export formats are registered, looked up and made, and what the base format refuses.
 * A repository collects format classes in order of addition; each class then makes its own format
 * object from a factory, which the tests confirm by dynamic type and file extension. Besides the
 * repositories that tests build themselves there is a process-wide one, fetched through a getter
 * and dropped by a release call, so the test that uses it releases it before and after. The last
 * tests cover run data: the base yields none, and a format rejects data it did not make.
 */
#include "exports/ShortcutExport.h"

#include <gtest/gtest.h>

#include "exports/Csv.h"
#include "exports/Html.h"
#include "support/Mocks.h"

namespace quarn::shortcut::exports {
namespace {

std::vector<std::string> NamesOf(const std::vector<TShortcutExportClass>& AClasses) {
  std::vector<std::string> names;
  for (const auto& c : AClasses) names.push_back(c.ExportName());
  return names;
}

TEST(ShortcutExportRepositoryTest, EmptyRegistryListsNothing) {
  TShortcutExportRepository repository;
  EXPECT_EQ(repository.Count(), 0);
  EXPECT_TRUE(repository.ExportsList().empty());
}

TEST(ShortcutExportRepositoryTest, ListsInOrderOfAdditionWithDuplicatesAndHandsOutCopies) {
  TShortcutExportRepository repository;
  repository.Add(ShortcutExportClassOf<THtmlShortcutExport>());
  const auto before = repository.ExportsList();
  repository.Add(ShortcutExportClassOf<TCsvShortcutExport>());
  repository.Add(ShortcutExportClassOf<THtmlShortcutExport>());

  EXPECT_EQ(repository.Count(), 3);
  EXPECT_EQ(NamesOf(repository.ExportsList()), (std::vector<std::string>{"HTML", "CSV", "HTML"}));
  // An array already handed out does not see later additions.
  EXPECT_EQ(NamesOf(before), (std::vector<std::string>{"HTML"}));
}

TEST(ShortcutExportRepositoryTest, PackageRegistersCsvThenHtmlAndEachClassMakesItsFormat) {
  TShortcutExportRepository repository;
  RegisterExportFormats(repository);
  const auto classes = repository.ExportsList();
  // Stops the test on a mismatch, because the lines below index classes[0] and classes[1] and
  // count on CSV coming first.
  ASSERT_EQ(NamesOf(classes), (std::vector<std::string>{"CSV", "HTML"}));
  auto factory = std::make_shared<testing::NiceMock<test::MockRepositoryFactory>>();
  const auto csv = classes[0].Create(factory);
  const auto html = classes[1].Create(factory);
  EXPECT_NE(dynamic_cast<TCsvShortcutExport*>(csv.get()), nullptr);
  EXPECT_NE(dynamic_cast<THtmlShortcutExport*>(html.get()), nullptr);
  EXPECT_EQ(csv->FileExtension(), "csv");
  EXPECT_EQ(html->FileExtension(), "htm");
}

TEST(ShortcutExportRepositoryTest, ProcessWideRegistryIsOneObjectUntilReleased) {
  ReleaseShortcutExportRepository();
  const auto first = GetShortcutExportRepository();
  RegisterExportFormats(*first);
  EXPECT_EQ(GetShortcutExportRepository(), first);
  EXPECT_EQ(GetShortcutExportRepository()->Count(), 2);
  ReleaseShortcutExportRepository();
  // After a release the getter hands out an empty registry, so the count falls from 2 to 0 and the
  // formats would have to be registered again.
  EXPECT_EQ(GetShortcutExportRepository()->Count(), 0);
  ReleaseShortcutExportRepository();
}

TEST(ShortcutExportTest, BaseHasNoNameNorExtensionAndRefusesEveryRun) {
  TShortcutExport base(nullptr);
  EXPECT_EQ(TShortcutExport::ExportName(), "");
  EXPECT_EQ(base.FileExtension(), "");
  // Whatever the out argument held before, a refused run leaves it empty.
  TExportDataPtr data = std::make_unique<TExportData>();
  EXPECT_FALSE(base.InitialiseExport("/tmp/anything.txt", data));
  EXPECT_EQ(data, nullptr);
  TExportData stray;
  EXPECT_THROW(base.StartHeader(stray), EAbstractError);
  EXPECT_THROW(base.FinaliseExport(std::make_unique<TExportData>()), EAbstractError);
}

TEST(ShortcutExportTest, FormatRefusesTheRunDataOfAnotherFormat) {
  TCsvShortcutExport csv(nullptr);
  THtmlShortcutExport html(nullptr);
  // A plain base object that belongs to neither format. The signature accepts it, so the refusal
  // has to come from a check at run time.
  TExportData foreign;
  EXPECT_THROW(csv.StartHeader(foreign), std::logic_error);
  EXPECT_THROW(html.StartKeyWithModifier(foreign), std::logic_error);
}

}  // namespace
}  // namespace quarn::shortcut::exports
