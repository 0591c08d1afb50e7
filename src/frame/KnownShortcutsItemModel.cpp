/*
 * Presents the groups and items of a KnownShortcutsModel to Qt as a tree of two levels.
 * FGroupOrder and FItemOrder hold the sorted order, and FRows, derived from them, holds the rows
 * on show, so the order has to be computed before the rows. New data comes in through Reload,
 * which resets the views; sorting and filtering go through Relayout, which carries selection and
 * current row over to their new places. Indexes identify a group by its place in the model, so an
 * item's id stays valid when its group moves.
 */
#include "frame/KnownShortcutsItemModel.h"

#include <QPainter>
#include <QPixmap>

#include "platform/ScopeExit.h"

namespace quarn::shortcut::frame {

namespace {

// Transparent but as large as the clash icon, so that keys without a mark line up with those that
// have one.
QIcon NoClashIcon() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  return QIcon(pixmap);
}

// A warning sign: a filled triangle with an exclamation mark, dark on light, 16 pixels.
QIcon ClashIcon() {
  // The triangle spans 1 to 15 across and 1 to 14.5 down, which leaves room for its outline within
  // the 16 pixels.
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(QColor(0xFF, 0xC0, 0x20));
  painter.drawPolygon(QPolygonF({QPointF(8, 1), QPointF(15, 14.5), QPointF(1, 14.5)}));
  // The wider pen with round caps turns the single point below the stroke into a visible dot.
  painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(8, 5.5), QPointF(8, 9.5));
  painter.drawPoint(QPointF(8, 12.5));
  return QIcon(pixmap);
}

}  // namespace

// Index ids: 0 for a group row, group + 1 for an item row (the group's index in the model, not its row).
TKnownShortcutsItemModel::TKnownShortcutsItemModel(view::KnownShortcutsModel& AModel, QObject* AParent)
    : QAbstractItemModel(AParent), FModel(AModel) {}

// Sorts groups and items by FOrder but leaves FRows alone, so a caller has to compute the rows
// afterwards. FItemOrder is indexed by the group's place in the model, not by its row.
void TKnownShortcutsItemModel::ComputeOrder() {
  FGroupOrder = view::GroupOrder(FModel, FOrder);
  FItemOrder.assign(static_cast<std::size_t>(FModel.GroupCount()), {});
  for (int g = 0; g < FModel.GroupCount(); ++g)
    FItemOrder[static_cast<std::size_t>(g)] = view::ItemOrder(FModel, g, FOrder);
}

// Builds the tables in both directions, row to index and index to row, with -1 for an item without
// a row. With the order 2, 0, 1 and item 0 hidden, Items holds 2, 1 and ItemRow holds -1, 1, 0.
// The result is returned and not stored, so that Relayout can use old and new rows side by side.
TKnownShortcutsItemModel::TRows TKnownShortcutsItemModel::ComputeRows() const {
  const auto count = static_cast<std::size_t>(FModel.GroupCount());
  TRows rows;
  // Groups are not filtered: one whose items are all hidden keeps its row.
  rows.Groups = FGroupOrder;
  rows.GroupRow.assign(count, -1);
  for (std::size_t r = 0; r < rows.Groups.size(); ++r)
    rows.GroupRow[static_cast<std::size_t>(rows.Groups[r])] = static_cast<int>(r);
  rows.Items.resize(count);
  rows.ItemRow.resize(count);
  for (std::size_t g = 0; g < count; ++g) {
    std::vector<int>& items = rows.Items[g];
    std::vector<int>& itemRow = rows.ItemRow[g];
    itemRow.assign(static_cast<std::size_t>(FModel.ItemCount(static_cast<int>(g))), -1);
    items.reserve(itemRow.size());
    for (int i : FItemOrder[g]) {
      if (!FModel.IsVisible(static_cast<int>(g), i)) continue;
      itemRow[static_cast<std::size_t>(i)] = static_cast<int>(items.size());
      items.push_back(i);
    }
  }
  return rows;
}

void TKnownShortcutsItemModel::Reload(const std::function<void()>& AChange) {
  beginResetModel();
  // Runs when AChange returns and also when it throws. Without it an exception would leave the
  // views waiting inside a reset, with rows that no longer fit the model.
  platform::ScopeExit end([this] {
    ComputeOrder();
    FRows = ComputeRows();
    endResetModel();
  });
  if (AChange) AChange();
}

