#include "element/keymaps/KeymapTables.h"

#include <array>

namespace quarn::shortcut::element::keymaps {

namespace {

// The Classic keymap, 75 rows: primary, second key, details, description.
// \u00A0 is a no-break space that belongs to the text as the IDE documents it.
constexpr std::array<TKeymapRow, 75> kRows{{
    {"Alt+[", "", "Finds the matching delimiter (forward)", ""},
    {"Alt+]", "", "Finds the matching delimiter (backward)", ""},
    {"Alt+PgUp", "", "Goes to the next tab", ""},
    {"Alt+PgDn", "", "Goes to the previous tab", ""},
    {"Shift+Alt+Down", "", "Moves the cursor down one line and selects the column from the left of the starting cursor position", ""},
    {"Shift+Alt+End", "", "Selects the column from the cursor position to the end of the current line", ""},
    {"Shift+Alt+Home", "", "Selects the column from the cursor position to the start of the current line", ""},
    {"Shift+Alt+Left", "", "Selects the column to the left of the cursor", ""},
    {"Shift+Alt+PgUp", "", "Moves the cursor down one line and selects the column from the right of the starting cursor position", ""},
    {"Shift+Alt+PgDn", "", "Moves the cursor up one screen and selects the column from the left of the starting cursor position", ""},
    {"Shift+Alt+Right", "", "Selects the column to the right of the cursor", ""},
    {"Shift+Alt+Up", "", "Moves the cursor up one line and selects the column from the left of the starting cursor position", ""},
    {"Ctrl+/", "", "Adds or removes\u00A0//\u00A0to each line in the selected code block to comment the code.", ""},
    {"Ctrl+Shift+Alt+End", "", "Selects the column from the cursor position to the end of the current file", ""},
    {"Ctrl+Shift+Alt+Home", "", "Selects the column from the cursor position to the start of the current file", ""},
    {"Ctrl+Shift+Alt+Left", "", "Selects the column to the left of the cursor", ""},
    {"Ctrl+Shift+Alt+PgUp", "", "Selects the column from the cursor position to the top of the screen", ""},
    {"Ctrl+Shift+Alt+PgDn", "", "Selects the column from the cursor position to the bottom of the screen", ""},
    {"Ctrl+Shift+Alt+Right", "", "Selects the column to the right of the cursor", ""},
    {"Ctrl+BkSp", "", "Deletes the word to the left of the cursor (deletes characters to the next space)", ""},
    {"Ctrl+Del", "", "Deletes a currently selected block", ""},
    {"Ctrl+Down", "", "Scrolls down one line", ""},
    {"Ctrl+End", "", "Moves to the end of a file", ""},
    {"Ctrl+Enter", "", "Opens file at cursor", ""},
    {"Ctrl+Home", "", "Moves to the top of a file", ""},
    {"Ctrl+I", "", "Inserts a tab character", ""},
    {"Ctrl+J", "", "Templates pop-up menu", ""},
    {"Ctrl+E", "", "Lowercases the current word.", ""},
    {"Ctrl+F", "", "Uppercases the current word.", ""},
    {"Ctrl+Left", "", "Moves one word left", ""},
    {"Ctrl+N", "", "Inserts a new line", ""},
    {"Ctrl+C", "", "Turns on column blocking", ""},
    {"Ctrl+K", "", "Turns off column blocking", ""},
    {"Ctrl+O", "", "Insert compiler options", ""},
    {"Ctrl+P", "", "Causes next character to be interpreted as an ASCII sequence", ""},
    {"Ctrl+PgUp", "", "Moves to the bottom of a screen", ""},
    {"Ctrl+PgDn", "", "Moves to the top of a screen", ""},
    {"Ctrl+Right", "", "Moves one word right", ""},
    {"Ctrl+Shift+C", "", "Invokes class completion for the class declaration in which the cursor is positioned", ""},
    {"Ctrl+Shift+K", "A", "Expands all blocks of code", ""},
    {"Ctrl+Shift+K", "E", "Collapses a block of code", ""},
    {"Ctrl+Shift+K", "O", "Toggles between enabling and disabling Code Folding", ""},
    {"Ctrl+Shift+K", "T", "Toggles the current block between collapsed and expanded", ""},
    {"Ctrl+Shift+K", "U", "Expands a block of code", ""},
    {"Ctrl+Shift+End", "", "Selects from the cursor position to the end of the current file", ""},
    {"Ctrl+Shift+G", "", "Inserts a new Globally Unique Identifier (GUID)", ""},
    {"Ctrl+Shift+Home", "", "Selects from the cursor position to the start of the current file", ""},
    {"Ctrl+Shift+I", "", "Indents block", ""},
    {"Ctrl+Shift+Left", "", "Selects the word to the left of the cursor", ""},
    {"Ctrl+Shift+PgUp", "", "Selects from the cursor position to the bottom of the screen", ""},
    {"Ctrl+Shift+PgDn", "", "Selects from the cursor position to the top of the screen", ""},
    {"Ctrl+Shift+Right", "", "Selects the word to the right of the cursor", ""},
    {"Ctrl+Shift+Space", "", "Code Parameters pop-up window", ""},
    {"Ctrl+Shift+Tab", "", "Moves to the previous code page (or file)", ""},
    {"Ctrl+Shift+Tab", "", "Moves to the previous page", ""},
    {"Ctrl+Shift+U", "", "Outdents block", ""},
    {"Ctrl+Shift+Y", "", "Deletes to the end of a line", ""},
    {"Ctrl+Space", "", "Code Completion pop-up window", ""},
    {"Ctrl+T", "", "Deletes a word to the right (deletes characters to the next space)", ""},
    {"Ctrl+Tab", "", "Moves to the next code page (or file)", ""},
    {"Ctrl+Up", "", "Scrolls up one line", ""},
    {"Ctrl+Y", "", "Deletes a line", ""},
    {"F1", "", "Displays Help for the selected fully qualified namespace", ""},
    {"Shift+BkSp", "", "Deletes the character to the left of the cursor", ""},
    {"Shift+Down", "", "Moves the cursor down one line and selects from the right of the starting cursor position", ""},
    {"Shift+End", "", "Selects from the cursor position to the end of the current line", ""},
    {"Shift+Enter", "", "Inserts a new line with a carriage return", ""},
    {"Shift+Home", "", "Selects from the cursor position to the start of the current line", ""},
    {"Shift+Left", "", "Selects the character to the left of the cursor", ""},
    {"Shift+PgUp", "", "Moves the cursor down one line and selects from the right of the starting cursor position", ""},
    {"Shift+PgDn", "", "Moves the cursor up one screen and selects from the left of the starting cursor position", ""},
    {"Shift+Right", "", "Selects the character to the right of the cursor", ""},
    {"Shift+Space", "", "Inserts a blank space", ""},
    {"Shift+Tab", "", "Moves the cursor to the left one tab position", ""},
    {"Shift+Up", "", "Moves the cursor up one line and selects from the left of the starting cursor position", ""},
}};

}  // namespace

std::span<const TKeymapRow> ClassicTable() { return kRows; }

}  // namespace quarn::shortcut::element::keymaps
