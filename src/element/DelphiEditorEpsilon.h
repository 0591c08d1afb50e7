/*
 * Binds the Epsilon identifier to the Epsilon key table, leaving the usability check and the
 * adding of rows to the base.
 */
#pragma once
// The IDE's Epsilon editor keymap.
#include <string_view>

#include "element/DelphiEditorBase.h"

namespace quarn::shortcut::element {

class TDelphiEditorEpsilonElement final : public TDelphiEditorBaseElement {
public:
  static constexpr std::string_view kClassName = "TDelphiEditorEpsilonElement";  // the name it registers under
  using TDelphiEditorBaseElement::TDelphiEditorBaseElement;

  std::string GetName() const override { return TDelphiEditorBaseElement::GetName() + "Epsilon"; }
  std::string GetDescription() const override {
    return "From: https://docwiki.embarcadero.com/RADStudio/Rio/en/Epsilon_Keyboard_Shortcuts";
  }
  std::string GetSpeedSetting() const override { return "Borland.Epsilon"; }

protected:
  // Rows are added in table order, and a key notation that does not parse raises an error instead
  // of being skipped.
  void PopulateEditorShortCuts() override { AddTableRows(keymaps::EpsilonTable()); }
};

}  // namespace quarn::shortcut::element
