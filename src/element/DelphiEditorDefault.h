/*
 * Gives the shared keymap base the Default keymap's identifier and rows; the base alone decides
 * whether they apply.
 */
#pragma once
// The IDE's Default editor keymap.
#include <string_view>

#include "element/DelphiEditorBase.h"

namespace quarn::shortcut::element {

class TDelphiEditorDefaultElement final : public TDelphiEditorBaseElement {
public:
  static constexpr std::string_view kClassName = "TDelphiEditorDefaultElement";  // the name it registers under
  using TDelphiEditorBaseElement::TDelphiEditorBaseElement;

  std::string GetName() const override { return TDelphiEditorBaseElement::GetName() + "Default"; }
  std::string GetDescription() const override {
    return "From: https://docwiki.embarcadero.com/RADStudio/Rio/en/Default_Keyboard_Shortcuts";
  }
  // The setting must name this keymap explicitly: an empty one is refused as "no editor keymap is
  // set", even here.
  std::string GetSpeedSetting() const override { return "Borland.Default"; }

protected:
  void PopulateEditorShortCuts() override { AddTableRows(keymaps::DefaultTable()); }
};

}  // namespace quarn::shortcut::element
