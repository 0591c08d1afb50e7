/*
 * Supplies the Brief name, identifier and key table, while the inherited code checks the
 * identifier against the IDE's setting and adds the rows.
 */
#pragma once
// The IDE's Brief editor keymap.
#include <string_view>

#include "element/DelphiEditorBase.h"

namespace quarn::shortcut::element {

class TDelphiEditorBriefElement final : public TDelphiEditorBaseElement {
public:
  static constexpr std::string_view kClassName = "TDelphiEditorBriefElement";  // the name it registers under
  using TDelphiEditorBaseElement::TDelphiEditorBaseElement;

  std::string GetName() const override { return TDelphiEditorBaseElement::GetName() + "Brief"; }
  std::string GetDescription() const override {
    return "From: https://docwiki.embarcadero.com/RADStudio/Rio/en/Brief_Keyboard_Shortcuts";
  }
  // Compared without regard to letter case, so "borland.brief" in the IDE's options matches too.
  std::string GetSpeedSetting() const override { return "Borland.Brief"; }

protected:
  void PopulateEditorShortCuts() override { AddTableRows(keymaps::BriefTable()); }
};

}  // namespace quarn::shortcut::element
