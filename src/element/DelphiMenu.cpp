#include "element/DelphiMenu.h"

#include "core/ShortCutItem.h"

namespace quarn::shortcut::element {

void TDelphiMenuElement::PopulateShortCuts() {
  const auto toolsApi = RepositoryFactory()->ToolsApiRepository();
  if (!toolsApi) return;
  const auto mainMenu = toolsApi->GetMainMenu();
  // Without the IDE's services there is no menu, and so nothing to report.
  if (!mainMenu || !mainMenu->Items) return;
  WalkMenuItem(*mainMenu->Items, std::string());
}

void TDelphiMenuElement::WalkMenuItem(const platform::ide::TMenuItem& AMenuItem, const std::string& AParentPath) {
  const std::string caption = platform::ide::StripHotkey(AMenuItem.Caption);
  // The root item has an empty caption, so a top-level menu's path is its own caption.
  const std::string path = AParentPath.empty() ? caption : AParentPath + " -> " + caption;
  if (AMenuItem.ShortCut != 0) Add(core::NewShortCut(caption, AMenuItem.ShortCut, 0, path));
  // Every item is walked whatever its state, so a key held by a hidden or disabled item is reported too.
  for (const auto& child : AMenuItem.Items) {
    if (child) WalkMenuItem(*child, path);
  }
}

void RegisterDelphiMenuElement(core::IShortCutRepository& ARepository) {
  ARepository.Add(core::ShortCutListClassOf<TDelphiMenuElement>());
}

}  // namespace quarn::shortcut::element
