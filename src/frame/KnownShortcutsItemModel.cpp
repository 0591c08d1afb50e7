#include "frame/KnownShortcutsItemModel.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

#include "platform/ScopeExit.h"

namespace quarn::shortcut::frame {

namespace {

// A warning sign: a filled triangle with an exclamation mark, dark on light, 16 pixels.
QIcon ClashIcon() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(QColor(0xFF, 0xC0, 0x20));
  painter.drawPolygon(QPolygonF({QPointF(8, 1), QPointF(15, 14.5), QPointF(1, 14.5)}));
  painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(QPointF(8, 5.5), QPointF(8, 9.5));
  painter.drawPoint(QPointF(8, 12.5));
  return QIcon(pixmap);
}

}  // namespace

// Index ids: 0 for a group row, group + 1 for an item row.
TKnownShortcutsItemModel::TKnownShortcutsItemModel(view::KnownShortcutsModel& AModel, QObject* AParent)
    : QAbstractItemModel(AParent), FModel(AModel) {}

std::vector<std::vector<int>> TKnownShortcutsItemModel::ComputeRows() const {
  std::vector<std::vector<int>> rows(static_cast<std::size_t>(FModel.GroupCount()));
  for (int g = 0; g < FModel.GroupCount(); ++g) {
    const int count = FModel.ItemCount(g);
    std::vector<int>& group = rows[static_cast<std::size_t>(g)];
    group.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      if (FModel.IsVisible(g, i)) group.push_back(i);
    }
  }
  return rows;
}

void TKnownShortcutsItemModel::Reload(const std::function<void()>& AChange) {
  beginResetModel();
  platform::ScopeExit end([this] {
    FRows = ComputeRows();
    endResetModel();
  });
  if (AChange) AChange();
}

void TKnownShortcutsItemModel::ApplyVisibility() {
  std::vector<std::vector<int>> rows = ComputeRows();
  if (rows.size() != FRows.size()) {  // the groups changed under us: start over
    beginResetModel();
    FRows = std::move(rows);
    endResetModel();
    return;
  }
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Item rows that stay visible keep their persistent indexes (selection, current row); the others go.
  const QModelIndexList persistent = persistentIndexList();
  QModelIndexList moved;
  moved.reserve(persistent.size());
  for (const QModelIndex& old : persistent) {
    if (old.internalId() == 0) {
      moved.push_back(old);
      continue;
    }
    const std::size_t group = old.internalId() - 1;
    const int item = FRows[group][static_cast<std::size_t>(old.row())];
    const std::vector<int>& now = rows[group];
    const auto it = std::lower_bound(now.begin(), now.end(), item);
    if (it != now.end() && *it == item) {
      moved.push_back(createIndex(static_cast<int>(it - now.begin()), old.column(), old.internalId()));
    } else {
      moved.push_back(QModelIndex());
    }
  }
  FRows = std::move(rows);
  changePersistentIndexList(persistent, moved);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

TKnownShortcutsItemModel::TNode TKnownShortcutsItemModel::NodeOf(const QModelIndex& AIndex) const {
  if (!AIndex.isValid() || AIndex.model() != this) return {};
  if (AIndex.internalId() == 0) return {AIndex.row(), -1};
  const std::size_t group = AIndex.internalId() - 1;
  return {static_cast<int>(group), FRows[group][static_cast<std::size_t>(AIndex.row())]};
}

QModelIndex TKnownShortcutsItemModel::IndexOf(int AGroup, int AItem, int AColumn) const {
  if (AGroup < 0 || static_cast<std::size_t>(AGroup) >= FRows.size()) return {};
  if (AItem < 0) return createIndex(AGroup, AColumn, quintptr{0});
  const std::vector<int>& rows = FRows[static_cast<std::size_t>(AGroup)];
  const auto it = std::lower_bound(rows.begin(), rows.end(), AItem);
  if (it == rows.end() || *it != AItem) return {};
  return createIndex(static_cast<int>(it - rows.begin()), AColumn, static_cast<quintptr>(AGroup + 1));
}

QModelIndex TKnownShortcutsItemModel::index(int ARow, int AColumn, const QModelIndex& AParent) const {
  if (ARow < 0 || AColumn < 0 || AColumn >= view::kColumnCount) return {};
  if (!AParent.isValid()) {
    if (static_cast<std::size_t>(ARow) >= FRows.size()) return {};
    return createIndex(ARow, AColumn, quintptr{0});
  }
  if (AParent.internalId() != 0) return {};
  const std::size_t group = static_cast<std::size_t>(AParent.row());
  if (group >= FRows.size() || static_cast<std::size_t>(ARow) >= FRows[group].size()) return {};
  return createIndex(ARow, AColumn, static_cast<quintptr>(group + 1));
}

QModelIndex TKnownShortcutsItemModel::parent(const QModelIndex& AChild) const {
  if (!AChild.isValid() || AChild.internalId() == 0) return {};
  return createIndex(static_cast<int>(AChild.internalId() - 1), 0, quintptr{0});
}

int TKnownShortcutsItemModel::rowCount(const QModelIndex& AParent) const {
  if (!AParent.isValid()) return static_cast<int>(FRows.size());
  if (AParent.internalId() != 0 || AParent.column() != 0) return 0;
  return static_cast<int>(FRows[static_cast<std::size_t>(AParent.row())].size());
}

int TKnownShortcutsItemModel::columnCount(const QModelIndex&) const { return view::kColumnCount; }

bool TKnownShortcutsItemModel::hasChildren(const QModelIndex& AParent) const { return rowCount(AParent) > 0; }

bool TKnownShortcutsItemModel::HasClashMark(int AGroup, int AItem) const {
  if (AGroup < 0 || AItem < 0 || static_cast<std::size_t>(AGroup) >= FClashMarks.size()) return false;
  const auto& marks = FClashMarks[static_cast<std::size_t>(AGroup)];
  return static_cast<std::size_t>(AItem) < marks.size() && marks[static_cast<std::size_t>(AItem)];
}

QVariant TKnownShortcutsItemModel::data(const QModelIndex& AIndex, int ARole) const {
  const TNode node = NodeOf(AIndex);
  if (node.Group < 0) return {};
  const auto column = static_cast<view::Column>(AIndex.column());
  // The mark stands beside the key: a shape with a sign, so that it reads without colour too.
  if (ARole == Qt::DecorationRole) {
    if (column != view::Column::Primary || !HasClashMark(node.Group, node.Item)) return {};
    if (FClashIcon.isNull()) FClashIcon = ClashIcon();
    return FClashIcon;
  }
  if (ARole == Qt::AccessibleDescriptionRole && column == view::Column::Primary && HasClashMark(node.Group, node.Item))
    return QStringLiteral("clashes with another binding");
  if (ARole != Qt::DisplayRole && ARole != Qt::ToolTipRole) return {};
  if (ARole == Qt::ToolTipRole) {
    const std::string hint = FModel.Hint(node.Group, node.Item, column);
    if (hint.empty()) return {};
    return QString::fromStdString(hint);
  }
  return QString::fromStdString(FModel.CellText(node.Group, node.Item, column));
}

QVariant TKnownShortcutsItemModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const {
  if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole || ASection < 0 || ASection >= view::kColumnCount)
    return {};
  return QString::fromLatin1(view::kColumnCaptions[ASection]);
}

Qt::ItemFlags TKnownShortcutsItemModel::flags(const QModelIndex& AIndex) const {
  if (!AIndex.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace quarn::shortcut::frame
