#pragma once
// PLACEHOLDER, replaced by the system services branch: only what the hot-key element needs to link.
#include <string>

#include "platform/WinTypes.h"

namespace quarn::platform::keys {

// The display text of a shortcut: "Shift+", "Ctrl+", "Alt+" for the held modifiers, then the key's name;
// empty when the key has no name.
std::string ShortCutToText(TShortCut AShortCut);

}  // namespace quarn::platform::keys
