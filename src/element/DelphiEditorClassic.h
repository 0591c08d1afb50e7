/*
 * Plugs the Classic identifier and key table into the shared keymap base, which does the registry
 * reading and the Ctrl+Alt filtering.
 */
#pragma once
// The IDE's Classic editor keymap.
#include <string_view>

#include "element/DelphiEditorBase.h"

namespace quarn::shortcut::element {

class TDelphiEditorClassicElement final : public TDelphiEditorBaseElement {
public:
  static constexpr std::string_view kClassName = "TDelphiEditorClassicElement";  // the name it registers under
  using TDelphiEditorBaseElement::TDelphiEditorBaseElement;

  std::string GetName() const override { return TDelphiEditorBaseElement::GetName() + "Classic"; }
  std::string GetDescription() const override {
    return "From: https://docwiki.embarcadero.com/RADStudio/Rio/en/IDE_Classic_Keyboard_Shortcuts";
  }
  std::string GetSpeedSetting() const override { return "Borland.Classic"; }

protected:
  // The base calls this after reading the Ctrl+Alt option, so the rows are filtered by the current
  // setting.
  void PopulateEditorShortCuts() override { AddTableRows(keymaps::ClassicTable()); }
};

}  // namespace quarn::shortcut::element
