#include "core/ShortCutRepository.h"

namespace quarn::shortcut::core {
std::vector<IShortCutListPtr> TShortCutRepository::GetShortCutElements() { return Collect(nullptr); }

std::vector<IShortCutListPtr> TShortCutRepository::GetShortCutElementsWithStates(std::vector<ElementState>& states) {
  states.clear();
  return Collect(&states);
}

std::vector<IShortCutListPtr> TShortCutRepository::Collect(std::vector<ElementState>* states) {
  std::vector<IShortCutListPtr> elements;
  // Several elements read the same files (an expert's settings, a module's version): once each per scan.
  const platform::ScanScope scan = FRepositoryFactory->OpenScan();
  for (const TShortCutListClass& elementClass : FShortCutListClassList) {
    std::shared_ptr<TShortCutList> element;
    try {
      element = elementClass.Create(FRepositoryFactory);
      if (states) states->push_back({elementClass.ClassName, element->GetName()});
      const bool usable = element->IsUseable();
      if (states) {
        states->back().usable = usable;
        if (!usable) states->back().reason = element->UnusableReason();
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
