// The GExperts 1.37 tables: menu experts with their value names, default keys and default switches, and the
// editor experts with their keys below the GExperts key.
#include <array>

#include "element/GExperts137.h"

namespace quarn::shortcut::element {

namespace {

constexpr std::array<TGExpertsMenuRow, 33> kMenuRows{{
    {"ASCII Chart", "ASCIIChart", "", true},
    {"Backup Project...", "BackupProject", "", true},
    {"Components to Code", "ComponentsToCode", "", true},
    {"Expert Manager...", "ExpertManager", "", true},
    {"Grep Search...", "GrepSearch", "Shift+Alt+S", true},
    {"IDE Menu Shortcuts...", "IDEMenuShortCuts", "", true},
    {"Message Dialog...", "MessageDialog", "Ctrl+Shift+D", true},
    {"Procedure List...", "ProcedureList", "Ctrl+G", true},
    {"Source Export...", "SourceExport", "", true},
    {"Class Browser", "ClassBrowser", "", true},
    {"Clean Directories...", "CleanDirectories", "", true},
    {"Clipboard History", "ClipboardHistory", "", true},
    {"Code Librarian", "CodeLibrarian", "", true},
    {"Code Proofreader...", "CodeProofreader", "", true},
    {"Component Grid...", "ComponentGrid", "", true},
    {"Copy Component Names", "CopyComponentNames", "", true},
    {"Editor Experts", "EditorExpertsMenu", "", true},
    {"Favorite Files", "FavoriteFiles", "", true},
    {"Find Component Reference", "FindComponentReference", "Ctrl+Shift+F", true},
    {"Grep Results", "GrepResults", "Ctrl+Alt+R", true},
    {"Hide/Show Non-Visual", "HideComponents", "", true},
    {"Macro Library", "MacroLibrary", "Ctrl+Shift+R", true},
    {"Open File", "OpenFile", "", true},
    {"PE Information", "PEInformation", "", true},
    {"Perfect Layout", "PerfectLayout", "Ctrl+Shift+L", false},
    {"Project Dependencies", "ProjectDependencies", "", true},
    {"Project Option Sets", "ProjOptionSets", "", true},
    {"Rename Components...", "RenameComponents", "Shift+F2", true},
    {"Replace Components...", "ReplaceComponents", "", true},
    {"Set FocusControl", "SetFocusControl", "", true},
    {"Set Component Properties...", "SetComponentProperties", "", false},
    {"Set Tab Order...", "SetTabOrder", "", true},
    {"To Do List", "ToDoList", "", true},
}};

constexpr std::array<TGExpertsEditorRow, 14> kEditorRows{{
    {"Editor Expert: Align Lines", "Align", "Ctrl+Alt+Z"},
    {"Editor Expert: Change Case", "ChangeCase", "Shift+Alt+C"},
    {"Editor Expert: Comment Code", "Comment", "Ctrl+Alt+."},
    {"Editor Expert: Uncomment Code", "UnComment", "Ctrl+Alt+,"},
    {"Sort Selected Lines", "SortLines", ""},
    {"Editor Expert: Insert Date/Time", "DateTime", "Ctrl+Alt+A"},
    {"Editor Expert: Move to Matching Delimiter", "MoveToDelimiter", "Ctrl+Alt+Right"},
    {"Editor Expert: Locate Matching Delimiter", "LocateDelimiter", "Ctrl+Alt+Left"},
    {"Editor Expert: Previous Identifier Reference", "PreviousIdent", "Ctrl+Alt+Up"},
    {"Editor Expert: Next Identifier Reference", "NextIdent", "Ctrl+Alt+Down"},
    {"Editor Expert: Reverse Statement", "ReverseStatement", "Shift+Alt+R"},
    {"Editor Expert: Select Identifier", "SelectIdent", "Shift+Alt+I"},
    {"Editor Expert: Uses Clause Manager", "UsesClauseMgr", "Shift+Alt+U"},
    {"Editor Expert: Expand Macro Template", "MacroTemplates\\Common", "Shift+Alt+T"},
}};

}  // namespace

std::span<const TGExpertsMenuRow> GExperts137MenuTable() { return kMenuRows; }
std::span<const TGExpertsEditorRow> GExperts137EditorTable() { return kEditorRows; }

}  // namespace quarn::shortcut::element
