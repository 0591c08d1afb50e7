/*
 * Supplies the Epsilon editor keymap as a read-only view over one compile-time array. A caller
 * takes the rows from EpsilonTable in table order and reads their key texts by the rules of
 * KeyNotation.cpp, where NotationShortCut turns such a text into a shortcut. The two-key rows
 * start with Ctrl+X or Esc, and neither of these is also listed as a one-key row, so a first key
 * never has a meaning of its own here. Several keys share one details text (context-sensitive Help
 * stands on five rows), so a row is told apart by its pair of keys, not by its text. Description
 * is empty throughout.
 */
#include "element/keymaps/KeymapTables.h"

#include <array>

namespace quarn::shortcut::element::keymaps {

namespace {

// The Epsilon keymap, 60 rows: primary, second key, details, description.
// \u00A0 is a no-break space that belongs to the text as the IDE documents it.
constexpr std::array<TKeymapRow, 60> kEpsilonRows{{
    {"Alt+$29", "", "Locates the next matching delimiter (cursor must be on \")\", \"}\" or \"]\")", ""},
    {"Alt+$3F", "", "Displays context-sensitive Help", ""},
    {"Alt+\\", "", "Deletes spaces and tabs around the cursor on the same line", ""},
    {"Alt+BkSp", "", "Deletes the word to the left of the current cursor position", ""},
    {"Alt+C", "",
     "Capitalizes the first letter of the character after the cursor and lowercases all other letters to the end of "
     "the word",
     ""},
    {"Alt+D", "", "Deletes to word to the right of the cursor", ""},
    {"Alt+Del", "",
     "Deletes all text in the block between the cursor and the previous matching delimiter (cursor must be on \")\", "
     "\"}\" or \"]\")",
     ""},
    {"Alt+L", "", "Converts the current word to lowercase", ""},
    {"Shift+Alt+/", "", "Displays context-sensitive Help", ""},
    {"Shift+Alt+O", "", "Locates the next matching delimiter (cursor must be on \")\", \"}\" or \"]\")", ""},
    {"Alt+T", "", "Transposes the two words on either side of the cursor", ""},
    {"Alt+Tab", "", "Indents to the current line to the text on the previous line", ""},
    {"Alt+U", "",
     "Converts a selected word to uppercase or converts from the cursor position to the end of the word to uppercase",
     ""},
    {"Alt+X", "", "Invokes the specified command or macro", ""},
    {"BkSp", "", "Deletes the character to the left of the current cursor position", ""},
    {"Ctrl+/", "", "Adds or removes\u00A0//\u00A0to each line in the selected code block to comment the code.", ""},
    {"Ctrl+$5F", "", "Displays context-sensitive Help", ""},
    {"Ctrl+Alt+B", "", "Locates the next matching delimiter (cursor must be on \")\", \"}\" or \"]\")", ""},
    {"Ctrl+Alt+F", "", "Locates the previous matching delimiter (cursor must be on \")\", \"}\" or \"]\")", ""},
    {"Ctrl+Alt+H", "", "Deletes the word to the left of the current cursor position", ""},
    {"Ctrl+Alt+K", "",
     "Deletes all text in the block between the cursor and the next matching delimiter (cursor must be on \")\", \"}\" "
     "or \"]\")",
     ""},
    {"Ctrl+D", "", "Deletes the currently selected character or character to the right of the cursor", ""},
    {"Ctrl+H", "", "Deletes the character to the left of the current cursor position", ""},
    {"Ctrl+K", "", "Cuts the contents of line and places it in the clipboard", ""},
    {"Ctrl+L", "", "Centers the active window", ""},
    {"Ctrl+M", "", "Inserts a carriage return", ""},
    {"Ctrl+O", "", "Inserts a new line after the cursor", ""},
    {"Ctrl+Q", "", "Interpret next character as an ASCII code", ""},
    {"Ctrl+R", "", "Incrementally searches backward through the current file", ""},
    {"Ctrl+S", "", "Incrementally searches for a string entered from the keyboard", ""},
    {"Ctrl+Shift+Ins", "", "Displays context-sensitive Help", ""},
    {"Ctrl+Shift+C", "", "Invokes class completion for the class declaration in which the cursor is positioned", ""},
    {"Ctrl+T", "", "Transposes the two characters on either side of the cursor", ""},
    {"Ctrl+,", "", "Browses the symbol at the cursor", ""},
    {"Ctrl+0", "", "Deletes the contents of the current window", ""},
    {"Ctrl+X", "Ctrl+E", "Invoke a command processor", ""},
    {"Ctrl+X", "Ctrl+T", "Transposes the two lines on either side of the cursor", ""},
    {"Ctrl+X", "Ctrl+X", "Exchanges the locations of the cursor position and a bookmark", ""},
    {"Ctrl+X", "I", "Inserts the contents of a file at the cursor", ""},
    {"Ctrl+X", "N", "Displays the next window in the buffer list", ""},
    {"Ctrl+X", "P", "Displays the previous window in the buffer list", ""},
    {"Esc", "$29", "Locates the next matching delimiter (cursor must be on \")\", \"}\" or \"]\")", ""},
    {"Esc", "$3F", "Displays context-sensitive Help", ""},
    {"Esc", "\\", "Deletes spaces and tabs around the cursor on the same line", ""},
    {"Esc", "BkSp", "Deletes the word to the left of the current cursor position", ""},
    {"Esc", "C",
     "Capitalizes the first letter of the character after the cursor and lowercases all other letters to the end of "
     "the word",
     ""},
    {"Esc", "Ctrl+B", "Locates the next matching delimiter (cursor must be on \")\", \"}\" or \"]\")", ""},
    {"Esc", "F", "Locates the previous matching delimiter (cursor must be on \")\", \"}\" or \"]\")", ""},
    {"Esc", "H", "Deletes the word to the left of the current cursor position", ""},
    {"Esc", "K",
     "Deletes all text in the block between the cursor and the next matching delimiter (cursor must be on \")\", \"}\" "
     "or \"]\")",
     ""},
    {"Esc", "D", "Deletes to word to the right of the cursor", ""},
    {"Esc", "Del",
     "Deletes all text in the block between the cursor and the previous matching delimiter (cursor must be on \")\", "
     "\"}\" or \"]\")",
     ""},
    {"Esc", "End", "Displays the next window in the buffer list", ""},
    {"Esc", "Home", "Displays the previous window in the buffer list", ""},
    {"Esc", "L", "Converts the current word to lowercase", ""},
    {"Esc", "T", "Transposes the two words on either side of the cursor", ""},
    {"Esc", "Tab", "Indents to the current line to the text on the previous line", ""},
    {"Esc", "U",
     "Converts a selected word to uppercase or converts from the cursor position to the end of the word to uppercase",
     ""},
    {"Esc", "X", "Invokes the specified command or macro", ""},
    {"F2", "", "Invokes the specified command or macro", ""},
}};

}  // namespace

// The array has static storage and its views point at string literals, so the span and its texts
// stay valid for the whole run and nobody frees them. The length comes from the array type: a 61st
// row does not compile until the 60 is raised, while too high a number compiles and leaves
// trailing rows of four empty texts, whose empty primary key NotationShortCut answers with 0
// instead of raising. Key texts are plain strings to the compiler and are checked when parsed:
// "Esc" with "Ctrl+B" gives 0x1B without modifiers, then 0x42 with ssCtrl, and "Alt+$29" gives
// 0x29 with ssAlt.
std::span<const TKeymapRow> EpsilonTable() { return kEpsilonRows; }

}  // namespace quarn::shortcut::element::keymaps
