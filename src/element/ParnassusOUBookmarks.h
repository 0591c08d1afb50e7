#pragma once
// Parnassus Bookmarks, a DLL expert with fixed keys: once its DLL is found, its 26 commands are listed.
#include <span>
#include <string>
#include <string_view>

#include "core/ShortCutRepository.h"
#include "element/ExpertBase.h"
#include "element/experts/FixedExpertRow.h"

namespace quarn::shortcut::element {

class TParnassusOUBookmarks : public TDLLExpertBaseElement {
public:
  static constexpr std::string_view kClassName = "TParnassusOUBookmarks";  // the name it registers under
  using TDLLExpertBaseElement::TDLLExpertBaseElement;

  std::string GetName() const override;
  std::string GetDescription() const override;
  bool IsUseable() override;
  bool IsVersionAllowed(const platform::tagVS_FIXEDFILEINFO& AVSFixedFileInfo) override;

protected:
  void PopulateShortCuts() override;
};

// The named commands; the numbered bookmark commands follow them, digit by digit.
std::span<const experts::TFixedExpertRow> ParnassusOUBookmarksTable();
// The descriptions of the numbered commands: placing bookmark d, and jumping to it.
extern const std::string_view kParnassusCreateBookmarkDescription;
extern const std::string_view kParnassusGotoBookmarkDescription;

// Package start-up: adds the element kind to the element registry.
void RegisterParnassusOUBookmarksElement(core::IShortCutRepository& ARepository);

}  // namespace quarn::shortcut::element
