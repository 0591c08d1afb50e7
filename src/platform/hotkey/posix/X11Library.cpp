/*
 * Opens libX11 at run time and looks up its functions by name, handing out the table only once it
 * is complete.
 */
#include "platform/hotkey/posix/X11Library.h"

#include <dlfcn.h>

namespace quarn::platform::hotkey {
namespace {

template <typename Function>
bool Bind(void* handle, Function& function, const char* name) {
  // The type comes from the member passed in; dlsym cannot check it against the name.
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

const X11Library* Load() {
  void* handle = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) return nullptr;
  static X11Library library;
  const bool complete =
      Bind(handle, library.OpenDisplay, "XOpenDisplay") && Bind(handle, library.CloseDisplay, "XCloseDisplay") &&
      Bind(handle, library.Sync, "XSync") && Bind(handle, library.SetErrorHandler, "XSetErrorHandler") &&
      Bind(handle, library.GrabServer, "XGrabServer") && Bind(handle, library.UngrabServer, "XUngrabServer") &&
      Bind(handle, library.KeysymToKeycode, "XKeysymToKeycode") &&
      Bind(handle, library.GetModifierMapping, "XGetModifierMapping") &&
      Bind(handle, library.FreeModifiermap, "XFreeModifiermap") && Bind(handle, library.GrabKey, "XGrabKey") &&
      Bind(handle, library.UngrabKey, "XUngrabKey");
  if (!complete) {
    dlclose(handle);
    return nullptr;
  }
  // The handle stays open, since the table's pointers lead into the library.
  return &library;
}

}  // namespace

const X11Library* LoadX11() {
  // Runs once, even when threads race here; a failure is kept too, so later calls return nullptr
  // without another try.
  static const X11Library* const library = Load();
  return library;
}

}  // namespace quarn::platform::hotkey
