#pragma once
// Documentation Insight 3.1, a DLL expert, keeps its four hot keys as key texts in an INI-format settings
// store in the user's application-data folder.
#include <span>
#include <string>
#include <string_view>

#include "core/ShortCutRepository.h"
#include "element/ExpertBase.h"

namespace quarn::shortcut::element {

class TDocumentInsight3Element : public TDLLExpertBaseElement {
public:
  static constexpr std::string_view kClassName = "TDocumentInsight3Element";  // the name it registers under
  using TDLLExpertBaseElement::TDLLExpertBaseElement;

  std::string GetName() const override;
  std::string GetDescription() const override;
  bool IsUseable() override;
  // Version 3.1 only, any release and build.
  bool IsVersionAllowed(const platform::tagVS_FIXEDFILEINFO& AVSFixedFileInfo) override;

protected:
  void PopulateShortCuts() override;
};

// One hot key: caption, key of section "HotKeys", default key in the keymap notation.
struct TDocumentInsightRow {
  std::string_view Details;
  std::string_view IniKey;
  std::string_view DefaultKey;
};

std::span<const TDocumentInsightRow> DocumentInsight3Table();

// The store's name as the expert gives it: the INI file's path followed by ":HotKeys#", used unchanged for
// the existence test and the INI reader.
std::string DocumentInsightSettingsStore(const std::string& AAppDataDirectory);

// Package start-up: adds the element kind to the element registry.
void RegisterDocumentInsight3Element(core::IShortCutRepository& ARepository);

}  // namespace quarn::shortcut::element
