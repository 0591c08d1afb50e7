#pragma once
// The IDE's Visual Basic editor keymap.
#include "element/DelphiEditorBase.h"

namespace quarn::shortcut::element {

class TDelphiEditorVisualBasicElement final : public TDelphiEditorBaseElement {
public:
  using TDelphiEditorBaseElement::TDelphiEditorBaseElement;

  std::string GetName() const override { return TDelphiEditorBaseElement::GetName() + "Visual Basic"; }
  std::string GetDescription() const override {
    return "From: https://docwiki.embarcadero.com/RADStudio/Rio/en/Visual_Basic_Keyboard_Shortcuts";
  }
  std::string GetSpeedSetting() const override { return "Borland.VisualBasic"; }

protected:
  void PopulateEditorShortCuts() override { AddTableRows(keymaps::VisualBasicTable()); }
};

}  // namespace quarn::shortcut::element
