#pragma once
// XE Plus Pack by JED Software, a DLL expert: shortcut texts of its Activate Project and Bookmark Guide
// features in the registry, the Structure Pane key as a character and three modifier flags, fixed keys for
// the rest, and one flag string saying which features are switched on.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/ShortCutRepository.h"
#include "element/ExpertBase.h"

namespace quarn::shortcut::element {

class TXExPlusPackElement : public TDLLExpertBaseElement {
public:
  static constexpr std::string_view kClassName = "TXExPlusPackElement";  // the name it registers under
  using TDLLExpertBaseElement::TDLLExpertBaseElement;

  std::string GetName() const override;
  std::string GetDescription() const override;
  // The expert is listed under a name that carries the IDE's name.
  bool IsUseable() override;
  bool IsVersionAllowed(const platform::tagVS_FIXEDFILEINFO& AVSFixedFileInfo) override;

protected:
  void PopulateShortCuts() override;
};

// Where a row's current key is stored: nowhere (the key is fixed), as shortcut text below the JED Software
// key, or as the Structure View's key character and modifier flags below the Plus Pack's own key.
enum class TXEPlusPackStore : std::uint8_t { Fixed, ActivateProjectKeys, BookmarkGuideGeneral, StructureView };

// One command. The description may hold kXEPlusPackIdeName, which stands for the IDE's name.
struct TXEPlusPackRow {
  std::string_view Details;
  std::string_view Description;
  std::string_view DefaultKey;
  TXEPlusPackStore Store;
  std::string_view ValueName;
  int FlagPosition;  // 1-based position in the "enabled" flag string
};

inline constexpr std::string_view kXEPlusPackIdeName = "%IDE%";

// The nine named commands; the twenty numbered bookmark commands follow them, digit by digit, under flag 7.
std::span<const TXEPlusPackRow> XExPlusPackTable();
extern const std::string_view kXEPlusPackCreateBookmarkDescription;
extern const std::string_view kXEPlusPackGotoBookmarkDescription;
inline constexpr int kXEPlusPackBookmarkFlag = 7;

// Package start-up: adds the element kind to the element registry.
void RegisterXExPlusPackElement(core::IShortCutRepository& ARepository);

}  // namespace quarn::shortcut::element
