/*
 * Holds at most one export format object at a time, made through the repository factory when its
 * entry is chosen.
 */
#include "view/ExportFormatChoice.h"

namespace quarn::shortcut::view {

ExportFormatChoice::ExportFormatChoice(factory::IRepositoryFactoryPtr repositoryFactory,
                                       std::vector<exports::TShortcutExportClass> classes)
    : repositoryFactory_(std::move(repositoryFactory)), classes_(std::move(classes)) {}

std::vector<std::string> ExportFormatChoice::Names() const {
  std::vector<std::string> names;
  names.reserve(classes_.size());
  // An entry without a name function still adds an empty string, so positions here match the
  // indexes ActionListChange takes.
  for (const exports::TShortcutExportClass& c : classes_)
    names.push_back(c.ExportName ? c.ExportName() : std::string());
  return names;
}

void ExportFormatChoice::ActionListChange(int index) {
  currentShortcutExport_.reset();
  chosenIndex_ = -1;
  if (index < 0 || index >= Count()) return;
  chosenIndex_ = index;
  const exports::TShortcutExportClass& chosen = classes_[static_cast<std::size_t>(index)];
  // An entry without a Create function stays chosen by index while the export remains disabled.
  if (chosen.Create) currentShortcutExport_ = chosen.Create(repositoryFactory_);
}

}  // namespace quarn::shortcut::view
