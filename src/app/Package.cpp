#include "app/Package.h"

#include "core/ShortCutRepository.h"
#include "element/DelphiMenu.h"
#include "element/EditorKeymapRegistration.h"
#include "element/OSRegisteredHotKeys.h"

namespace quarn::shortcut::package {

void Startup() {
  // The element units, in package order; each adds its class(es) to the element registry.
  core::IShortCutRepository& elements = *core::GetShortCutRepository();
  element::RegisterEditorKeymapElements(elements);  // Brief, Classic, Default, Epsilon, Visual Basic, Visual Studio
  element::RegisterDelphiMenuElement(elements);
  element::RegisterOSRegisteredHotKeysElement(elements);
}

void Shutdown() { core::ReleaseShortCutRepository(); }

}  // namespace quarn::shortcut::package