// Visibility does not affect the sorted order, so just the rows are worked out again.
void TKnownShortcutsItemModel::ApplyVisibility() { Relayout(); }

// A column out of range, such as the -1 of a cleared sort indicator, selects the default order.
void TKnownShortcutsItemModel::sort(int AColumn, Qt::SortOrder AOrder) {
  FOrder = {};
  if (AColumn >= 0 && AColumn < view::kColumnCount) {
    FOrder = {.column = static_cast<view::Column>(AColumn), .descending = AOrder == Qt::DescendingOrder};
  }
  // Groups that changed under us are ordered afresh by the reset that follows.
  if (FGroupOrder.size() == static_cast<std::size_t>(FModel.GroupCount())) ComputeOrder();
  Relayout();
}

void TKnownShortcutsItemModel::Relayout() {
  // Only a different number of groups is noticed here; a change of the data that keeps the number
  // has to go through Reload.
  if (FGroupOrder.size() != static_cast<std::size_t>(FModel.GroupCount())) {  // the groups changed under us: start over
    beginResetModel();
    ComputeOrder();
    FRows = ComputeRows();
    endResetModel();
    return;
  }
  // FRows must stay as it is until the loop is done, because the old indexes can only be resolved
  // with the old rows. The signal comes before the list is fetched, since views store the indexes
  // they want to keep in answer to it.
  TRows rows = ComputeRows();
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Rows that stay visible keep their persistent indexes (selection, current row), wherever they move; the
  // others go.
  const QModelIndexList persistent = persistentIndexList();
  // Has to match persistent entry for entry, so each pass of the loop adds exactly one index, an
  // invalid one for an item now hidden.
  QModelIndexList moved;
  moved.reserve(persistent.size());
  for (const QModelIndex& old : persistent) {
    if (old.internalId() == 0) {
      const int group = GroupAt(old.row());
      moved.push_back(createIndex(rows.GroupRow[static_cast<std::size_t>(group)], old.column(), quintptr{0}));
      continue;
    }
    // An id of 3 stands for group 2. If its old row 1 held item 4 and that item now has row 0, the
    // index moves to row 0 and keeps the id 3.
    const std::size_t group = old.internalId() - 1;
    const int item = FRows.Items[group][static_cast<std::size_t>(old.row())];
    const int row = rows.ItemRow[group][static_cast<std::size_t>(item)];
    moved.push_back(row >= 0 ? createIndex(row, old.column(), old.internalId()) : QModelIndex());
  }
  // The new rows must be in place before layoutChanged, on which the views start to ask again.
  FRows = std::move(rows);
  changePersistentIndexList(persistent, moved);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Translates a view's index into model indexes: an item of -1 means the group row itself, and an
// invalid or foreign index gives the default node, which callers recognise by its negative group.
TKnownShortcutsItemModel::TNode TKnownShortcutsItemModel::NodeOf(const QModelIndex& AIndex) const {
  if (!AIndex.isValid() || AIndex.model() != this) return {};
  if (AIndex.internalId() == 0) return {GroupAt(AIndex.row()), -1};
  const std::size_t group = AIndex.internalId() - 1;
  return {static_cast<int>(group), FRows.Items[group][static_cast<std::size_t>(AIndex.row())]};
}

// The reverse of NodeOf. A negative item asks for the group row; an item that is hidden or out of
// range gives an invalid index.
QModelIndex TKnownShortcutsItemModel::IndexOf(int AGroup, int AItem, int AColumn) const {
  if (AGroup < 0 || static_cast<std::size_t>(AGroup) >= FRows.GroupRow.size()) return {};
  const auto group = static_cast<std::size_t>(AGroup);
  if (AItem < 0) return createIndex(FRows.GroupRow[group], AColumn, quintptr{0});
  const std::vector<int>& itemRow = FRows.ItemRow[group];
  if (static_cast<std::size_t>(AItem) >= itemRow.size() || itemRow[static_cast<std::size_t>(AItem)] < 0) return {};
  return createIndex(itemRow[static_cast<std::size_t>(AItem)], AColumn, static_cast<quintptr>(AGroup + 1));
}

// Rows are checked against FRows, so hidden items cannot be reached. The id is the group plus 1,
// which keeps 0 free to mark group rows; a parent with another id is an item and has no children.
QModelIndex TKnownShortcutsItemModel::index(int ARow, int AColumn, const QModelIndex& AParent) const {
  if (ARow < 0 || AColumn < 0 || AColumn >= view::kColumnCount) return {};
  if (!AParent.isValid()) {
    if (static_cast<std::size_t>(ARow) >= FRows.Groups.size()) return {};
    return createIndex(ARow, AColumn, quintptr{0});
  }
  if (AParent.internalId() != 0 || static_cast<std::size_t>(AParent.row()) >= FRows.Groups.size()) return {};
  const int group = GroupAt(AParent.row());
  if (static_cast<std::size_t>(ARow) >= FRows.Items[static_cast<std::size_t>(group)].size()) return {};
  return createIndex(ARow, AColumn, static_cast<quintptr>(group + 1));
}

QModelIndex TKnownShortcutsItemModel::parent(const QModelIndex& AChild) const {
  if (!AChild.isValid() || AChild.internalId() == 0) return {};
  // The id names the group and GroupRow its present row. Column 0 is used because rowCount gives
  // children to that column alone.
  return createIndex(FRows.GroupRow[AChild.internalId() - 1], 0, quintptr{0});
}

int TKnownShortcutsItemModel::rowCount(const QModelIndex& AParent) const {
  if (!AParent.isValid()) return static_cast<int>(FRows.Groups.size());
  if (AParent.internalId() != 0 || AParent.column() != 0) return 0;
  return static_cast<int>(FRows.Items[static_cast<std::size_t>(GroupAt(AParent.row()))].size());
}

int TKnownShortcutsItemModel::columnCount(const QModelIndex&) const { return view::kColumnCount; }

// Follows the visible rows, so a group whose items are all hidden offers nothing to expand.
bool TKnownShortcutsItemModel::hasChildren(const QModelIndex& AParent) const { return rowCount(AParent) > 0; }

// Marks may be absent or fewer than the items, for instance while a rescan has cleared them;
// whatever lies outside counts as unmarked.
bool TKnownShortcutsItemModel::HasClashMark(int AGroup, int AItem) const {
  if (AGroup < 0 || AItem < 0 || static_cast<std::size_t>(AGroup) >= FClashMarks.size()) return false;
  const auto& marks = FClashMarks[static_cast<std::size_t>(AGroup)];
  return static_cast<std::size_t>(AItem) < marks.size() && marks[static_cast<std::size_t>(AItem)];
}

// Resolves the index once and answers by role; roles not handled get an empty value.
QVariant TKnownShortcutsItemModel::data(const QModelIndex& AIndex, int ARole) const {
  const TNode node = NodeOf(AIndex);
  if (node.Group < 0) return {};
  const auto column = static_cast<view::Column>(AIndex.column());
  // The mark stands beside the key: a shape with a sign, so that it reads without colour too.
  if (ARole == Qt::DecorationRole) {
    // Without any marks no icon is given, so no space is reserved. Once there are marks, an
    // unmarked item gets the transparent icon; both icons are made on first use and kept.
    if (column != view::Column::Primary || node.Item < 0 || FClashMarks.empty()) return {};
    if (!HasClashMark(node.Group, node.Item)) {
      if (FNoClashIcon.isNull()) FNoClashIcon = NoClashIcon();
      return FNoClashIcon;
    }
    if (FClashIcon.isNull()) FClashIcon = ClashIcon();
    return FClashIcon;
  }
  // Gives assistive tools the mark in words, as the icon itself carries no text.
  if (ARole == Qt::AccessibleDescriptionRole && column == view::Column::Primary && HasClashMark(node.Group, node.Item))
    return QStringLiteral("clashes with another binding");
  if (ARole != Qt::DisplayRole && ARole != Qt::ToolTipRole) return {};
  if (ARole == Qt::ToolTipRole) {
    const std::string hint = FModel.Hint(node.Group, node.Item, column);
    // An empty value, unlike an empty string, tells the view that there is no tooltip.
    if (hint.empty()) return {};
    return QString::fromStdString(hint);
  }
  return QString::fromStdString(FModel.CellText(node.Group, node.Item, column));
}

QVariant TKnownShortcutsItemModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const {
  // The range is tested before the section is used as an index into the captions.
  if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole || ASection < 0 || ASection >= view::kColumnCount)
    return {};
  return QString::fromLatin1(view::kColumnCaptions[ASection]);
}

// Group rows can be selected like items, which is how their own details reach the pane.
Qt::ItemFlags TKnownShortcutsItemModel::flags(const QModelIndex& AIndex) const {
  if (!AIndex.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace quarn::shortcut::frame
