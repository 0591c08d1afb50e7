#pragma once
// Another X client on the test display (Xvfb under scripts/test): the server tells clients apart by
// connection, so a further connection of the test process stands for another program.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <cstring>
#include <map>

#include <unistd.h>

namespace quarn::test {

// Errors of the test's own clients, by connection.
inline std::map<Display*, int> gClientErrors;
inline int RecordClientError(Display* display, XErrorEvent* event) {
  gClientErrors[display] = event->error_code;
  return 0;
}

// Another program on the same display.
class Client {
public:
  // Xvfb resets when its last client leaves and refuses connections meanwhile: a test that follows another
  // waits for it a moment.
  Client() {
    for (int attempt = 0; attempt < 100 && display_ == nullptr; ++attempt) {
      display_ = XOpenDisplay(nullptr);
      if (display_ == nullptr) usleep(20000);
    }
  }
  ~Client() {
    if (display_) XCloseDisplay(display_);
  }
  explicit operator bool() const { return display_ != nullptr; }

  // Grabs the key on the root window; the X error it caused, 0 for none.
  int Grab(KeySym keysym, unsigned modifiers) {
    XSetErrorHandler(RecordClientError);
    gClientErrors.erase(display_);
    XGrabKey(display_, XKeysymToKeycode(display_, keysym), modifiers, DefaultRootWindow(display_), True, GrabModeAsync,
             GrabModeAsync);
    XSync(display_, False);
    return gClientErrors.contains(display_) ? gClientErrors[display_] : 0;
  }
  void Ungrab(KeySym keysym, unsigned modifiers) {
    XUngrabKey(display_, XKeysymToKeycode(display_, keysym), modifiers, DefaultRootWindow(display_));
    XSync(display_, False);
  }

private:
  Display* display_ = nullptr;
};

inline bool DisplayMissing() {
  const char* display = std::getenv("DISPLAY");
  return display == nullptr || *display == '\0';
}

inline bool OnCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::strcmp(ci, "true") == 0;
}

}  // namespace quarn::test
