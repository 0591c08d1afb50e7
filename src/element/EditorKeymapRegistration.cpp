#include "element/EditorKeymapRegistration.h"

#include "element/DelphiEditorBrief.h"
#include "element/DelphiEditorClassic.h"
#include "element/DelphiEditorDefault.h"
#include "element/DelphiEditorEpsilon.h"
#include "element/DelphiEditorVisualBasic.h"
#include "element/DelphiEditorVisualStudio.h"

namespace quarn::shortcut::element {

void RegisterEditorKeymapElements(core::IShortCutRepository& ARepository) {
  ARepository.Add(core::ShortCutListClassOf<TDelphiEditorBriefElement>());
  ARepository.Add(core::ShortCutListClassOf<TDelphiEditorClassicElement>());
  ARepository.Add(core::ShortCutListClassOf<TDelphiEditorDefaultElement>());
  ARepository.Add(core::ShortCutListClassOf<TDelphiEditorEpsilonElement>());
  ARepository.Add(core::ShortCutListClassOf<TDelphiEditorVisualBasicElement>());
  ARepository.Add(core::ShortCutListClassOf<TDelphiEditorVisualStudioElement>());
}

}  // namespace quarn::shortcut::element
