#include "frame/ShortCutKeyAllocation.h"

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
  const int width = ARegistryRepository.ReadInteger("Width", this->width());
  const int height = ARegistryRepository.ReadInteger("Height", this->height());
  resize(width, height);
}

void TfrmShortCutKeyAllocation::WriteRegistrySettings(repository::IRegistryRepository& ARegistryRepository) {
  TBaseFrame::WriteRegistrySettings(ARegistryRepository);
  ARegistryRepository.WriteInteger("Width", width());
  ARegistryRepository.WriteInteger("Height", height());
}

}  // namespace quarn::shortcut::frame
