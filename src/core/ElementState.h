#pragma once
// How a registered element kind fared when it was tested: usable here, or why not.
#include <string>

namespace quarn::shortcut::core {

struct ElementState {
  std::string className;
  std::string name;
  bool usable = false;
  std::string reason;  // why it is not usable, as the element gave it; empty when it is
};

}  // namespace quarn::shortcut::core
