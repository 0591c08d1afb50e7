#include "frame/SearchRegisteredShortcuts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QShowEvent>
#include <QVBoxLayout>

#include <cstdio>
#include <exception>

#include "exports/MatrixExport.h"
#include "exports/ShortcutExport.h"

namespace quarn::shortcut::frame {

namespace {

constexpr const char* kLevel1Labels[] = {"Module", "Path", "Advance", "File Information"};
constexpr const char* kAdvanceLabels[] = {"KeyProc", "Context", "Next", "Reserved"};

// Pointers of the 32-bit IDE: eight upper-case hexadecimal digits.
std::string Pointer(std::uint32_t AValue) {
  char text[16];
  std::snprintf(text, sizeof text, "$%08X", AValue);
  return text;
}

// "$%0:.8x (%0:d)"
std::string HexAndDecimal(std::int32_t AValue) {
  char text[32];
  std::snprintf(text, sizeof text, "$%08X (%d)", static_cast<std::uint32_t>(AValue), AValue);
  return text;
}

// Index ids: 0 for a module row; module + 1 for its children; (module + 1) << 8 | (child + 1) for a child's
// children. A module row has at most four children.
quintptr Level1Id(int AModule) { return static_cast<quintptr>(AModule + 1); }
quintptr Level2Id(int AModule, int AChild) { return (static_cast<quintptr>(AModule + 1) << 8) | static_cast<quintptr>(AChild + 1); }

}  // namespace

void TModuleDetailsItemModel::SetModuleDetails(std::vector<repository::TModuleDetail> AModuleDetails) {
  beginResetModel();
  FModuleDetails = std::move(AModuleDetails);
  endResetModel();
}

bool TModuleDetailsItemModel::HasFileInformation(int AModule) const {
  const auto& info = FModuleDetails.at(static_cast<std::size_t>(AModule)).FileVersionInformation;
  return info && !info->HasErrored() && info->GetCount() > 0;
}

std::vector<int> TModuleDetailsItemModel::PathOf(const QModelIndex& AIndex) const {
  if (!AIndex.isValid()) return {};
  const quintptr id = AIndex.internalId();
  if (id == 0) return {AIndex.row()};
  if (id < 0x100) return {static_cast<int>(id) - 1, AIndex.row()};
  return {static_cast<int>(id >> 8) - 1, static_cast<int>(id & 0xFF) - 1, AIndex.row()};
}

QModelIndex TModuleDetailsItemModel::index(int ARow, int AColumn, const QModelIndex& AParent) const {
  if (ARow < 0 || AColumn < 0 || AColumn > 1 || ARow >= rowCount(AParent)) return {};
  const std::vector<int> path = PathOf(AParent);
  switch (path.size()) {
    case 0: return createIndex(ARow, AColumn, quintptr{0});
    case 1: return createIndex(ARow, AColumn, Level1Id(path[0]));
    case 2: return createIndex(ARow, AColumn, Level2Id(path[0], path[1]));
    default: return {};
  }
}

QModelIndex TModuleDetailsItemModel::parent(const QModelIndex& AChild) const {
  const std::vector<int> path = PathOf(AChild);
  if (path.size() == 2) return createIndex(path[0], 0, quintptr{0});
  if (path.size() == 3) return createIndex(path[1], 0, Level1Id(path[0]));
  return {};
}

int TModuleDetailsItemModel::rowCount(const QModelIndex& AParent) const {
  if (AParent.isValid() && AParent.column() != 0) return 0;
  const std::vector<int> path = PathOf(AParent);
  switch (path.size()) {
    case 0: return static_cast<int>(FModuleDetails.size());
    case 1: return HasFileInformation(path[0]) ? 4 : 3;
    case 2:
      if (path[1] == 2) return 4;
      if (path[1] == 3) {
        return static_cast<int>(FModuleDetails[static_cast<std::size_t>(path[0])].FileVersionInformation->GetCount());
      }
      return 0;
    default: return 0;
  }
}

std::string TModuleDetailsItemModel::CellText(const std::vector<int>& APath, int AColumn) const {
  if (APath.empty()) return {};
  const repository::TModuleDetail& detail = FModuleDetails.at(static_cast<std::size_t>(APath[0]));
  if (APath.size() == 1) return AColumn == 0 ? detail.GetDisplayText() : std::string();
  if (APath.size() == 2) {
    if (AColumn == 0) return kLevel1Labels[APath[1]];
    if (APath[1] == 0) return detail.Module;
    if (APath[1] == 1) return detail.Path;
    return {};
  }
  if (APath[1] == 2) {
    const auto& binding = detail.KeyBindingRec;
    if (AColumn == 0) return kAdvanceLabels[APath[2]];
    switch (APath[2]) {
      case 0:
        return Pointer(binding.KeyProc.Code) + " (Code: " + Pointer(binding.KeyProc.Code) +
               ", Data: " + Pointer(binding.KeyProc.Data) + ")";
      case 1: return Pointer(binding.Context);
      case 2: return HexAndDecimal(binding.Next);
      case 3: return HexAndDecimal(binding.Reserved);
      default: return {};
    }
  }
  const auto& info = detail.FileVersionInformation;
  return AColumn == 0 ? info->GetFieldName(APath[2]) : info->GetFieldValue(APath[2]);
}

QVariant TModuleDetailsItemModel::data(const QModelIndex& AIndex, int ARole) const {
  if (ARole != Qt::DisplayRole || !AIndex.isValid()) return {};
  return QString::fromStdString(CellText(PathOf(AIndex), AIndex.column()));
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
                                                             factory::IRepositoryFactoryPtr ARepositoryFactory)
    : TBaseFrame(AOwner, std::move(ARepositoryFactory)) {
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
  QHeaderView* header = vtShortCutModuleDetails->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Interactive);
  header->setSectionResizeMode(1, QHeaderView::Interactive);

