/*
 * Lists the keys of an expert whose shortcuts are the same on every installation.
 * PopulateShortCuts first reports the named commands of the table and then builds twenty numbered
 * bookmark commands in a loop, passing all of them through one local helper. No registry value is
 * read for a key, so what is listed comes from the table and the loop alone.
 */
#include "element/ParnassusOUBookmarks.h"

#include "builder/ShortCutItemBuilder.h"
#include "element/keymaps/KeyNotation.h"

namespace quarn::shortcut::element {

std::string TParnassusOUBookmarks::GetName() const { return "Parnassus OU Bookmarks"; }

std::string TParnassusOUBookmarks::GetDescription() const {
  return "Parnassus Bookmarks replaces the IDE\u2019s inbuilt functionality with new, improved navigation. Place a "
         "marker with Ctrl+B \u2013 a number will be automatically assigned. Jump between bookmarks by pressing "
         "Ctrl+Alt+Left or Right Arrow. Never overwrite an existing bookmark accidentally. And the polished interface "
         "\u2013 suitable for a modern IDE \u2013 features elegant visual cues when you create, delete, or access a "
         "bookmark as well as succinct information about where in a unit the bookmark is.\r\n\r\n"
         "https://parnassus.co/delphi-tools/bookmarks/";
}

bool TParnassusOUBookmarks::IsUseable() { return CheckForExpertDLL("ParnassusBookmarks"); }

// The version information is ignored, so every version of the DLL is accepted.
bool TParnassusOUBookmarks::IsVersionAllowed(const platform::tagVS_FIXEDFILEINFO&) { return true; }

void TParnassusOUBookmarks::PopulateShortCuts() {
  const auto fixed = [this](const std::string& ADetails, platform::TShortCut AKey, std::string_view ADescription) {
    // shared_from_this needs an element that is already owned by a shared pointer, so this cannot
    // run from the constructor.
    builder::NewShortCutItemBuilder(shared_from_this())
        ->WithDetail(ADetails)
        ->WithDescription(std::string(ADescription))
        ->WithShortCut(AKey)
        ->Build();
  };
  for (const experts::TFixedExpertRow& row : ParnassusOUBookmarksTable()) {
    fixed(std::string(row.Details), keymaps::NotationShortCut(*SystemRepository(), row.Key), row.Description);
  }
  using platform::ShiftFlag;
  // Each digit yields two neighbouring entries: for '3', Ctrl+Shift+3 creates or removes bookmark
  // 3, then Ctrl+3 jumps to it.
  for (char digit = '0'; digit <= '9'; ++digit) {
    // The digit keys' virtual-key codes are their characters' codes, 0x30 to 0x39.
    const auto key = static_cast<std::uint16_t>(digit);
    fixed(std::string("Create/removes bookmark ") + digit,
          SystemRepository()->ShortCut(key, {ShiftFlag::ssCtrl, ShiftFlag::ssShift}),
          kParnassusCreateBookmarkDescription);
    fixed(std::string("Goto/Jump to bookmark ") + digit, SystemRepository()->ShortCut(key, {ShiftFlag::ssCtrl}),
          kParnassusGotoBookmarkDescription);
  }
}

void RegisterParnassusOUBookmarksElement(core::IShortCutRepository& ARepository) {
  ARepository.Add(core::ShortCutListClassOf<TParnassusOUBookmarks>());
}

}  // namespace quarn::shortcut::element
