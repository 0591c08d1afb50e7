#pragma once
// The IDE main menu as a source of shortcuts: every menu item that carries a shortcut, with its menu path.
#include <string>
#include <string_view>

#include "core/ShortCutList.h"
#include "core/ShortCutRepository.h"
#include "platform/ide/Menu.h"

namespace quarn::shortcut::element {

class TDelphiMenuElement : public core::TShortCutList {
public:
  static constexpr std::string_view kClassName = "TDelphiMenuElement";  // the name it registers under
  using core::TShortCutList::TShortCutList;

  std::string GetName() const override { return "Delphi Menu"; }
  bool IsUseable() override { return true; }

protected:
  // Reads the menu afresh on every scan, so items other add-ons changed since the last one are seen.
  void PopulateShortCuts() override;

private:
  void WalkMenuItem(const platform::ide::TMenuItem& AMenuItem, const std::string& AParentPath);
};

// Package start-up: adds the element kind to the element registry.
void RegisterDelphiMenuElement(core::IShortCutRepository& ARepository);

}  // namespace quarn::shortcut::element
