/*
 * Picks the X11 backend when DISPLAY is non-empty and can be opened, otherwise the one without
 * global hot keys.
 */
#include <cstdlib>

#include "platform/hotkey/HotKeyService.h"

namespace quarn::platform::hotkey {

std::shared_ptr<HotKeyService> MakeDefaultHotKeyService() {
  const char* display = std::getenv("DISPLAY");
  if (display && *display) {
    if (auto x11 = MakeX11HotKeyService(display)) return x11;
  }
  return MakeNoGlobalHotKeyService();
}

}  // namespace quarn::platform::hotkey
