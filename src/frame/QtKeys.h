#pragma once
// Qt's key codes and modifiers turned into the Windows virtual-key codes that a TShortCut carries. Keys are
// named by their position on a US keyboard, as the Windows codes are: Shift+1 ("!") is the key 1.
#include <QKeyCombination>

#include <cstdint>

#include "platform/WinTypes.h"

namespace quarn::shortcut::frame {

// The virtual-key code of a Qt key, or 0 for a key that has none (media keys, modifiers). AKeypad selects the
// numeric keypad's codes for digits and operators.
std::uint8_t QtKeyToVirtualKey(int AQtKey, bool AKeypad);

// Shift, Ctrl and Alt of a Qt modifier set as TShortCut bits; Meta and the keypad flag are dropped.
platform::TShortCut QtModifiersToShortCut(Qt::KeyboardModifiers AModifiers);

// Whether a Qt key is a modifier key pressed on its own.
bool IsModifierKey(int AQtKey);

// The TShortCut of a pressed combination; 0 when the key has no virtual-key code.
platform::TShortCut QtKeyToShortCut(QKeyCombination ACombination);

}  // namespace quarn::shortcut::frame
