#pragma once
// The IDE's Classic editor keymap.
#include "element/DelphiEditorBase.h"

namespace quarn::shortcut::element {

class TDelphiEditorClassicElement final : public TDelphiEditorBaseElement {
public:
  using TDelphiEditorBaseElement::TDelphiEditorBaseElement;

  std::string GetName() const override { return TDelphiEditorBaseElement::GetName() + "Classic"; }
  std::string GetDescription() const override {
    return "From: https://docwiki.embarcadero.com/RADStudio/Rio/en/IDE_Classic_Keyboard_Shortcuts";
  }
  std::string GetSpeedSetting() const override { return "Borland.Classic"; }

protected:
  void PopulateEditorShortCuts() override { AddTableRows(keymaps::ClassicTable()); }
};

}  // namespace quarn::shortcut::element
