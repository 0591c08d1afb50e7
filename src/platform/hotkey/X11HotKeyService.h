#pragma once
// Global hot keys on an X11 display. A registration is a passive grab of the key on the root window; the
// server refuses it (BadAccess) while another client holds the same key and modifiers, which is exactly
// the question the probe asks. Each combination is grabbed with and without Caps Lock and Num Lock, as hot-
// key managers grab theirs, so that a combination held in any of those variants counts as taken.
//
// Trial grabs are made with the server held, so that another client (another of our runs probing the same
// display, say) never sees them as held.
//
// A key that has no keycode on this keyboard cannot be pressed, so no client can hold it: registering it
// succeeds and grabs nothing. Keycode 0 (AnyKey) is never grabbed.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/hotkey/HotKeyService.h"

struct _XDisplay;

namespace quarn::platform::hotkey {

struct X11Library;

// The X keysym a Windows virtual-key code stands for on a US keyboard; 0 (NoSymbol) when none.
unsigned long VirtualKeyToKeysym(std::uint32_t vk);

class X11HotKeyService final : public HotKeyServiceBase {
public:
  // Takes ownership of an open display connection.
  explicit X11HotKeyService(_XDisplay* display);
  ~X11HotKeyService() override;
  X11HotKeyService(const X11HotKeyService&) = delete;
  X11HotKeyService& operator=(const X11HotKeyService&) = delete;

  std::string Description() const override;

  // The keycode the combination's key has on this keyboard; 0 when none.
  unsigned Keycode(std::uint32_t vk);
  // The X modifier mask of MOD_* flags.
  static unsigned ModifierMask(std::uint32_t modifiers);
  // The lock modifiers every grab is repeated with (0 first).
  const std::vector<unsigned>& LockVariants() const { return lockVariants_; }
  _XDisplay* Display() const { return display_; }

protected:
  bool Acquire(const Combination& combination) override;
  void Release(const Combination& combination) override;
  // Grab and ungrab every combination in two round trips (one grab per key first, then the combinations of the
  // keys it finds taken), holding the server meanwhile.
  bool CouldAcquire(const Combination& combination) override;
  std::vector<bool> CouldAcquireEach(const std::vector<Combination>& combinations) override;

private:
  bool SharesGrab(const Combination& combination) const;
  // Queue the requests for every lock variant; nothing waits for the server.
  void SendGrabs(unsigned keycode, unsigned mask);
  void SendUngrabs(unsigned keycode, unsigned mask);
  // Ungrabs every variant and waits until the server has read them.
  void Ungrab(unsigned keycode, unsigned mask);

  const X11Library& x_;
  _XDisplay* display_;
  unsigned long root_;
  std::vector<unsigned> lockVariants_;
  std::array<int, 256> keycodes_;  // -1 until looked up
};

}  // namespace quarn::platform::hotkey
