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

#include <memory>
#include <string>
#include <vector>

#include "core/ShortCutRepository.h"
#include "frame/Base.h"
#include "frame/HotKeyEdit.h"
#include "repository/IToolsApi.h"
#include "view/ClashAnalysis.h"
#include "view/ExportFormatChoice.h"
#include "view/ModuleDetailsTree.h"

namespace quarn::shortcut::frame {

// The module tree of the view model, as a Qt item model: each index points at its node.
class TModuleDetailsItemModel : public QAbstractItemModel {
  Q_OBJECT

public:
  explicit TModuleDetailsItemModel(QObject* AParent = nullptr) : QAbstractItemModel(AParent) {}

  void SetModuleDetails(const std::vector<repository::TModuleDetail>& AModuleDetails);

  QModelIndex index(int ARow, int AColumn, const QModelIndex& AParent = {}) const override;
  QModelIndex parent(const QModelIndex& AChild) const override;
  int rowCount(const QModelIndex& AParent = {}) const override;
  int columnCount(const QModelIndex& AParent = {}) const override { return 2; }
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

private:
  static const view::ModuleDetailsNode* NodeOf(const QModelIndex& AIndex);

  view::ModuleDetailsTree FTree;
};

class TfrmSearchRegisteredShortcuts final : public TBaseFrame {
  Q_OBJECT

public:
  // With a shortcut repository the view also answers who else holds the combination: the known shortcuts, another
  // program's system-wide hot key and the clashes, from one scan made at the first lookup.
  TfrmSearchRegisteredShortcuts(QWidget* AOwner, factory::IRepositoryFactoryPtr ARepositoryFactory,
                                core::IShortCutRepositoryPtr AShortCutRepository = nullptr);
  ~TfrmSearchRegisteredShortcuts() override;

  std::string ClassName() const override { return "TfrmSearchRegisteredShortcuts"; }

  // Room for both groups of the top panel, each in its half, with their captions whole.
  QSize sizeHint() const override;

  // Looks up the bindings of the hot-key edit's value and shows them.
  void FindShortCutInformation();
  TModuleDetailsItemModel& ItemModel() { return *FItemModel; }

  // ActionListChange: the format of the chosen entry, or none.
  void ActionListChange();
  // actExportUpdate: enabled exactly when a format is chosen.
  void actExportUpdate();
  // actExportExecute: the matrix export through the chosen format.
  void actExportExecute();

  QWidget* pnlTop;
  QGroupBox* grpAdvanceFiltering;
  QLabel* lblHotkey;
  THotKeyEdit* hkAdvance;
  QGroupBox* grpExport;
  QComboBox* cbbExports;
  QPushButton* btnExport;
  QAction* actExport;
  QLabel* lblKeyOwners;  // the all-source answer; hidden while there is none
  QTreeView* vtShortCutModuleDetails;
  QProgressBar* pbProgressBar;

protected:
  void showEvent(QShowEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void FrameResize();
  void FillExportFormats();

  void ShowKeyOwners(platform::TShortCut AShortCut);

  TModuleDetailsItemModel* FItemModel;
  core::IShortCutRepositoryPtr FShortCutRepository;
  std::optional<view::ClashAnalysis> FClashes;
  std::unique_ptr<view::ExportFormatChoice> FFormatChoice;
};

}  // namespace quarn::shortcut::frame
