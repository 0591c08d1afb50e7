#include "core/ShortCutRepository.h"

namespace quarn::shortcut::core {
std::vector<IShortCutListPtr> TShortCutRepository::GetShortCutElements() {
  std::vector<IShortCutListPtr> elements;
  for (const TShortCutListClass& elementClass : FShortCutListClassList) {
    std::shared_ptr<TShortCutList> element = elementClass.Create(FRepositoryFactory);
    if (!element->IsUseable()) continue;
    element->RetrieveShortCuts();
    if (element->Count() != 0) elements.push_back(std::move(element));
  }
  return elements;
}

}  // namespace quarn::shortcut::core
