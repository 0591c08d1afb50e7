#pragma once
// The orders the Known Shortcuts tree shows its rows in: the default one (elements by name, each element's items
// in the order it reports them) or sorted by one column. Text columns compare without case; key columns by the
// key, then by its modifiers (none, Shift, Ctrl, Ctrl+Shift, Alt...), items without a key last either way.
// Equal rows keep their default order.
#include <optional>
#include <vector>

#include "view/KnownShortcutsModel.h"

namespace quarn::shortcut::view {

struct KnownShortcutsOrder {
  std::optional<Column> column;  // none: the default order
  bool descending = false;
};

// The group indexes in the order shown. Only the Details column (which names the elements) reorders them.
std::vector<int> GroupOrder(const KnownShortcutsModel& model, const KnownShortcutsOrder& order);
// The item indexes of one group in the order shown.
std::vector<int> ItemOrder(const KnownShortcutsModel& model, int group, const KnownShortcutsOrder& order);

}  // namespace quarn::shortcut::view
