#pragma once
// Registration of the editor keymap elements with the element registry.
#include "core/ShortCutRepository.h"

namespace quarn::shortcut::element {

// Adds Brief, Classic, Default, Epsilon, Visual Basic and Visual Studio, in this order.
void RegisterEditorKeymapElements(core::IShortCutRepository& ARepository);

}  // namespace quarn::shortcut::element
