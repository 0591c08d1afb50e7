#pragma once
// The format choice of the export view: the registry's entries in order, the format object of the chosen
// entry, and whether the export action is enabled. Widget-free: the Qt view shows it in its combo box.
#include <string>
#include <vector>

#include "exports/ShortcutExport.h"
#include "factory/IRepository.h"

namespace quarn::shortcut::view {

class ExportFormatChoice {
public:
  ExportFormatChoice(factory::IRepositoryFactoryPtr repositoryFactory,
                     std::vector<exports::TShortcutExportClass> classes);

  // The display names of the entries, in registry order.
  std::vector<std::string> Names() const;
  int Count() const { return static_cast<int>(classes_.size()); }

  // ActionListChange: releases the current format, then makes a new one for entry `index`; -1 (or any index
  // outside the list) chooses nothing.
  void ActionListChange(int index);
  // actExportUpdate: the export action is enabled exactly when a format is chosen.
  bool ExportEnabled() const { return currentShortcutExport_ != nullptr; }
  int ChosenIndex() const { return chosenIndex_; }
  const exports::IShortcutExportPtr& CurrentShortcutExport() const { return currentShortcutExport_; }

private:
  factory::IRepositoryFactoryPtr repositoryFactory_;
  std::vector<exports::TShortcutExportClass> classes_;
  exports::IShortcutExportPtr currentShortcutExport_;
  int chosenIndex_ = -1;
};

}  // namespace quarn::shortcut::view
