#pragma once
// The IDE's main menu as the component library holds it: a tree of items under an invisible root item.
#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace quarn::platform::ide {

struct TMenuItem {
  std::string Name;  // component name, e.g. "ToolsMenu"
  std::string Caption;  // may hold "&" accelerator markers; "-" is a separator
  TShortCut ShortCut = 0;
  std::string Action;  // name of the action the item is bound to, if any
  std::vector<std::shared_ptr<TMenuItem>> Items;

  bool IsLine() const { return Caption == "-"; }
  int Count() const { return static_cast<int>(Items.size()); }
};

using TMenuItemPtr = std::shared_ptr<TMenuItem>;

struct TMainMenu {
  TMenuItemPtr Items = std::make_shared<TMenuItem>();  // the root item; its caption is empty
};

using TMainMenuPtr = std::shared_ptr<TMainMenu>;

// The component library's StripHotkey: every single "&" goes, "&&" becomes "&".
std::string StripHotkey(const std::string& caption);

}  // namespace quarn::platform::ide
