#include <array>

#include "element/ParnassusOUBookmarks.h"

namespace quarn::shortcut::element {

namespace {

// \u2019 is the right single quotation mark and \u2013 the en dash, as the expert writes them.
constexpr std::array<experts::TFixedExpertRow, 6> kParnassusOUBookmarksRows{{
    {"Drop/remove a bookmark", "Ctrl+B",
     "To add a bookmark, press Ctrl+B (for Bookmark.) A bookmark will be automatically added at the current line. "
     "You will see a small visual animation indicating the location of the new bookmark."},
    {"Drop/remove a temporary bookmark", "Ctrl+Shift+B",
     "To add a temporary bookmark, press Ctrl+Shift+B. Just like normal bookmarks, only one exists per line, so "
     "remove one by placing the cursor on the line and pressing Ctrl+Shift+B again."},
    {"Goto and remove last temporary bookmark", "Esc",
     "Temporary bookmarks are navigated to in time order. To jump back to the last placed temporary bookmark, press "
     "Escape. This navigates to the bookmark\u2019s location \u2013 both line and character \u2013 and removes the "
     "bookmark. You can place an infinite number of temporary bookmarks and press Escape to go back in time to each "
     "one."},
    {"Goto and remove last temporary bookmark, while adding a current temporary bookmark", "Shift+Esc",
     "If you want to toggle quickly between locations, mark the first with Ctrl+Shift+B. At the second location, "
     "when you want to return to the first, press Shift+Escape. This navigates back, but places a marker where you "
     "were. This means that pressing Shift+Escape repeatedly will toggle back and forth between two places."},
    {"Previous bookmark", "Ctrl+Alt+Left",
     "Moves to the closest bookmarks before the current line. In other words, press one of these to cycle forwards "
     "or backwards through all bookmarks in the current file. These cycle by file location, not by bookmark number, "
     "and are useful if you can\u2019t remember a bookmark number, or if you want to examine each area you tagged."},
    {"Next bookmark", "Ctrl+Alt+Right",
     "Moves to the closest bookmarks after the current line. In other words, press one of these to cycle forwards "
     "or backwards through all bookmarks in the current file. These cycle by file location, not by bookmark number, "
     "and are useful if you can\u2019t remember a bookmark number, or if you want to examine each area you tagged."},
}};

}  // namespace

std::span<const experts::TFixedExpertRow> ParnassusOUBookmarksTable() { return kParnassusOUBookmarksRows; }

const std::string_view kParnassusCreateBookmarkDescription =
    "Adds a bookmark at the current line, with the specified number. If the bookmark already exists, a small "
    "animation will show the current location and it will not be changed. Press the shortcut again quickly to move "
    "the bookmark to the current line.";
const std::string_view kParnassusGotoBookmarkDescription =
    "Move to the specified bookmark. The cursor will be moved to the beginning of that line, and the line made "
    "visible onscreen.";

}  // namespace quarn::shortcut::element
