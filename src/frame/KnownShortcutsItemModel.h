#pragma once
// The Known Shortcuts tree as a Qt item model over the widget-free model: one row per group, its visible items
// as children, in the default order or sorted by a column. Texts are made when a cell is painted; a filter pass
// or a sort moves rows without resetting the model, so expanded groups and the selected item (when it stays
// visible) survive it.
#include <QAbstractItemModel>
#include <QIcon>

#include <functional>
#include <vector>

#include "view/KnownShortcutsModel.h"
#include "view/KnownShortcutsOrder.h"

namespace quarn::shortcut::frame {

class TKnownShortcutsItemModel : public QAbstractItemModel {
  Q_OBJECT

public:
  explicit TKnownShortcutsItemModel(view::KnownShortcutsModel& AModel, QObject* AParent = nullptr);

  // Runs AChange, a change of the model's groups (a scan), inside a reset of every row; the rows are rebuilt
  // also when AChange raises.
  void Reload(const std::function<void()>& AChange);
  // Which items carry the clash mark, per group and item; rows of groups or items beyond it carry none. Set inside
  // Reload's change, or followed by a repaint.
  void SetClashMarks(std::vector<std::vector<bool>> AMarks) { FClashMarks = std::move(AMarks); }
  bool HasClashMark(int AGroup, int AItem) const;
  // After a filter pass of the model: rows appear and disappear, the groups stay.
  void ApplyVisibility();
  // Column -1 gives the default order back.
  void sort(int AColumn, Qt::SortOrder AOrder = Qt::AscendingOrder) override;
  const view::KnownShortcutsOrder& Order() const { return FOrder; }

  // The group of an index and its item's index in the element (-1 for the group row itself); group -1 for
  // an invalid index.
  struct TNode {
    int Group = -1;
    int Item = -1;
  };
  TNode NodeOf(const QModelIndex& AIndex) const;
  // The row of an element's item, or an invalid index when it is hidden.
  QModelIndex IndexOf(int AGroup, int AItem, int AColumn = 0) const;

  QModelIndex index(int ARow, int AColumn, const QModelIndex& AParent = {}) const override;
  QModelIndex parent(const QModelIndex& AChild) const override;
  int rowCount(const QModelIndex& AParent = {}) const override;
  int columnCount(const QModelIndex& AParent = {}) const override;
  bool hasChildren(const QModelIndex& AParent = {}) const override;
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

private:
  // The rows shown: groups in display order, and per group (by its index in the model) the visible items in
  // display order, with the way back from a group or an item to its row.
  struct TRows {
    std::vector<int> Groups;
    std::vector<int> GroupRow;
    std::vector<std::vector<int>> Items;
    std::vector<std::vector<int>> ItemRow;  // -1 for a hidden item
  };
  // The rows of the model's visibility in the current order.
  TRows ComputeRows() const;
  // Computes the display order of the groups and items: after a scan or a change of the order.
  void ComputeOrder();
  // Moves to the rows of the model's visibility, carrying the persistent indexes along.
  void Relayout();
  int GroupAt(int ARow) const { return FRows.Groups[static_cast<std::size_t>(ARow)]; }

  view::KnownShortcutsModel& FModel;
  view::KnownShortcutsOrder FOrder;
  std::vector<int> FGroupOrder;
  std::vector<std::vector<int>> FItemOrder;  // per group
  TRows FRows;
  std::vector<std::vector<bool>> FClashMarks;
  mutable QIcon FClashIcon;  // drawn at first use: a pixmap needs the application
  mutable QIcon FNoClashIcon;  // as wide and empty, so that every item's key starts in one column
};

}  // namespace quarn::shortcut::frame
