/*
 * Describes the Visual Basic keymap to the shared base through an identifier to match and a table
 * of rows to add.
 */
#pragma once
// The IDE's Visual Basic editor keymap.
#include <string_view>

#include "element/DelphiEditorBase.h"

namespace quarn::shortcut::element {

class TDelphiEditorVisualBasicElement final : public TDelphiEditorBaseElement {
public:
  static constexpr std::string_view kClassName = "TDelphiEditorVisualBasicElement";  // the name it registers under
  using TDelphiEditorBaseElement::TDelphiEditorBaseElement;

  std::string GetName() const override { return TDelphiEditorBaseElement::GetName() + "Visual Basic"; }
  std::string GetDescription() const override {
    return "From: https://docwiki.embarcadero.com/RADStudio/Rio/en/Visual_Basic_Keyboard_Shortcuts";
  }
  // This spelling has no space, unlike the display name, and must stay so to match the IDE's
  // setting.
  std::string GetSpeedSetting() const override { return "Borland.VisualBasic"; }

protected:
  void PopulateEditorShortCuts() override { AddTableRows(keymaps::VisualBasicTable()); }
};

}  // namespace quarn::shortcut::element
