#include "element/experts/ExpertKeyNotation.h"

#include <stdexcept>
#include <string>

#include "element/keymaps/KeyNotation.h"

namespace quarn::shortcut::element::experts {

platform::TShortCut NotationShortCut(repository::ISystemRepository& ASystem, std::string_view ANotation) {
  if (ANotation.empty()) return 0;
  const auto key = keymaps::ParseKeyNotation(ANotation);
  if (!key) throw std::logic_error("expert table row with an unknown key \"" + std::string(ANotation) + "\"");
  return ASystem.ShortCut(key->Key, key->Shift);
}

}  // namespace quarn::shortcut::element::experts
