// The six add-on expert kinds registered in package order and collected through the element registry.
#include <gtest/gtest.h>

#include "core/ShortCutRepository.h"
#include "element/AddOnExpertFixture.h"
#include "element/Castalia2014.h"
#include "element/DDevExtensions2.h"
#include "element/DocumentInsight3.h"
#include "element/ParnassusOUBookmarks.h"
#include "element/SmartInspect.h"
#include "element/XExPlusPack.h"

namespace quarn::shortcut::element {
namespace {

using test::experts::RegValue;
using test::experts::Version;

TEST(AddOnExpertRegistrationTest, RegisteredKindsMakeTheirElementsInPackageOrder) {
  test::experts::ExpertIde ide;
  // This kind is recognised by a version value in the registry and a loaded package, so it needs
  // these two lines where the five kinds below need one InstallDll call.
  ide.registry.Set("\\Software\\TwoDesk\\Castalia\\Options2014", "About:Current Version", RegValue::Sz("2014.7.1"));
  // The name goes in already in lower case, the form in which the set is searched; mixed-case
  // names have to pass through FoldCase first.
  ide.loadedPackages.insert("castaliasuite26.bpl");
  ide.InstallDll("DDevExtensions", "C:\\x\\DDevExtensions.dll", Version(2, 8, 0, 0));
  ide.InstallDll("Documentation Insight", "C:\\x\\DocInsight.dll", Version(3, 1, 0, 0));
  ide.InstallDll("ParnassusBookmarks", "C:\\x\\Bookmarks.dll", Version(1, 0, 0, 0));
  ide.InstallDll("SmartInspect", "C:\\x\\SmartInspect.dll", Version(3, 3, 7, 1));
  ide.InstallDll("JED Software - XE12 Plus Pack", "C:\\x\\PlusPack.dll", Version(1, 0, 0, 0));

  core::TShortCutRepository registry(ide.factory);
  // The order of these six calls is what both expectations below check; swapping two of them
  // changes both lists.
  RegisterCastalia2014Element(registry);
  RegisterDDevExtensions2Element(registry);
  RegisterDocumentInsight3Element(registry);
  RegisterParnassusOUBookmarksElement(registry);
  RegisterSmartInspectElement(registry);
  RegisterXExPlusPackElement(registry);

  std::vector<std::string> classNames;
  for (const auto& c : registry.Classes()) classNames.push_back(c.ClassName);
  // Comparing whole vectors checks number and order together, so a kind that is missing,
  // registered twice or out of place fails here.
  EXPECT_EQ(classNames,
            (std::vector<std::string>{"TCastalia2014Element", "TDDevExtensions2Element", "TDocumentInsight3Element",
                                      "TParnassusOUBookmarks", "TSmartInspectElement", "TXExPlusPackElement"}));

  std::vector<std::pair<std::string, int>> collected;
  // The elements arrive already populated: nothing here calls RetrieveShortCuts, yet Count() must
  // give the final number of rows.
  for (const auto& element : registry.GetShortCutElements())
    collected.emplace_back(element->GetName(), element->Count());
  // The 19 is the number of default rows, since the option key holds nothing but the version
  // value.
  EXPECT_EQ(collected, (std::vector<std::pair<std::string, int>>{{"Castalia v2014", 19},
                                                                 {"DDevExtensions v2", 5},
                                                                 {"Document Insight 3", 4},
                                                                 {"Parnassus OU Bookmarks", 26},
                                                                 {"Smart Inspect IDE Plug-in", 6},
                                                                 {"XE Plus Pack", 29}}));
}

}  // namespace
}  // namespace quarn::shortcut::element
