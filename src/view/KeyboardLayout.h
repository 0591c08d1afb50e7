#pragma once
// The key caps of a full-size PC keyboard (main block, function row, navigation block, arrows, numeric pad),
// US ANSI or ISO, in key units: the drawing the keyboard map colours layer by layer. Each cap carries the
// virtual key it sends; a cap whose key the matrix does not examine (the modifiers, the lock keys, Windows
// and menu keys, the ISO extra key) is drawn all the same and shown as not examined.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quarn::shortcut::view {

enum class KeyboardLayout : std::uint8_t { Ansi, Iso };

// "ansi", "iso"; nullopt for any other name.
std::optional<KeyboardLayout> KeyboardLayoutFromName(std::string_view name);

struct KeyCap {
  double x = 0, y = 0;  // top left, in key units (1 = the width of a letter key)
  double width = 1, height = 1;
  std::string_view label;  // what the cap shows
  std::uint8_t virtualKey = 0;  // what it sends; the numeric pad's Enter sends the main Enter's key
};

// The caps of a layout, row by row from the top left.
std::span<const KeyCap> KeyCaps(KeyboardLayout layout);

// The extent of the drawing, in key units.
inline constexpr double kKeyboardWidth = 22.5;
inline constexpr double kKeyboardHeight = 6.5;

}  // namespace quarn::shortcut::view
