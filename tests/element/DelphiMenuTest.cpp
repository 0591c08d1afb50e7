/*
 * Tests the element that walks the IDE's main menu and turns items with a shortcut into rows of
 * text, key, second key and path. A test builds a small menu tree, the mocked tools API hands it
 * out as the main menu, and the collected rows are compared in order. The first three tests drive
 * an element directly through Scan; the last two go through the registry, to check registration,
 * the case of no menu, and that a later scan sees a changed menu.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/ShortCutRepository.h"
#include "element/DelphiMenu.h"
#include "support/ItemRows.h"
#include "support/Mocks.h"

namespace quarn::shortcut::element {
namespace {

using platform::ide::TMainMenu;
using platform::ide::TMainMenuPtr;
using platform::ide::TMenuItem;
using platform::ide::TMenuItemPtr;
using testing::NiceMock;
using testing::Return;

TMenuItemPtr MenuItem(std::string caption, platform::TShortCut shortCut = 0,
                      std::initializer_list<TMenuItemPtr> children = {}) {
  auto item = std::make_shared<TMenuItem>();
  item->Caption = std::move(caption);
  item->ShortCut = shortCut;
  item->Items = children;
  return item;
}

TMainMenuPtr Menu(std::initializer_list<TMenuItemPtr> topLevel) {
  auto menu = std::make_shared<TMainMenu>();
  // The top-level items hang below the menu's own root item, which adds nothing to a path: paths
  // start at File, with no part before it.
  menu->Items->Items = topLevel;
  return menu;
}

using test::Row;
using test::Rows;

struct DelphiMenuTest : testing::Test {
  std::shared_ptr<NiceMock<test::MockRepositoryFactory>> factory =
      std::make_shared<NiceMock<test::MockRepositoryFactory>>();
  std::shared_ptr<NiceMock<test::MockToolsApiRepository>> toolsApi =
      std::make_shared<NiceMock<test::MockToolsApiRepository>>();

  // Every call to the factory gives the same mock, so a test can still change what GetMainMenu
  // returns after a registry has been given the factory.
  DelphiMenuTest() { ON_CALL(*factory, ToolsApiRepository()).WillByDefault(Return(toolsApi)); }

  std::vector<Row> Scan(const TMainMenuPtr& menu) {
    // Set before the element is made, so that IsUseable already finds the menu. A later ON_CALL
    // takes precedence over an earlier one, so a test can call Scan more than once.
    ON_CALL(*toolsApi, GetMainMenu()).WillByDefault(Return(menu));
    TDelphiMenuElement element(factory);
    EXPECT_TRUE(element.IsUseable());
    element.RetrieveShortCuts();
    return Rows(element);
  }
};

// A key is a modifier part plus a key code: 0x404F is Ctrl (0x4000) and O (0x4F), and 0x6031 is
// Ctrl, Shift (0x2000) and 1. In captions a single & is dropped and && becomes one &, so "Find &&
// &Replace" gives "Find & Replace". The separator has shortcut 0 and gives no row.
TEST_F(DelphiMenuTest, ReportsEveryItemWithAShortcutInMenuOrderWithItsCleanedPath) {
  const auto menu = Menu({
      MenuItem("&File", 0,
               {
                   MenuItem("&Open...", 0x404F),
                   MenuItem("-"),
                   // No shortcut of its own, but its children are still walked.
                   MenuItem("Re&open", 0, {MenuItem("&1 Project1.dproj", 0x6031, {MenuItem("Deep&er", 0x2070)})}),
               }),
      MenuItem("&Search", 0, {MenuItem("Find && &Replace", 0x4052)}),
      // A top-level menu with a shortcut of its own.
      MenuItem("&Help", 0x70),
  });
  EXPECT_EQ(Scan(menu), (std::vector<Row>{
                            {"Open...", 0x404F, 0, "File -> Open..."},
                            {"1 Project1.dproj", 0x6031, 0, "File -> Reopen -> 1 Project1.dproj"},
                            {"Deeper", 0x2070, 0, "File -> Reopen -> 1 Project1.dproj -> Deeper"},
                            {"Find & Replace", 0x4052, 0, "Search -> Find & Replace"},
                            {"Help", 0x70, 0, "Help"},
                        }));
}

TEST_F(DelphiMenuTest, AnItemIsReportedBeforeItsChildren) {
  const auto menu = Menu({MenuItem("&View", 0x8056, {MenuItem("&Units", 0x4046, {MenuItem("Form&s", 0x2046)})})});
  EXPECT_EQ(Scan(menu), (std::vector<Row>{
                            {"View", 0x8056, 0, "View"},
                            {"Units", 0x4046, 0, "View -> Units"},
                            {"Forms", 0x2046, 0, "View -> Units -> Forms"},
                        }));
}

TEST_F(DelphiMenuTest, MenusWithoutAnyShortcutYieldNothing) {
  EXPECT_TRUE(Scan(Menu({})).empty());
  EXPECT_TRUE(Scan(Menu({MenuItem("&File", 0, {MenuItem("&New"), MenuItem("-"), MenuItem("&Close")})})).empty());
}

TEST_F(DelphiMenuTest, WithoutTheIdeMenuTheRegistryDropsTheElement) {
  core::TShortCutRepository registry(factory);
  RegisterDelphiMenuElement(registry);
  ON_CALL(*toolsApi, GetMainMenu()).WillByDefault(Return(nullptr));
  EXPECT_TRUE(registry.GetShortCutElements().empty());
}

TEST_F(DelphiMenuTest, RegisteredKindCreatesTheMenuElementAndEveryScanReadsTheMenuAfresh) {
  core::TShortCutRepository registry(factory);
  RegisterDelphiMenuElement(registry);
  ASSERT_EQ(registry.Classes().size(), 1u);
  EXPECT_EQ(registry.Classes()[0].ClassName, "TDelphiMenuElement");

  ON_CALL(*toolsApi, GetMainMenu()).WillByDefault(Return(Menu({MenuItem("&File", 0, {MenuItem("&Save", 0x4053)})})));
  auto first = registry.GetShortCutElements();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]->GetName(), "Delphi Menu");
  EXPECT_EQ(first[0]->GetDescription(), "");
  EXPECT_EQ(Rows(*first[0]), (std::vector<Row>{{"Save", 0x4053, 0, "File -> Save"}}));

  // Another add-on has since rebound the item.
  ON_CALL(*toolsApi, GetMainMenu()).WillByDefault(Return(Menu({MenuItem("&File", 0, {MenuItem("&Save", 0x6053)})})));
  // The registry is asked again instead of reusing the first element. The row has to come from the
  // menu set just above, where Ctrl+S (0x4053) has become Ctrl+Shift+S (0x6053).
  auto second = registry.GetShortCutElements();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(Rows(*second[0]), (std::vector<Row>{{"Save", 0x6053, 0, "File -> Save"}}));
}

}  // namespace
}  // namespace quarn::shortcut::element
