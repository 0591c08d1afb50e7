#pragma once
// One layer of the keyboard map as a drawing of key caps in 80 columns: two lines per row of keys, the caps'
// labels and under each a bar of the character of its state, coloured on a terminal.
#include <string>

#include "view/KeyboardLayout.h"
#include "view/KeyboardMap.h"

namespace quarn::app {

// The bar character of a state: '-' free, '#' one owner, '!' clash, 'X' OS hot key, '>' first key of two-key
// commands; a key the map does not examine gets a blank bar.
char KeyStateCharacter(shortcut::view::KeyState state);

// The drawing with its heading, counts and legend, each line ending in '\n'; with `colour` the labels and bars
// carry ANSI colours.
std::string KeyboardText(const shortcut::view::KeyboardMap& map, shortcut::view::KeyboardLayout layout,
                         std::size_t layer, bool colour);

}  // namespace quarn::app