  pbProgressBar = new QProgressBar(this);
  pbProgressBar->setFixedHeight(17);
  pbProgressBar->setVisible(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(pnlTop);
  layout->addWidget(vtShortCutModuleDetails, 1);
  layout->addWidget(pbProgressBar);

  connect(hkAdvance, &THotKeyEdit::HotKeyChanged, this, &TfrmSearchRegisteredShortcuts::FindShortCutInformation);
  connect(cbbExports, &QComboBox::currentIndexChanged, this, &TfrmSearchRegisteredShortcuts::ActionListChange);
  connect(actExport, &QAction::triggered, this, &TfrmSearchRegisteredShortcuts::actExportExecute);
  connect(actExport, &QAction::changed, this, [this] { btnExport->setEnabled(actExport->isEnabled()); });
  connect(btnExport, &QPushButton::clicked, actExport, &QAction::trigger);

  actExportUpdate();
  for (int c = 0; c < 2; ++c) header->resizeSection(c, FColumnWidths[static_cast<std::size_t>(c)]);
  LoadSettings();
}

TfrmSearchRegisteredShortcuts::~TfrmSearchRegisteredShortcuts() {
  SaveSettings();
  vtShortCutModuleDetails->setModel(nullptr);
}

void TfrmSearchRegisteredShortcuts::ReadRegistrySettings(repository::IRegistryRepository& ARegistryRepository) {
  TBaseFrame::ReadRegistrySettings(ARegistryRepository);
  for (int c = 0; c < 2; ++c) {
    int& width = FColumnWidths[static_cast<std::size_t>(c)];
    width = ARegistryRepository.ReadInteger("Column" + std::to_string(c), width);
    vtShortCutModuleDetails->header()->resizeSection(c, width);
  }
}

void TfrmSearchRegisteredShortcuts::WriteRegistrySettings(repository::IRegistryRepository& ARegistryRepository) {
  TBaseFrame::WriteRegistrySettings(ARegistryRepository);
  for (int c = 0; c < 2; ++c) {
    FColumnWidths[static_cast<std::size_t>(c)] = vtShortCutModuleDetails->header()->sectionSize(c);
    ARegistryRepository.WriteInteger("Column" + std::to_string(c), FColumnWidths[static_cast<std::size_t>(c)]);
  }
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
  FFormatChoice = std::make_unique<exports::TExportFormatChoice>(
      FRepositoryFactory, exports::GetShortcutExportRepository()->ExportsList());
  for (const std::string& name : FFormatChoice->Names()) cbbExports->addItem(QString::fromStdString(name));
  cbbExports->setCurrentIndex(-1);  // nothing chosen: the export waits for the user's choice
}

void TfrmSearchRegisteredShortcuts::FindShortCutInformation() {
  std::vector<repository::TModuleDetail> details;
  if (FRepositoryFactory) {
    if (auto toolsApi = FRepositoryFactory->ToolsApiRepository()) details = toolsApi->GetKeyboardBindingsDetails(hkAdvance->HotKey());
  }
  FItemModel->SetModuleDetails(std::move(details));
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
    run.Execute(FFormatChoice->CurrentShortcutExport().get(), options);
  } catch (const std::exception& e) {
    pbProgressBar->setVisible(false);
    ShowError(this, e.what());
  }
}

}  // namespace quarn::shortcut::frame
