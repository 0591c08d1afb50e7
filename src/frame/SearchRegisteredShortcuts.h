#pragma once
// The Search Registered Shortcuts view: the IDE key bindings of one combination, each with its module, path,
// raw binding record and version resource; and the key allocation matrix export.
#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "frame/Base.h"
#include "frame/HotKeyEdit.h"
#include "repository/IToolsApi.h"

namespace quarn::shortcut::exports {
class TExportFormatChoice;
}

namespace quarn::shortcut::frame {

// The module tree: a row per binding; under it Module, Path, Advance (KeyProc, Context, Next, Reserved) and,
// when the module has version text fields, File Information with one row per field.
class TModuleDetailsItemModel : public QAbstractItemModel {
  Q_OBJECT

public:
  explicit TModuleDetailsItemModel(QObject* AParent = nullptr) : QAbstractItemModel(AParent) {}

  void SetModuleDetails(std::vector<repository::TModuleDetail> AModuleDetails);

  QModelIndex index(int ARow, int AColumn, const QModelIndex& AParent = {}) const override;
  QModelIndex parent(const QModelIndex& AChild) const override;
  int rowCount(const QModelIndex& AParent = {}) const override;
  int columnCount(const QModelIndex& AParent = {}) const override { return 2; }
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

  // The texts of a cell, by the node's path of row indexes from the root (1 to 3 of them), column 0 or 1.
  std::string CellText(const std::vector<int>& APath, int AColumn) const;
  // Whether a module row has the "File Information" row.
  bool HasFileInformation(int AModule) const;

private:
  std::vector<int> PathOf(const QModelIndex& AIndex) const;

  std::vector<repository::TModuleDetail> FModuleDetails;
};

class TfrmSearchRegisteredShortcuts final : public TBaseFrame {
  Q_OBJECT

public:
  TfrmSearchRegisteredShortcuts(QWidget* AOwner, factory::IRepositoryFactoryPtr ARepositoryFactory);
  ~TfrmSearchRegisteredShortcuts() override;

  std::string ClassName() const override { return "TfrmSearchRegisteredShortcuts"; }

  // Looks up the bindings of the hot-key edit's value and shows them.
  void FindShortCutInformation();
  TModuleDetailsItemModel& ItemModel() { return *FItemModel; }

  // ActionListChange: the format of the chosen entry, or none.
  void ActionListChange();
  // actExportUpdate: enabled exactly when a format is chosen.
  void actExportUpdate();
  // actExportExecute: the matrix export through the chosen format.
  void actExportExecute();

  static constexpr std::array<int, 2> kDesignColumnWidths{113, 287};

  QWidget* pnlTop;
  QGroupBox* grpAdvanceFiltering;
  QLabel* lblHotkey;
  THotKeyEdit* hkAdvance;
  QGroupBox* grpExport;
  QComboBox* cbbExports;
  QPushButton* btnExport;
  QAction* actExport;
  QTreeView* vtShortCutModuleDetails;
  QProgressBar* pbProgressBar;

protected:
  void ReadRegistrySettings(repository::IRegistryRepository& ARegistryRepository) override;
  void WriteRegistrySettings(repository::IRegistryRepository& ARegistryRepository) override;
  void showEvent(QShowEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void FrameResize();
  void FillExportFormats();

  TModuleDetailsItemModel* FItemModel;
  std::unique_ptr<exports::TExportFormatChoice> FFormatChoice;
  std::array<int, 2> FColumnWidths = kDesignColumnWidths;
  bool FShown = false;
};

}  // namespace quarn::shortcut::frame
