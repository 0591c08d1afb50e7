/*
 * Checks that Startup fills the element repository and the export repository in a fixed order, and
 * that Shutdown empties them again. The test runs two Startup and Shutdown pairs, because entries
 * left behind by the first would show up as extra ones in the second.
 */
#include <gtest/gtest.h>

#include "app/Package.h"
#include "core/ShortCutRepository.h"
#include "exports/ShortcutExport.h"

namespace quarn::shortcut::package {
namespace {

// Keeps the repository's own order, so that comparing the result also checks the order of
// registration.
std::vector<std::string> RegisteredElementClasses() {
  std::vector<std::string> names;
  for (const auto& elementClass : core::GetShortCutRepository()->Classes()) names.push_back(elementClass.ClassName);
  return names;
}

TEST(PackageTest, StartupRegistersTheElementsInPackageOrderThenCsvAndHtml) {
  Startup();
  // The comparison is exact: a class that is added, dropped or moved must be changed here too.
  // TMMX11Element comes before TMMX111Element, which a plain character sort would reverse.
  const std::vector<std::string> expected = {"TCastalia2014Element",
                                             "TCnWizards",
                                             "TDDevExtensions2Element",
                                             "TDelphiEditorBriefElement",
                                             "TDelphiEditorClassicElement",
                                             "TDelphiEditorDefaultElement",
                                             "TDelphiEditorEpsilonElement",
                                             "TDelphiEditorVisualBasicElement",
                                             "TDelphiEditorVisualStudioElement",
                                             "TDelphiMenuElement",
                                             "TDocumentInsight3Element",
                                             "TGExperts137Element",
                                             "TMMX10Element",
                                             "TMMX11Element",
                                             "TMMX111Element",
                                             "TOSRegisteredHotKeysElement",
                                             "TParnassusOUBookmarks",
                                             "TSmartInspectElement",
                                             "TXExPlusPackElement"};
  EXPECT_EQ(RegisteredElementClasses(), expected);
  std::vector<std::string> formats;
  for (const auto& format : exports::GetShortcutExportRepository()->ExportsList())
    formats.push_back(format.ExportName());
  EXPECT_EQ(formats, (std::vector<std::string>{"CSV", "HTML"}));

  // Unloading releases both registries, so that loading again registers each class once.
  Shutdown();
  Startup();
  // If the first 19 classes had stayed and been added to, this would be 38, and the export count
  // below 4.
  EXPECT_EQ(RegisteredElementClasses().size(), expected.size());
  EXPECT_EQ(exports::GetShortcutExportRepository()->Count(), 2);
  // Pairs the second Startup, so that no registrations are left for other tests in the same
  // process.
  Shutdown();
}

}  // namespace
}  // namespace quarn::shortcut::package
