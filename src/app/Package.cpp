#include "app/Package.h"

#include "core/ShortCutRepository.h"
#include "element/Castalia2014.h"
#include "element/CnWizards.h"
#include "element/DDevExtensions2.h"
#include "element/DelphiMenu.h"
#include "element/DocumentInsight3.h"
#include "element/EditorKeymapRegistration.h"
#include "element/GExperts137.h"
#include "element/MMX10.h"
#include "element/MMX11.h"
#include "element/OSRegisteredHotKeys.h"
#include "element/ParnassusOUBookmarks.h"
#include "element/SmartInspect.h"
#include "element/XExPlusPack.h"
#include "exports/ShortcutExport.h"

namespace quarn::shortcut::package {

void Startup() {
  // The element units, in package order; each adds its class(es) to the element registry.
  core::IShortCutRepository& elements = *core::GetShortCutRepository();
  element::RegisterCastalia2014Element(elements);
  element::RegisterCnWizardsElement(elements);
  element::RegisterDDevExtensions2Element(elements);
  element::RegisterEditorKeymapElements(elements);  // Brief, Classic, Default, Epsilon, Visual Basic, Visual Studio
  element::RegisterDelphiMenuElement(elements);
  element::RegisterDocumentInsight3Element(elements);
  element::RegisterGExperts137Element(elements);
  element::RegisterMMX10Element(elements);
  element::RegisterMMX11Elements(elements);  // TMMX11Element, then TMMX111Element
  element::RegisterOSRegisteredHotKeysElement(elements);
  element::RegisterParnassusOUBookmarksElement(elements);
  element::RegisterSmartInspectElement(elements);
  element::RegisterXExPlusPackElement(elements);
  // Then the export units: CSV, then HTML.
  exports::RegisterExportFormats(*exports::GetShortcutExportRepository());
}

void Shutdown() {
  exports::ReleaseShortcutExportRepository();
  core::ReleaseShortCutRepository();
}

}  // namespace quarn::shortcut::package
