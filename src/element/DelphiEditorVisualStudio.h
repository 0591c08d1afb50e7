/*
 * Connects the Visual Studio identifier with its key table; reading the IDE's options and
 * filtering rows stay in the base.
 */
#pragma once
// The IDE's Visual Studio editor keymap.
#include <string_view>

#include "element/DelphiEditorBase.h"

namespace quarn::shortcut::element {

class TDelphiEditorVisualStudioElement final : public TDelphiEditorBaseElement {
public:
  static constexpr std::string_view kClassName = "TDelphiEditorVisualStudioElement";  // the name it registers under
  using TDelphiEditorBaseElement::TDelphiEditorBaseElement;

  std::string GetName() const override { return TDelphiEditorBaseElement::GetName() + "Visual Studio"; }
  std::string GetDescription() const override {
    return "From: https://docwiki.embarcadero.com/RADStudio/Rio/en/Visual_Studio_Keyboard_Shortcuts";
  }
  // The whole identifier has to match, so an active "Borland.VisualBasic" leaves this element
  // unusable despite the common beginning.
  std::string GetSpeedSetting() const override { return "Borland.VisualStudio"; }

protected:
  void PopulateEditorShortCuts() override { AddTableRows(keymaps::VisualStudioTable()); }
};

}  // namespace quarn::shortcut::element
