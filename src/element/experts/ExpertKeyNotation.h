#pragma once
// Default keys of the add-on expert tables, written in the keymap notation ("Ctrl+Alt+U", "Esc", "/").
#include <string_view>

#include "platform/WinTypes.h"
#include "repository/ISystem.h"

namespace quarn::shortcut::element::experts {

// The shortcut of a notation, composed by the system repository; 0 for an empty notation (a row without
// a default key). A notation the parser does not know is a fault of the table and raises std::logic_error,
// so that a mistyped row fails every test instead of silently losing its key.
platform::TShortCut NotationShortCut(repository::ISystemRepository& ASystem, std::string_view ANotation);

// A command with a fixed key: details, key in the notation, description.
struct TFixedExpertRow {
  std::string_view Details;
  std::string_view Key;
  std::string_view Description;
};

}  // namespace quarn::shortcut::element::experts
