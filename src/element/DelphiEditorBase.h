#pragma once
// The base of the editor keymap elements: only the IDE's active keymap is usable, and its Ctrl+Alt rows
// are left out unless the IDE's "Use CtrlAlt Keys" editor option is on.
#include <optional>
#include <span>
#include <string>

#include "core/ShortCutList.h"
#include "element/keymaps/KeymapTables.h"

namespace quarn::shortcut::element {

class TDelphiEditorBaseElement : public core::TShortCutList {
public:
  using core::TShortCutList::TShortCutList;

  std::string GetName() const override { return "Delphi Editor : "; }
  // True when the IDE's "Editor SpeedSetting" names this keymap (letter case aside).
  bool IsUseable() override;
  // The identifier under which the IDE records this keymap as the active one.
  virtual std::string GetSpeedSetting() const = 0;
  // The IDE's Ctrl+Alt option as read at the start of the last population; false before the first.
  bool CtrlAltKeysInUse() const { return FCtrlAltKeysInUse; }

protected:
  void PopulateShortCuts() override;
  virtual void PopulateEditorShortCuts() = 0;

  void SetCtrlAltKeysInUse();
  // The keymap tables add through here: with the IDE's Ctrl+Alt keys off, an item whose primary holds both
  // Ctrl and Alt is dropped. The secondary is not looked at.
  void AddShortCut(const core::IShortCutItemPtr& AShortCutItem);
  // Adds the rows in order, forming each key through the system repository. A row whose key notation does
  // not parse raises std::logic_error: the table itself is wrong.
  void AddTableRows(std::span<const keymaps::TKeymapRow> ARows);

private:
  // The string value AName of the IDE's editor options key; nullopt when there is no base key or the key
  // cannot be opened (then `AWhyNot`, when given, says which). The key is closed again before this returns,
  // also when reading raises.
  std::optional<std::string> ReadEditorOption(const std::string& AName, std::string* AWhyNot = nullptr);

  bool FCtrlAltKeysInUse = false;
};

}  // namespace quarn::shortcut::element
