#pragma once
// The functions of libX11 we call, loaded when a display is first asked for: most runs of the command line have
// none to ask, and then map neither libX11 nor the five libraries it brings.
#include <X11/Xlib.h>

namespace quarn::platform::hotkey {

struct X11Library {
  decltype(&::XOpenDisplay) OpenDisplay;
  decltype(&::XCloseDisplay) CloseDisplay;
  decltype(&::XSync) Sync;
  decltype(&::XSetErrorHandler) SetErrorHandler;
  decltype(&::XGrabServer) GrabServer;
  decltype(&::XUngrabServer) UngrabServer;
  decltype(&::XKeysymToKeycode) KeysymToKeycode;
  decltype(&::XGetModifierMapping) GetModifierMapping;
  decltype(&::XFreeModifiermap) FreeModifiermap;
  decltype(&::XGrabKey) GrabKey;
  decltype(&::XUngrabKey) UngrabKey;
};

// Loads libX11 on the first call (it then stays loaded); nullptr when it is not installed or lacks a function.
const X11Library* LoadX11();

}  // namespace quarn::platform::hotkey
