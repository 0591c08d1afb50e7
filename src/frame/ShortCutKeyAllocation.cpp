#include "frame/ShortCutKeyAllocation.h"

#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace quarn::shortcut::frame {

namespace {

QWidget* FillWith(QWidget* ASheet, QWidget* AView) {
  auto* layout = new QVBoxLayout(ASheet);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(AView);
  AView->show();
  return AView;
}

}  // namespace

TfrmShortCutKeyAllocation::TfrmShortCutKeyAllocation(QWidget* AOwner, factory::IRepositoryFactoryPtr ARepositoryFactory,
                                                     core::IShortCutRepositoryPtr AShortCutRepository)
    : TBaseFrame(AOwner, ARepositoryFactory) {
  resize(kDesignWidth, kDesignHeight);
  pgc1 = new QTabWidget(this);
  tsKnownShortcuts = new QWidget();
  tsSearchRegisteredShortcuts = new QWidget();
  pgc1->addTab(tsKnownShortcuts, QStringLiteral("&Known Shortcuts"));
  pgc1->addTab(tsSearchRegisteredShortcuts, QStringLiteral("&Search Registered Shortcuts"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pgc1);

  KnownShortcuts = new TfrmKnownShortcuts(tsKnownShortcuts, ARepositoryFactory, AShortCutRepository);
  FillWith(tsKnownShortcuts, KnownShortcuts);
  SearchRegisteredShortcuts = new TfrmSearchRegisteredShortcuts(tsSearchRegisteredShortcuts, ARepositoryFactory,
                                                                std::move(AShortCutRepository));
  FillWith(tsSearchRegisteredShortcuts, SearchRegisteredShortcuts);
  pgc1->setCurrentWidget(tsKnownShortcuts);
  LoadSettings();
}

// Its own size first; the two views, its children, store theirs as they go afterwards.
TfrmShortCutKeyAllocation::~TfrmShortCutKeyAllocation() { SaveSettings(); }

void TfrmShortCutKeyAllocation::ReadRegistrySettings(repository::IRegistryRepository& ARegistryRepository) {
  TBaseFrame::ReadRegistrySettings(ARegistryRepository);
  const int width = ARegistryRepository.ReadInteger("Width", 0);
  const int height = ARegistryRepository.ReadInteger("Height", 0);
  // A size of nothing is no size to keep.
  if (width <= 0 || height <= 0) return;
  FSizeStored = true;
  resize(width, height);
}

void TfrmShortCutKeyAllocation::WriteRegistrySettings(repository::IRegistryRepository& ARegistryRepository) {
  TBaseFrame::WriteRegistrySettings(ARegistryRepository);
  ARegistryRepository.WriteInteger("Width", width());
  ARegistryRepository.WriteInteger("Height", height());
}

// The views are shown before the frame that holds them, so the first one has scanned by now.
void TfrmShortCutKeyAllocation::showEvent(QShowEvent* AEvent) {
  TBaseFrame::showEvent(AEvent);
  if (FSizeStored || FFirstWindowFitted) return;
  FFirstWindowFitted = true;
  FitFirstWindow();
}

void TfrmShortCutKeyAllocation::FitFirstWindow() {
  QWidget* form = window();
  const QSize around = form->size() - size();  // what the window adds around the frame
  QSize wanted = sizeHint().expandedTo(size()) + around;
  if (const QScreen* screen = form->screen()) {
    // Room for the title bar and the window's border.
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, form);
    const QRect available = screen->availableGeometry();
    wanted = wanted.boundedTo(available.size() - QSize(2 * 4, title + 2 * 4));
  }
  const QPoint centre = form->geometry().center();
  form->resize(wanted);
  // A window placed over its owner stays centred there; one not placed yet is centred when it is shown.
  if (form->testAttribute(Qt::WA_Moved)) form->move(centre - QPoint(wanted.width() / 2, wanted.height() / 2));
}

}  // namespace quarn::shortcut::frame
