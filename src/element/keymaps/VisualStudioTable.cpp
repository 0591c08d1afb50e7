/*
 * Holds the Visual Studio editor keymap as constant rows and hands them out through one accessor,
 * without allocation or start-up work. Its two-key rows begin with Ctrl+K or Ctrl+Q, which have no
 * one-key rows of their own. The second key carries its own modifiers: Ctrl+Q then "[" and Ctrl+Q
 * then "Ctrl+[" are separate rows with the same details, so comparing keys without modifiers would
 * merge them. The rows are not sorted by key text (Alt+PgUp comes before Alt+PgDn), so a search
 * has to scan them. Every row has details and an empty description.
 */
#include "element/keymaps/KeymapTables.h"

#include <array>

namespace quarn::shortcut::element::keymaps {

namespace {

// The Visual Studio keymap, 54 rows: primary, second key, details, description.
// \u00A0 is a no-break space that belongs to the text as the IDE documents it.
constexpr std::array<TKeymapRow, 54> kVisualStudioRows{{
    {"Alt+[", "", "Finds the matching delimiter (forward)", ""},
    {"Alt+]", "", "Finds the matching delimiter (backward)", ""},
    {"Alt+BkSp", "", "Edit|Undo", ""},
    {"Alt+F12", "", "Browse symbol at cursor (Delphi)", ""},
    {"Alt+PgUp", "", "Goes to the next tab", ""},
    {"Alt+PgDn", "", "Goes to the previous tab", ""},
    {"Shift+Alt+BkSp", "", "Edit|Redo", ""},
    {"Shift+Alt+Down", "",
     "Moves the cursor down one line and selects the column from the left of the starting cursor position", ""},
    {"Shift+Alt+End", "", "Selects the column from the cursor position to the end of the current line", ""},
    {"Shift+Alt+Home", "", "Selects the column from the cursor position to the start of the current line", ""},
    {"Shift+Alt+Left", "", "Selects the column to the left of the cursor", ""},
    {"Shift+Alt+PgUp", "",
     "Moves the cursor down one line and selects the column from the right of the starting cursor position", ""},
    {"Shift+Alt+PgDn", "",
     "Moves the cursor up one screen and selects the column from the left of the starting cursor position", ""},
    {"Shift+Alt+Right", "", "Selects the column to the right of the cursor", ""},
    {"Shift+Alt+Up", "",
     "Moves the cursor up one line and selects the column from the left of the starting cursor position", ""},
    {"Ctrl+Shift+Alt+End", "", "Selects the column from the cursor position to the end of the current file", ""},
    {"Ctrl+Shift+Alt+Home", "", "Selects the column from the cursor position to the start of the current file", ""},
    {"Ctrl+Shift+Alt+Left", "", "Selects the column to the left of the cursor", ""},
    {"Ctrl+Shift+Alt+PgUp", "", "Selects the column from the cursor position to the top of the screen", ""},
    {"Ctrl+Shift+Alt+PgDn", "", "Selects the column from the cursor position to the bottom of the screen", ""},
    {"Ctrl+Shift+Alt+Right", "", "Selects the column to the right of the cursor", ""},
    {"Ctrl+F4", "", "Closes the current page", ""},
    {"Ctrl+J", "", "Templates pop-up menu", ""},
    {"Ctrl+K", "C", "Adds or removes\u00A0//\u00A0to each line in the selected code block to comment the code.", ""},
    {"Ctrl+K", "E", "Converts the word under the cursor to lower case", ""},
    {"Ctrl+K", "F", "Converts the word under the cursor to upper case", ""},
    {"Ctrl+L", "", "Search|Search Again", ""},
    {"Ctrl+P", "", "Causes next character to be interpreted as an ASCII sequence", ""},
    {"Ctrl+Q", "[", "Finds the matching delimiter (forward)", ""},
    {"Ctrl+Q", "]", "Finds the matching delimiter (backward)", ""},
    {"Ctrl+Q", "Ctrl+[", "Finds the matching delimiter (forward)", ""},
    {"Ctrl+Q", "Ctrl+]", "Finds the matching delimiter (backward)", ""},
    {"Ctrl+Q", "Y", "Deletes to the end of a line", ""},
    {"Ctrl+Shift+C", "", "Invokes class completion for the class declaration in which the cursor is positioned", ""},
    {"Ctrl+Shift+End", "", "Selects from the cursor position to the end of the current file", ""},
    {"Ctrl+Shift+Home", "", "Selects from the cursor position to the start of the current file", ""},
    {"Ctrl+Shift+Left", "", "Selects the word to the left of the cursor", ""},
    {"Ctrl+Shift+PgUp", "", "Selects from the cursor position to the bottom of the screen", ""},
    {"Ctrl+Shift+PgDn", "", "Selects from the cursor position to the top of the screen", ""},
    {"Ctrl+Shift+Right", "", "Selects the word to the right of the cursor", ""},
    {"Ctrl+Shift+Tab", "", "Displays the previous window in the buffer list", ""},
    {"Ctrl+T", "", "Deletes the word to the left of the cursor", ""},
    {"Ctrl+Tab", "", "Displays the next window in the buffer list", ""},
    {"Ctrl+Y", "", "Deletes to the end of a line", ""},
    {"Shift+Down", "", "Moves the cursor down one line and selects from the right of the starting cursor position", ""},
    {"Shift+End", "", "Selects from the cursor position to the end of the current line", ""},
    {"Shift+Enter", "", "Inserts a new line character", ""},
    {"Shift+Home", "", "Selects from the cursor position to the start of the current line", ""},
    {"Shift+Left", "", "Selects the character to the left of the cursor", ""},
    {"Shift+PgUp", "", "Moves the cursor down one line and selects from the right of the starting cursor position", ""},
    {"Shift+PgDn", "", "Moves the cursor up one screen and selects from the left of the starting cursor position", ""},
    {"Shift+Right", "", "Selects the character to the right of the cursor", ""},
    {"Shift+Space", "", "Inserts a blank space", ""},
    {"Shift+Up", "", "Moves the cursor up one line and selects from the left of the starting cursor position", ""},
}};

}  // namespace

// The returned span refers to the one shared array and carries its length, 54, so callers need no
// end marker. Modifiers must be written as Ctrl, Shift, Alt, since ParseKeyNotation tries each
// prefix once in that order: "Ctrl+Shift+Alt+End" loses all three and leaves "End", 0x23, whereas
// "Alt+Shift+End" loses only "Alt+" and leaves "Shift+End", which is no key name, so
// NotationShortCut raises std::logic_error. When editing a row, mind the commas: adjacent string
// literals join, which the long details rely on, but a comma lost between two fields still
// compiles and moves the later texts one field forward.
std::span<const TKeymapRow> VisualStudioTable() { return kVisualStudioRows; }

}  // namespace quarn::shortcut::element::keymaps
