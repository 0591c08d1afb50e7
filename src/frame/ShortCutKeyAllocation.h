#pragma once
// The tabbed frame of the Vindra window: the Known Shortcuts view and the Search Registered Shortcuts view.
#include <QTabWidget>

#include "core/ShortCutRepository.h"
#include "frame/Base.h"
#include "frame/KnownShortcuts.h"
#include "frame/SearchRegisteredShortcuts.h"

namespace quarn::shortcut::frame {

class TfrmShortCutKeyAllocation final : public TBaseFrame {
  Q_OBJECT

public:
  // AShortCutRepository: the process-wide element registry.
  TfrmShortCutKeyAllocation(QWidget* AOwner, factory::IRepositoryFactoryPtr ARepositoryFactory,
                            core::IShortCutRepositoryPtr AShortCutRepository);
  ~TfrmShortCutKeyAllocation() override;

  std::string ClassName() const override { return "TfrmShortCutKeyAllocation"; }

  // The size before the first showing without a stored size; that showing grows the window to the views' hints.
  static constexpr int kDesignWidth = 435;
  static constexpr int kDesignHeight = 323;

  QTabWidget* pgc1;
  QWidget* tsKnownShortcuts;
  QWidget* tsSearchRegisteredShortcuts;
  TfrmKnownShortcuts* KnownShortcuts;
  TfrmSearchRegisteredShortcuts* SearchRegisteredShortcuts;

protected:
  void ReadRegistrySettings(repository::IRegistryRepository& ARegistryRepository) override;
  void WriteRegistrySettings(repository::IRegistryRepository& ARegistryRepository) override;
  void showEvent(QShowEvent* AEvent) override;

private:
  // Grows the window to the size hint (which knows the element names once the first view has scanned), within
  // the screen, keeping its centre.
  void FitFirstWindow();

  bool FSizeStored = false;
  bool FFirstWindowFitted = false;
};

}  // namespace quarn::shortcut::frame
