#pragma once
// The row of the add-on experts whose keys are fixed: the key is in the notation of keymaps/KeyNotation.h.
#include <string_view>

namespace quarn::shortcut::element::experts {

// A command with a fixed key: details, key, description.
struct TFixedExpertRow {
  std::string_view Details;
  std::string_view Key;
  std::string_view Description;
};

}  // namespace quarn::shortcut::element::experts
