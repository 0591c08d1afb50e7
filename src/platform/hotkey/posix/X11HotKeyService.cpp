#include "platform/hotkey/X11HotKeyService.h"

#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/hotkey/posix/X11Library.h"

namespace quarn::platform::hotkey {
namespace {

// The error handler is process-wide: a trap is installed only around our own requests, records the serials of
// the requests of our display that failed and passes any other display's errors to the handler it replaced.
std::mutex gTrapMutex;
::Display* gTrapDisplay = nullptr;
std::vector<unsigned long>* gTrapFailed = nullptr;
XErrorHandler gPreviousHandler = nullptr;

int TrapErrors(::Display* display, XErrorEvent* event) {
  if (display == gTrapDisplay) {
    gTrapFailed->push_back(event->serial);
    return 0;
  }
  return gPreviousHandler ? gPreviousHandler(display, event) : 0;
}

// Runs `requests(failed)` with the server held, so that no other client's request comes between ours and no
// other client ever sees a grab that the requests take back; then waits for the server and returns the serials
// of the requests that failed, in the order sent. `failed` holds those known so far: a request that waits for
// the server (XSync) sees the errors of everything sent before it.
template <typename Requests>
std::vector<unsigned long> Trapped(const X11Library& x, ::Display* display, Requests&& requests) {
  std::lock_guard lock(gTrapMutex);
  std::vector<unsigned long> failed;
  gTrapDisplay = display;
  gTrapFailed = &failed;
  gPreviousHandler = x.SetErrorHandler(TrapErrors);
  x.GrabServer(display);
  requests(static_cast<const std::vector<unsigned long>&>(failed));
  x.UngrabServer(display);
  x.Sync(display, False);
  x.SetErrorHandler(gPreviousHandler);
  gTrapDisplay = nullptr;
  gTrapFailed = nullptr;
  return failed;
}

unsigned NumLockMask(const X11Library& x, ::Display* display) {
  const KeyCode numLock = x.KeysymToKeycode(display, XK_Num_Lock);
  if (numLock == 0) return 0;
  unsigned mask = 0;
  if (XModifierKeymap* map = x.GetModifierMapping(display)) {
    for (int modifier = 0; modifier < 8; ++modifier) {
      for (int i = 0; i < map->max_keypermod; ++i) {
        if (map->modifiermap[modifier * map->max_keypermod + i] == numLock) mask = 1u << modifier;
      }
    }
    x.FreeModifiermap(map);
  }
  // A Num Lock that shares a modifier we grab with would change the combination's meaning.
  if (mask & (ShiftMask | ControlMask | Mod1Mask | Mod4Mask | LockMask)) return 0;
  return mask;
}

// A display is opened through libX11, so that it is loaded by then.
const X11Library& LoadedX11() {
  const X11Library* x = LoadX11();
  if (x == nullptr) throw std::logic_error("an X display without libX11");
  return *x;
}

}  // namespace

unsigned long VirtualKeyToKeysym(std::uint32_t vk) {
  if (vk >= 0x30 && vk <= 0x39) return XK_0 + (vk - 0x30);
  if (vk >= 0x41 && vk <= 0x5A) return XK_a + (vk - 0x41);
  if (vk >= 0x60 && vk <= 0x69) return XK_KP_0 + (vk - 0x60);
  if (vk >= 0x70 && vk <= 0x87) return XK_F1 + (vk - 0x70);
  switch (vk) {
    case 0x08: return XK_BackSpace;
    case 0x09: return XK_Tab;
    case 0x0C: return XK_Clear;
    case 0x0D: return XK_Return;
    case 0x13: return XK_Pause;
    case 0x14: return XK_Caps_Lock;
    case 0x1B: return XK_Escape;
    case 0x1C: return XK_Henkan;  // VK_CONVERT
    case 0x1D: return XK_Muhenkan;  // VK_NONCONVERT
    case 0x20: return XK_space;
    case 0x21: return XK_Prior;
    case 0x22: return XK_Next;
    case 0x23: return XK_End;
    case 0x24: return XK_Home;
    case 0x25: return XK_Left;
    case 0x26: return XK_Up;
    case 0x27: return XK_Right;
    case 0x28: return XK_Down;
    case 0x29: return XK_Select;
    case 0x2B: return XK_Execute;
    case 0x2C: return XK_Print;  // VK_SNAPSHOT, the Print Screen key; VK_PRINT (0x2A) has no X key
    case 0x2D: return XK_Insert;
    case 0x2E: return XK_Delete;
    case 0x2F: return XK_Help;
    case 0x5B: return XK_Super_L;
    case 0x5C: return XK_Super_R;
    case 0x5D: return XK_Menu;
    case 0x5F: return XF86XK_Sleep;
    case 0x6A: return XK_KP_Multiply;
    case 0x6B: return XK_KP_Add;
    case 0x6C: return XK_KP_Separator;
    case 0x6D: return XK_KP_Subtract;
    case 0x6E: return XK_KP_Decimal;
    case 0x6F: return XK_KP_Divide;
    case 0x90: return XK_Num_Lock;
    case 0x91: return XK_Scroll_Lock;
    case 0xBA: return XK_semicolon;
    case 0xBB: return XK_equal;
    case 0xBC: return XK_comma;
    case 0xBD: return XK_minus;
    case 0xBE: return XK_period;
    case 0xBF: return XK_slash;
    case 0xC0: return XK_grave;
    case 0xDB: return XK_bracketleft;
    case 0xDC: return XK_backslash;
    case 0xDD: return XK_bracketright;
    case 0xDE: return XK_apostrophe;
    default: return NoSymbol;
  }
}

X11HotKeyService::X11HotKeyService(_XDisplay* display)
    : x_(LoadedX11()), display_(display), root_(DefaultRootWindow(display)) {
  keycodes_.fill(-1);
  const unsigned numLock = NumLockMask(x_, display);
  lockVariants_ = {0, LockMask};
  if (numLock != 0) {
    lockVariants_.push_back(numLock);
    lockVariants_.push_back(numLock | LockMask);
  }
}

X11HotKeyService::~X11HotKeyService() {
  // Closing the connection drops its grabs; nothing is left held when we go.
  x_.CloseDisplay(display_);
}

std::string X11HotKeyService::Description() const { return std::string("X11 display ") + DisplayString(display_); }

unsigned X11HotKeyService::Keycode(std::uint32_t vk) {
  if (vk > 0xFF) return 0;
  int& cached = keycodes_[vk];
  if (cached < 0) {
    const KeySym keysym = VirtualKeyToKeysym(vk);
    cached = keysym == NoSymbol ? 0 : x_.KeysymToKeycode(display_, keysym);
  }
  return static_cast<unsigned>(cached);
}

unsigned X11HotKeyService::ModifierMask(std::uint32_t modifiers) {
  unsigned mask = 0;
  if (modifiers & MOD_SHIFT) mask |= ShiftMask;
  if (modifiers & MOD_CONTROL) mask |= ControlMask;
  if (modifiers & MOD_ALT) mask |= Mod1Mask;
  if (modifiers & MOD_WIN) mask |= Mod4Mask;
  return mask;
}

// Two virtual keys can share a keycode (the keypad's decimal and separator keys do on some layouts); the
// server sees one grab for both, which must stay until neither is registered.
bool X11HotKeyService::SharesGrab(const Combination& combination) const {
  const unsigned keycode = keycodes_[combination.vk];
  const unsigned mask = ModifierMask(combination.modifiers);
  for (const auto& [key, held] : Registrations()) {
    if (held.vk <= 0xFF && keycodes_[held.vk] > 0 && static_cast<unsigned>(keycodes_[held.vk]) == keycode &&
        ModifierMask(held.modifiers) == mask && !(held == combination)) {
      return true;
    }
  }
  return false;
}

bool X11HotKeyService::Acquire(const Combination& combination) {
  const unsigned keycode = Keycode(combination.vk);
  if (keycode == 0) return true;
  if (SharesGrab(combination)) return true;
  const unsigned mask = ModifierMask(combination.modifiers);
  bool refused = false;
  Trapped(x_, display_, [&](const std::vector<unsigned long>& failed) {
    SendGrabs(keycode, mask);
    x_.Sync(display_, False);
    // BadAccess: another client holds some variant. Give back the variants that we did get, before anyone
    // else can see them.
    refused = !failed.empty();
    if (refused) SendUngrabs(keycode, mask);
  });
  return !refused;
}

bool X11HotKeyService::CouldAcquire(const Combination& combination) { return CouldAcquireEach({combination})[0]; }

std::vector<bool> X11HotKeyService::CouldAcquireEach(const std::vector<Combination>& combinations) {
  std::vector<bool> free(combinations.size(), true);
  // The serials [first, end) of one combination's grabs.
  struct Asked {
    std::size_t position;
    unsigned keycode;
    unsigned mask;
    unsigned long first = 0;
    unsigned long end = 0;
  };
  std::vector<Asked> asked;
  for (std::size_t i = 0; i < combinations.size(); ++i) {
    // Looked up first: the first look-up waits for the keyboard mapping.
    const unsigned keycode = Keycode(combinations[i].vk);
    if (keycode == 0 || SharesGrab(combinations[i])) continue;
    asked.push_back({i, keycode, ModifierMask(combinations[i].modifiers)});
  }
  if (asked.empty()) return free;
  // The keys we hold a registration on: their probes give back exactly what they took, so that ours stay.
  std::vector<bool> holding(256, false);
  for (const auto& [key, held] : Registrations()) {
    if (held.vk <= 0xFF && keycodes_[held.vk] > 0) holding[static_cast<unsigned>(keycodes_[held.vk])] = true;
  }
  // Most keys are held by no other client with any modifiers. One grab of such a key with any modifiers fails
  // exactly when some other client's grab of it would make a probe of one of its combinations fail (a grab that
  // matches a combination also matches the key with any modifiers), so it answers all its combinations with two
  // requests; only the keys it finds taken get a probe per combination. Keys we hold a registration on are
  // probed one by one: an ungrab with any modifiers would drop our own grabs.
  std::stable_sort(asked.begin(), asked.end(), [](const Asked& a, const Asked& b) { return a.keycode < b.keycode; });
  std::vector<Asked> probed;
  const std::vector<unsigned long> failed = Trapped(x_, display_, [&](const std::vector<unsigned long>& failedSoFar) {
    std::vector<bool> taken(256, false);
    std::vector<std::pair<unsigned, unsigned long>> wholeKeys;  // keycode, serial of its grab
    for (std::size_t i = 0; i < asked.size(); ++i) {
      const unsigned keycode = asked[i].keycode;
      if (holding[keycode] || (i > 0 && asked[i - 1].keycode == keycode)) continue;
      wholeKeys.emplace_back(keycode, NextRequest(display_));
      x_.GrabKey(display_, static_cast<int>(keycode), AnyModifier, root_, True, GrabModeAsync, GrabModeAsync);
      x_.UngrabKey(display_, static_cast<int>(keycode), AnyModifier, root_);
    }
    if (!wholeKeys.empty()) {
      x_.Sync(display_, False);
      for (const auto& [keycode, serial] : wholeKeys) {
        if (std::find(failedSoFar.begin(), failedSoFar.end(), serial) != failedSoFar.end()) taken[keycode] = true;
      }
    }
    // The probes of one key go together, and a key of which we hold nothing is given back whole by one ungrab
    // with any modifiers: half the requests. Our own grabs never refuse each other, so a probe's answer is what
    // it would be alone. Nothing waits in between: the server answers in order, so when it has answered the last
    // request it has read every ungrab, and one round trip answers them all. An ungrab never releases another
    // client's grab.
    for (std::size_t i = 0; i < asked.size();) {
      const unsigned keycode = asked[i].keycode;
      if (!holding[keycode] && !taken[keycode]) {
        for (; i < asked.size() && asked[i].keycode == keycode; ++i) {
        }
        continue;
      }
      for (; i < asked.size() && asked[i].keycode == keycode; ++i) {
        Asked& probe = probed.emplace_back(asked[i]);
        probe.first = NextRequest(display_);
        SendGrabs(keycode, probe.mask);
        probe.end = NextRequest(display_);
        if (holding[keycode]) SendUngrabs(keycode, probe.mask);
      }
      if (!holding[keycode]) x_.UngrabKey(display_, static_cast<int>(keycode), AnyModifier, root_);
    }
  });
  for (const unsigned long serial : failed) {
    // The last probe whose grabs start at or before the failed request; the whole-key grabs come before all.
    auto it = std::upper_bound(probed.begin(), probed.end(), serial,
                               [](unsigned long s, const Asked& probe) { return s < probe.first; });
    if (it == probed.begin()) continue;
    --it;
    if (serial < it->end) free[it->position] = false;
  }
  return free;
}

void X11HotKeyService::Release(const Combination& combination) {
  const unsigned keycode = Keycode(combination.vk);
  if (keycode == 0 || SharesGrab(combination)) return;
  Ungrab(keycode, ModifierMask(combination.modifiers));
}

void X11HotKeyService::SendGrabs(unsigned keycode, unsigned mask) {
  for (unsigned lock : lockVariants_) {
    x_.GrabKey(display_, static_cast<int>(keycode), mask | lock, root_, True, GrabModeAsync, GrabModeAsync);
  }
}

void X11HotKeyService::SendUngrabs(unsigned keycode, unsigned mask) {
  for (unsigned lock : lockVariants_) x_.UngrabKey(display_, static_cast<int>(keycode), mask | lock, root_);
}

void X11HotKeyService::Ungrab(unsigned keycode, unsigned mask) {
  SendUngrabs(keycode, mask);
  // Wait for the server: until it has read the ungrab, another client's grab of the combination still fails,
  // so an Unregister that only sent it would leave the key held past its return.
  x_.Sync(display_, False);
}

std::shared_ptr<HotKeyService> MakeX11HotKeyService(const char* display) {
  if (display == nullptr) {
    const char* fromEnvironment = std::getenv("DISPLAY");
    if (fromEnvironment == nullptr || *fromEnvironment == '\0') return nullptr;
  }
  const X11Library* x = LoadX11();
  if (x == nullptr) return nullptr;
  ::Display* connection = x->OpenDisplay(display);
  if (connection == nullptr) return nullptr;
  return std::make_shared<X11HotKeyService>(connection);
}

}  // namespace quarn::platform::hotkey
