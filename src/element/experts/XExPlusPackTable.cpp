#include <array>

#include "element/XExPlusPack.h"

namespace quarn::shortcut::element {

namespace {

using enum TXEPlusPackStore;

// Details, description, default key, store, value name, flag position. The vendor's help pages that once
// ended the descriptions of rows 2 to 9 are not known, so those descriptions end with their text.
constexpr std::array<TXEPlusPackRow, 9> kXExPlusPackRows{{
    {"Activate Project",
     "Tools -> Options... -> Third Party -> JED Software -> Active Project -> Keys -> Active Project -> Show dialog",
     "Ctrl+Alt+A", ActivateProjectKeys, "Activate", 1},
    {"Activate Project:Show And Select Next",
     "Tools -> Options... -> Third Party -> JED Software -> Active Project -> Keys -> Active Project -> Switch "
     "Project -> Show And Select Next",
     "Ctrl+Shift+Alt+D", ActivateProjectKeys, "Switch", 1},
    {"Activate Project:Select Prior",
     "Tools -> Options... -> Third Party -> JED Software -> Active Project -> Keys -> Active Project -> Switch "
     "Project -> Select Prior",
     "Ctrl+Shift+Alt+F", ActivateProjectKeys, "Switch Prior", 1},
    {"Activate Project:Create Project Preview",
     "Tools -> Options... -> Third Party -> JED Software -> Active Project -> Keys -> Active Project -> Create "
     "Project Preview -> Create Preview",
     "Ctrl+Shift+Alt+S", ActivateProjectKeys, "Create Preview", 1},
    {"Bookmark Guide:Menu Short Cut",
     "Tools -> Options... -> Third Party -> JED Software -> Active Project -> Keys -> Bookmark Guide -> Menu Short "
     "Cut",
     "Ctrl+Shift+Alt+B", BookmarkGuideGeneral, "ShortCut", 7},
    {"Bookmark Guide:Floating Viewer Short Cut",
     "Tools -> Options... -> Third Party -> JED Software -> Active Project -> Keys -> Bookmark Guide -> Floating "
     "Viewer Short Cut",
     "Ctrl+Alt+B", BookmarkGuideGeneral, "FloatingShortCut", 7},
    {"Visual Forms", "", "Ctrl+Shift+F12", Fixed, "", 4},
    {"Watch Property Group", " View -> Debug Windows -> Watch Property Group", "Ctrl+Shift+W", Fixed, "", 12},
    {"Structure Pane Enhancements",
     "Tools -> Options... -> Third Party -> JED Software -> %IDE% Plus Pack -> Structure Pane Enhancements",
     "Ctrl+Shift+Alt+S", StructureView, "KeyCode", 10},
}};

}  // namespace

std::span<const TXEPlusPackRow> XExPlusPackTable() { return kXExPlusPackRows; }

const std::string_view kXEPlusPackCreateBookmarkDescription =
    "Adds a bookmark at the current line, with the specified number. If the bookmark already exists, a small "
    "animation will show the current location and it will not be changed. Press the shortcut again quickly to move "
    "the bookmark to the current line.";
const std::string_view kXEPlusPackGotoBookmarkDescription =
    "Move to the specified bookmark. The cursor will be moved to the beginning of that line, and the line made "
    "visible onscreen.";

}  // namespace quarn::shortcut::element
