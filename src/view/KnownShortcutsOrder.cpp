/*
 * Computes display orders as lists of indexes into the model, which itself is left unchanged. Both
 * functions start from the default order, give each row an optional rank and let SortBy arrange
 * the indexes by it. Rows without a rank end up last in either direction.
 */
#include "view/KnownShortcutsOrder.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "platform/text/Text.h"

namespace quarn::shortcut::view {
namespace {

bool IsKeyColumn(Column column) { return column == Column::Primary || column == Column::Secondary; }

// The key first, then the modifiers: the variants of one key stand together.
unsigned KeyRank(TShortCut value) { return (static_cast<unsigned>(value & 0xFF) << 16) | (value & 0xFF00); }

// Sorts `indexes` (the default order) by `rank`, stable, reversed for a descending order; ranks of "none" stay last.
template <typename TRank>
void SortBy(std::vector<int>& indexes, const std::vector<std::optional<TRank>>& rank, bool descending) {
  // Ranks are looked up by the row's index, not its current position, so they stay right while the
  // indexes move.
  std::stable_sort(indexes.begin(), indexes.end(), [&](int a, int b) {
    const auto& ra = rank[static_cast<std::size_t>(a)];
    const auto& rb = rank[static_cast<std::size_t>(b)];
    // Two rows without a rank compare as equal and keep their order.
    if (!ra || !rb) return ra.has_value() && !rb.has_value();
    // Descending swaps the operands instead of negating the result, so equal rows still compare as
    // equal.
    return descending ? *rb < *ra : *ra < *rb;
  });
}

std::vector<int> Identity(int count) {
  std::vector<int> indexes(static_cast<std::size_t>(count));
  std::iota(indexes.begin(), indexes.end(), 0);
  return indexes;
}

}  // namespace

std::vector<int> GroupOrder(const KnownShortcutsModel& model, const KnownShortcutsOrder& order) {
  std::vector<int> groups = Identity(model.GroupCount());
  // Also true when no column is set.
  if (order.column != Column::Details) return groups;
  std::vector<std::optional<std::string>> names;
  names.reserve(groups.size());
  for (int g : groups) names.emplace_back(platform::text::FoldCase(model.CellText(g, -1, Column::Details)));
  SortBy(groups, names, order.descending);
  return groups;
}

std::vector<int> ItemOrder(const KnownShortcutsModel& model, int group, const KnownShortcutsOrder& order) {
  std::vector<int> items = Identity(model.ItemCount(group));
  if (!order.column) return items;
  const Column column = *order.column;
  if (IsKeyColumn(column)) {
    std::vector<std::optional<unsigned>> keys;
    keys.reserve(items.size());
    for (int i : items) {
      const IShortCutItemPtr item = model.Item(group, i);
      const TShortCut value = column == Column::Primary ? item->Primary() : item->Secondary();
      // Ctrl+K (0x404B) ranks as 0x4B4000 and Shift+L (0x204C) as 0x4C2000, so K comes first
      // despite its higher modifier.
      keys.push_back(value != 0 ? std::optional<unsigned>(KeyRank(value)) : std::nullopt);
    }
    SortBy(items, keys, order.descending);
  } else {
    std::vector<std::optional<std::string>> texts;
    texts.reserve(items.size());
    for (int i : items) {
      std::string text = model.CellText(group, i, column);
      texts.push_back(text.empty() ? std::nullopt : std::optional<std::string>(platform::text::FoldCase(text)));
    }
    SortBy(items, texts, order.descending);
  }
  return items;
}

}  // namespace quarn::shortcut::view
