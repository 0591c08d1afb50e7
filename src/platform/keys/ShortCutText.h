#pragma once
// The component library's shortcut functions: composing a shortcut value, its display text and the parser
// that reads such a text back. Key names are English, like the library's own; every key of the virtual-key
// table that is examined has one, except VK_CONVERT (0x1C), which has no name on a US keyboard either, so
// that callers show its constant name instead.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace quarn::platform::keys {

// The menu-key texts of the three modifiers.
inline constexpr std::string_view kMenuKeyShift = "Shift+";
inline constexpr std::string_view kMenuKeyCtrl = "Ctrl+";
inline constexpr std::string_view kMenuKeyAlt = "Alt+";

inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

// 0 when Key is above 255; otherwise Key plus 0x2000 for ssShift, 0x4000 for ssCtrl, 0x8000 for ssAlt.
TShortCut ShortCut(std::uint16_t Key, TShiftState Shift);

// The name of a virtual key alone ("F12", "PgUp", "A", ";"); empty for a key without a name.
std::string_view KeyName(std::uint8_t Key);

// "Shift+", "Ctrl+", "Alt+" for the held modifiers, in that order, then the key's name; an empty text when
// the key has no name (0 included).
std::string ShortCutToText(TShortCut Value);
// The same text appended to Text, for callers that build a long text without a string per key.
void AppendShortCutText(std::string& Text, TShortCut Value);

// Strips modifier prefixes ("Shift+", "^" or "Ctrl+", "Alt+", without regard to case), then looks for the
// first key from 8 upward whose name equals the rest without regard to case; 0 when nothing is left or no
// key matches.
TShortCut TextToShortCut(std::string_view Text);

}  // namespace quarn::platform::keys
