#include "element/MMX11.h"

namespace quarn::shortcut::element {

void TMMX111Element::GetShortCuts(const std::string& APath) {
  TMMX11Element::GetShortCuts(APath);
  AddAction(APath, "Reverse Lines", "MMXReverseLinesAction", "MMX -> Text Tools -> Reverse Lines");
}

void RegisterMMX11Elements(core::IShortCutRepository& ARepository) {
  ARepository.Add(core::ShortCutListClassOf<TMMX11Element>());
  ARepository.Add(core::ShortCutListClassOf<TMMX111Element>());
}

}  // namespace quarn::shortcut::element
