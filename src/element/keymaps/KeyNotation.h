#pragma once
// The key notation of the editor keymap tables: modifiers in the order Ctrl, Shift, Alt, each followed by "+",
// then a key name ("Ctrl+Shift+K", "Alt+PgUp", "Ctrl+[", "Esc", "$3F").
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/WinTypes.h"
#include "repository/ISystem.h"

namespace quarn::shortcut::element::keymaps {

struct TKeyNotation {
  std::uint16_t Key = 0;  // virtual-key code
  platform::TShiftState Shift;
  bool operator==(const TKeyNotation&) const = default;
};

// The virtual-key code of a key name, or nullopt for a name the tables do not use.
std::optional<std::uint16_t> KeyNameToVirtualKey(std::string_view AKeyName);

// The key and modifiers of a notation; nullopt when the text is not in the notation (unknown key name,
// modifiers out of order or repeated, letter case differing, anything left over).
std::optional<TKeyNotation> ParseKeyNotation(std::string_view ANotation);

// The shortcut of a table's notation, composed by the system repository; 0 for an empty notation (a row
// without that key). A notation that does not parse is a fault of the table and raises std::logic_error, so
// that a mistyped row fails every test instead of silently losing its key.
platform::TShortCut NotationShortCut(repository::ISystemRepository& ASystem, std::string_view ANotation);

}  // namespace quarn::shortcut::element::keymaps
