#include "core/ShortCutRepository.h"

namespace quarn::shortcut::core {
std::vector<IShortCutListPtr> TShortCutRepository::GetShortCutElements() { return Collect(nullptr); }

std::vector<IShortCutListPtr> TShortCutRepository::GetShortCutElementsWithStates(std::vector<TElementState>& AStates) {
  AStates.clear();
  return Collect(&AStates);
}

std::vector<IShortCutListPtr> TShortCutRepository::Collect(std::vector<TElementState>* AStates) {
  std::vector<IShortCutListPtr> elements;
  // Several elements read the same files (an expert's settings, a module's version): once each per scan.
  const platform::ScanScope scan = FRepositoryFactory->OpenScan();
  for (const TShortCutListClass& elementClass : FShortCutListClassList) {
    std::shared_ptr<TShortCutList> element;
    try {
      element = elementClass.Create(FRepositoryFactory);
      if (AStates) AStates->push_back({elementClass.ClassName, element->GetName()});
      const bool usable = element->IsUseable();
      if (AStates) {
        AStates->back().usable = usable;
        if (!usable) AStates->back().reason = element->UnusableReason();
      }
      if (!usable) continue;
      element->RetrieveShortCuts();
    } catch (const std::exception& e) {
      // The collection ends here, as before; the error now also says which element it came from.
      std::throw_with_nested(ElementError(element ? element->GetName() : elementClass.ClassName, e.what()));
    }
    if (element->Count() != 0) elements.push_back(std::move(element));
  }
  return elements;
}

}  // namespace quarn::shortcut::core
