/*
 * Holds the twenty commands of Castalia 2014 as constant rows and hands them out as a span. A row
 * can name two stored values, one for the key and one for the switch that turns the feature on.
 * Sixteen rows name a key value, eight name a switch, and four of these name both. The four smart
 * key rows have a switch only, so their key is always the one in the table. Multi Paste is the one
 * row without a default key.
 */
#include <array>

#include "element/Castalia2014.h"

namespace quarn::shortcut::element {

namespace {

// Shared by the seven navigation rows, whose keys are all set on the same options page. Their
// stored names begin with "Navigation tools.Keyboard shortcuts:", and the part after the colon
// cannot be derived from the displayed text: "Used sections" is stored as "Unit sections". None of
// the seven names a switch value.
constexpr std::string_view kNavigationShortcuts =
    "Configuration: Options -> Editor -> Navigation tools -> Keyboard shortcuts";

// Details, description, default key, key value, switch value.
constexpr std::array<TCastaliaRow, 20> kCastalia2014Rows{{
    {"Multi Paste ShortCut", "Configuration: Options -> Clipboard\r\nActivate: Castalia -> MultiPaste", "",
     "Clipboard:Multipaste shortcut", ""},
    {"Template trigger", "Configuration: Options -> Code templates", "Space", "Code templates:Template trigger",
     "Code templates:Enable code templates"},
    {"Drop bookmark hotkey", "Configuration: Options -> Editor -> Bookmark Stack", "F2",
     "Editor.Bookmark Stack:Drop bookmark hotkey", ""},
    {"Pick up bookmark hotkey", "Configuration: Options -> Editor -> Bookmark Stack", "Esc",
     "Editor.Bookmark Stack:Pick up bookmark hotkey", ""},
    {"Swap bookmark hotkey", "Configuration: Options -> Editor -> Bookmark Stack", "Shift+Esc",
     "Editor.Bookmark Stack:Swap bookmark hotkey", ""},
    {"Selection expansion hotkey", "Configuration: Options -> Editor -> Selection", "Ctrl+W",
     "Editor.Selection:Selection expansion hotkey", "Editor.Selection:Enable selection expansion"},
    {"Sync prototypes hotkey", "Configuration: Options -> Editor -> Sync prototypes", "Ctrl+Shift+S",
     "Editor.Sync prototypes:Sync prototypes hotkey", "Editor.Sync prototypes:Enable sync prototypes"},
    {"(Find) Short Cut", "Configuration: Options -> Editor -> Text search", "Ctrl+Shift+F",
     "Editor.Text search:Shortcut", "Editor.Text search:Enable text search"},
    {"Enable smart surround",
     "If enabled, pressing the ( or [ keys with text selected in the code editor will surround that text with "
     "(..) or [..], respectively.",
     "Down", "", "Editor.Smart keys:Enable smart surround"},
    {"Enable smart Home key",
     "If enabled, pressing the Home key in the code editor will toggle the location of the cursor between the "
     "beginning of the line and the beginning of the text on the line (after whitespace).",
     "Home", "", "Editor.Smart keys:Enable smart Home key"},
    {"Enable smart Tab key",
     "If enabled, pressing the Tab key with text selected in the code editor will indent that text. Pressing "
     "Shift+Tab with text selected will \"unindent\" the text. The number of spaces to indent/unindent is "
     "determined by the code editor's \"Block Indent\" setting.",
     "Tab", "", "Editor.Smart keys:Enable smart Tab key"},
    {"Enable smart Slash key",
     "If enabled, pressing the / key with text selected in the code editor will comment out that text using "
     "//-style comments. If the text is already commented out, it will be uncommented.",
     "/", "", "Editor.Smart keys:Enable smart slash key"},
    // Named like its six siblings: a value without the item part could never hold this command's key.
    {"Used units", kNavigationShortcuts, "Ctrl+Alt+U", "Navigation tools.Keyboard shortcuts:Used units", ""},
    {"Used sections", kNavigationShortcuts, "Ctrl+Alt+S", "Navigation tools.Keyboard shortcuts:Unit sections", ""},
    {"Class list", kNavigationShortcuts, "Ctrl+Alt+C", "Navigation tools.Keyboard shortcuts:Class list", ""},
    {"Procedure list", kNavigationShortcuts, "Ctrl+Alt+P", "Navigation tools.Keyboard shortcuts:Procedure list", ""},
    {"Forward bookmark", kNavigationShortcuts, "Ctrl+Alt+Right", "Navigation tools.Keyboard shortcuts:Forward bookmark",
     ""},
    {"Backward bookmark", kNavigationShortcuts, "Ctrl+Alt+Left",
     "Navigation tools.Keyboard shortcuts:Backward bookmark", ""},
    {"Smart symbol search", kNavigationShortcuts, "Ctrl+Alt+N",
     "Navigation tools.Keyboard shortcuts:Smart symbol search", ""},
    {"Refactoring hotkey", "Configuration: Options -> Refactoring", "Ctrl+Alt+R", "Refactoring:Refactoring hotkey", ""},
}};

}  // namespace

// The span refers to the constant array, which lives as long as the program, so callers may keep
// it without copying rows. All five fields of a row accept a string literal, so two swapped fields
// would still compile; keep to the column order given above the table. A value that does not exist
// is written as an empty text, not left out, because the later fields would otherwise move up.
std::span<const TCastaliaRow> Castalia2014Table() { return kCastalia2014Rows; }

}  // namespace quarn::shortcut::element
