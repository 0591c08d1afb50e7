#pragma once
// The frames' tests run on the shared fake IDE (its registry honours access masks, its IDE services answer
// key bindings from a table, its system services record what they were asked to open) with fixed elements.
#include <QAbstractItemDelegate>
#include <QString>
#include <QStringList>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include <memory>
#include <string>
#include <vector>

#include "core/ShortCutItem.h"
#include "platform/ide/Menu.h"
#include "platform/text/Text.h"
#include "support/FakeIde.h"
#include "support/FixedElements.h"

namespace quarn::test {

namespace core = quarn::shortcut::core;
using platform::TShortCut;

inline constexpr TShortCut Ctrl = 0x4000, Shift = 0x2000, Alt = 0x8000;
inline constexpr TShortCut F5 = 0x74, K = 0x4B, J = 0x4A;

// The settings key of a view class under the fake IDE's base key.
inline std::string SettingsKeyOf(const std::string& className) {
  return "Software\\Embarcadero\\BDS\\20.0\\quarn.toolsapi\\Shortcuts\\" + className;
}

// A menu item of the host's main menu, with its children.
inline platform::ide::TMenuItemPtr MenuItem(std::string name, std::string caption,
                                            std::vector<platform::ide::TMenuItemPtr> items = {}) {
  auto item = std::make_shared<platform::ide::TMenuItem>();
  item->Name = std::move(name);
  item->Caption = std::move(caption);
  item->Items = std::move(items);
  return item;
}

// The texts of the tree's first column that its rows in sight show narrower than their delegate asks for.
inline QStringList CutFirstColumnCells(QTreeView& tree) {
  QStringList cut;
  QStyleOptionViewItem option;
  option.initFrom(&tree);
  option.font = tree.font();
  for (QModelIndex row = tree.model()->index(0, 0); row.isValid(); row = tree.indexBelow(row)) {
    if (tree.visualRect(row).width() < tree.itemDelegateForIndex(row)->sizeHint(option, row).width())
      cut << row.data().toString();
  }
  return cut;
}

}  // namespace quarn::test
