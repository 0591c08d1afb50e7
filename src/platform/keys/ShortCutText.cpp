// PLACEHOLDER, replaced by the system services branch. It names only digits, letters and F1 to F24, so
// every other key takes the caller's path for keys without a name.
#include "platform/keys/ShortCutText.h"

namespace quarn::platform::keys {

std::string ShortCutToText(TShortCut AShortCut) {
  const unsigned key = AShortCut & 0xFF;
  std::string name;
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
    name = std::string(1, static_cast<char>(key));
  } else if (key >= 0x70 && key <= 0x87) {
    name = "F" + std::to_string(key - 0x6F);
  }
  if (name.empty()) return {};
  std::string text;
  if (AShortCut & 0x2000) text += "Shift+";
  if (AShortCut & 0x4000) text += "Ctrl+";
  if (AShortCut & 0x8000) text += "Alt+";
  return text + name;
}

}  // namespace quarn::platform::keys
