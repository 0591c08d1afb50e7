#include "frame/SearchRegisteredShortcuts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

#include "exports/ExportFile.h"
#include "exports/MatrixExport.h"
#include "exports/ShortcutExport.h"
#include "platform/keys/ShortCutText.h"
#include "view/KeyOwners.h"
#include "view/KnownShortcutsModel.h"

namespace quarn::shortcut::frame {

void TModuleDetailsItemModel::SetModuleDetails(const std::vector<repository::TModuleDetail>& AModuleDetails) {
  beginResetModel();
  FTree = view::ModuleDetailsTree(AModuleDetails);
  endResetModel();
}

const view::ModuleDetailsNode* TModuleDetailsItemModel::NodeOf(const QModelIndex& AIndex) {
  return AIndex.isValid() ? static_cast<const view::ModuleDetailsNode*>(AIndex.constInternalPointer()) : nullptr;
}

QModelIndex TModuleDetailsItemModel::index(int ARow, int AColumn, const QModelIndex& AParent) const {
  if (ARow < 0 || AColumn < 0 || AColumn > 1 || ARow >= rowCount(AParent)) return {};
  const view::ModuleDetailsNode* parent = NodeOf(AParent);
  const auto& siblings = parent ? parent->children : FTree.Bindings();
  return createIndex(ARow, AColumn, &siblings[static_cast<std::size_t>(ARow)]);
}

QModelIndex TModuleDetailsItemModel::parent(const QModelIndex& AChild) const {
  const view::ModuleDetailsNode* node = NodeOf(AChild);
  if (!node || !node->parent) return {};
  return createIndex(node->parent->index, 0, node->parent);
}

int TModuleDetailsItemModel::rowCount(const QModelIndex& AParent) const {
  if (AParent.isValid() && AParent.column() != 0) return 0;
  const view::ModuleDetailsNode* parent = NodeOf(AParent);
  return static_cast<int>(parent ? parent->children.size() : FTree.Bindings().size());
}

QVariant TModuleDetailsItemModel::data(const QModelIndex& AIndex, int ARole) const {
  const view::ModuleDetailsNode* node = NodeOf(AIndex);
  if (ARole != Qt::DisplayRole || !node) return {};
  return QString::fromStdString(AIndex.column() == 0 ? node->attribute : node->value);
}

QVariant TModuleDetailsItemModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const {
  if (AOrientation != Qt::Horizontal || ARole != Qt::DisplayRole) return {};
  if (ASection == 0) return QStringLiteral("Attribute");
  if (ASection == 1) return QStringLiteral("Value");
  return {};
}

Qt::ItemFlags TModuleDetailsItemModel::flags(const QModelIndex& AIndex) const {
  return AIndex.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

TfrmSearchRegisteredShortcuts::TfrmSearchRegisteredShortcuts(QWidget* AOwner,
                                                             factory::IRepositoryFactoryPtr ARepositoryFactory,
                                                             core::IShortCutRepositoryPtr AShortCutRepository)
    : TBaseFrame(AOwner, std::move(ARepositoryFactory)), FShortCutRepository(std::move(AShortCutRepository)) {
  resize(404, height());
  pnlTop = new QWidget(this);
  pnlTop->setFixedHeight(57);
  pnlTop->installEventFilter(this);

  grpAdvanceFiltering = new QGroupBox(QStringLiteral(" Advance Filtering "), pnlTop);
  lblHotkey = new QLabel(QStringLiteral("&Hotkey :"), grpAdvanceFiltering);
  hkAdvance = new THotKeyEdit(grpAdvanceFiltering);
  lblHotkey->setBuddy(hkAdvance);
  auto* filterLayout = new QHBoxLayout(grpAdvanceFiltering);
  filterLayout->addWidget(lblHotkey);
  filterLayout->addWidget(hkAdvance, 1);

  grpExport = new QGroupBox(QStringLiteral(" Export Known Hotkeys "), pnlTop);
  cbbExports = new QComboBox(grpExport);
  cbbExports->setEditable(false);
  actExport = new QAction(QStringLiteral("&Export"), this);
  btnExport = new QPushButton(actExport->text(), grpExport);
  auto* exportLayout = new QHBoxLayout(grpExport);
  exportLayout->addWidget(cbbExports, 1);
  exportLayout->addWidget(btnExport);

  lblKeyOwners = new QLabel(this);
  lblKeyOwners->setWordWrap(true);
  lblKeyOwners->setTextFormat(Qt::PlainText);
  lblKeyOwners->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblKeyOwners->setContentsMargins(4, 2, 4, 2);
  lblKeyOwners->setVisible(false);

  vtShortCutModuleDetails = new QTreeView(this);
  FItemModel = new TModuleDetailsItemModel(this);
  vtShortCutModuleDetails->setModel(FItemModel);
  vtShortCutModuleDetails->setSelectionBehavior(QAbstractItemView::SelectRows);
  vtShortCutModuleDetails->setEditTriggers(QAbstractItemView::NoEditTriggers);
  vtShortCutModuleDetails->setAllColumnsShowFocus(true);
  vtShortCutModuleDetails->setUniformRowHeights(true);
  QPalette palette = vtShortCutModuleDetails->palette();
  palette.setColor(QPalette::Inactive, QPalette::Highlight, QColor(0x80, 0x80, 0x80));  // unfocused selection
  vtShortCutModuleDetails->setPalette(palette);
  // The labels whole, however deep a row is opened, and the values in the rest of the width.
  QHeaderView* header = vtShortCutModuleDetails->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  header->setSectionResizeMode(1, QHeaderView::Stretch);

  pbProgressBar = new QProgressBar(this);
  pbProgressBar->setFixedHeight(17);
  pbProgressBar->setVisible(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(pnlTop);
  layout->addWidget(lblKeyOwners);
  layout->addWidget(vtShortCutModuleDetails, 1);
  layout->addWidget(pbProgressBar);

  connect(hkAdvance, &THotKeyEdit::HotKeyChanged, this, &TfrmSearchRegisteredShortcuts::FindShortCutInformation);
  connect(cbbExports, &QComboBox::currentIndexChanged, this, &TfrmSearchRegisteredShortcuts::ActionListChange);
  connect(actExport, &QAction::triggered, this, &TfrmSearchRegisteredShortcuts::actExportExecute);
  connect(actExport, &QAction::changed, this, [this] { btnExport->setEnabled(actExport->isEnabled()); });
  connect(btnExport, &QPushButton::clicked, actExport, &QAction::trigger);

  actExportUpdate();
  LoadSettings();
}

TfrmSearchRegisteredShortcuts::~TfrmSearchRegisteredShortcuts() {
  SaveSettings();
  vtShortCutModuleDetails->setModel(nullptr);
}

QSize TfrmSearchRegisteredShortcuts::sizeHint() const {
  const QSize laidOut = TBaseFrame::sizeHint();
  const int halves = 2 * std::max(grpAdvanceFiltering->sizeHint().width(), grpExport->sizeHint().width());
  return {std::max(laidOut.width(), halves), laidOut.height()};
}

void TfrmSearchRegisteredShortcuts::showEvent(QShowEvent* AEvent) {
  TBaseFrame::showEvent(AEvent);
  FillExportFormats();
}

bool TfrmSearchRegisteredShortcuts::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == pnlTop && AEvent->type() == QEvent::Resize) FrameResize();
  return TBaseFrame::eventFilter(AWatched, AEvent);
}

void TfrmSearchRegisteredShortcuts::FrameResize() {
  const int width = pnlTop->width();
  const int left = width / 2;
  grpAdvanceFiltering->setGeometry(0, 0, left, pnlTop->height());
  grpExport->setGeometry(left, 0, width - left, pnlTop->height());
}

void TfrmSearchRegisteredShortcuts::FillExportFormats() {
  if (cbbExports->count() != 0) return;
  const QSignalBlocker blocker(cbbExports);
  FFormatChoice = std::make_unique<view::ExportFormatChoice>(FRepositoryFactory,
                                                             exports::GetShortcutExportRepository()->ExportsList());
  for (const std::string& name : FFormatChoice->Names()) cbbExports->addItem(QString::fromStdString(name));
  cbbExports->setCurrentIndex(-1);  // nothing chosen: the export waits for the user's choice
}

void TfrmSearchRegisteredShortcuts::FindShortCutInformation() {
  std::vector<repository::TModuleDetail> details;
  if (FRepositoryFactory) {
    if (auto toolsApi = FRepositoryFactory->ToolsApiRepository())
      details = toolsApi->GetKeyboardBindingsDetails(hkAdvance->HotKey());
  }
  FItemModel->SetModuleDetails(details);
  ShowKeyOwners(hkAdvance->HotKey());
}

void TfrmSearchRegisteredShortcuts::ShowKeyOwners(platform::TShortCut AShortCut) {
  if (!FShortCutRepository || (AShortCut & 0xFF) == 0) {
    lblKeyOwners->clear();
    lblKeyOwners->setVisible(false);
    return;
  }
  if (!FClashes) {
    try {
      view::KnownShortcutsModel model(FShortCutRepository, platform::keys::ShortCutToText);
      model.RescanShortCutKeys();
      std::vector<core::IShortCutListPtr> elements;
      for (int g = 0; g < model.GroupCount(); ++g) elements.push_back(model.Group(g));
      FClashes.emplace(view::ClashSourcesOf(elements));
    } catch (const std::exception& e) {
      ShowError(this, e.what());
      return;
    }
  }
  const view::KeyOwners owners(*FClashes, AShortCut, 0);
  std::string text;
  for (const std::string& line : view::KeyOwnersLines(*FClashes, owners, platform::keys::ShortCutToText))
    text += (text.empty() ? "" : "\n") + line;
  lblKeyOwners->setText(QString::fromStdString(text));
  lblKeyOwners->setVisible(true);
}

void TfrmSearchRegisteredShortcuts::ActionListChange() {
  if (FFormatChoice) FFormatChoice->ActionListChange(cbbExports->currentIndex());
  actExportUpdate();
}

void TfrmSearchRegisteredShortcuts::actExportUpdate() {
  actExport->setEnabled(FFormatChoice && FFormatChoice->ExportEnabled());
  btnExport->setEnabled(actExport->isEnabled());
}

void TfrmSearchRegisteredShortcuts::actExportExecute() {
  if (!FFormatChoice || !FFormatChoice->CurrentShortcutExport() || !FRepositoryFactory) return;
  exports::TMatrixExportOptions options;
  options.WindowHandle = static_cast<platform::HWND>(effectiveWinId());
  options.Progress = [this](const exports::TExportProgress& progress) {
    pbProgressBar->setRange(progress.Minimum, progress.Maximum);
    pbProgressBar->setValue(progress.Position);
    pbProgressBar->setVisible(progress.Visible);
    // The run holds the event loop: paint the step now.
    if (progress.Visible) pbProgressBar->repaint();
  };
  try {
    exports::TMatrixExport run(FRepositoryFactory);
    const exports::TMatrixExportResult result = run.Execute(FFormatChoice->CurrentShortcutExport().get(), options);
    // A file that could not be created is said, as the command line says it: silence would read as success.
    if (result.Status == exports::TMatrixExportStatus::NotCreated) {
      const std::string& reason = exports::TExportFile::LastError();
      ShowError(this, result.FileName + ": cannot be created" + (reason.empty() ? "" : ": " + reason));
    }
  } catch (const std::exception& e) {
    pbProgressBar->setVisible(false);
    ShowError(this, e.what());
  }
}

}  // namespace quarn::shortcut::frame
