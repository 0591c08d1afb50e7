#include "element/EditorKeymapRegistration.h"

#include "element/DelphiEditorBrief.h"
#include "element/DelphiEditorClassic.h"
#include "element/DelphiEditorDefault.h"
#include "element/DelphiEditorEpsilon.h"
#include "element/DelphiEditorVisualBasic.h"
#include "element/DelphiEditorVisualStudio.h"

namespace quarn::shortcut::element {

void RegisterEditorKeymapElements(core::IShortCutRepository& ARepository) {
  ARepository.Add(core::ShortCutListClassOf<TDelphiEditorBriefElement>("TDelphiEditorBriefElement"));
  ARepository.Add(core::ShortCutListClassOf<TDelphiEditorClassicElement>("TDelphiEditorClassicElement"));
  ARepository.Add(core::ShortCutListClassOf<TDelphiEditorDefaultElement>("TDelphiEditorDefaultElement"));
  ARepository.Add(core::ShortCutListClassOf<TDelphiEditorEpsilonElement>("TDelphiEditorEpsilonElement"));
  ARepository.Add(core::ShortCutListClassOf<TDelphiEditorVisualBasicElement>("TDelphiEditorVisualBasicElement"));
  ARepository.Add(core::ShortCutListClassOf<TDelphiEditorVisualStudioElement>("TDelphiEditorVisualStudioElement"));
}

}  // namespace quarn::shortcut::element
