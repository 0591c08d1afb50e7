// The X11 backend against a real X server (Xvfb under scripts/test). Other X clients are further
// connections of this process: the server tells clients apart by connection, not by process.
#include <gtest/gtest.h>
// After gtest: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "platform/Environment.h"
#include "platform/hotkey/X11HotKeyService.h"
#include "support/X11Client.h"

namespace quarn::platform::hotkey {
namespace {

using test::Client;
using test::DisplayMissing;
using test::OnCi;

// The service takes Windows virtual-key codes, while the test clients grab by X keysym, so each
// key used on both sides has two names here.
constexpr std::uint32_t VK_PRINT = 0x2A;
constexpr std::uint32_t VK_F10 = 0x79;
constexpr std::uint32_t VK_F11 = 0x7A;
constexpr std::uint32_t VK_F12 = 0x7B;

// One test, so that no two processes of this suite grab on the shared display at once.
TEST(X11HotKeyServiceTest, ProbesSeeOtherClientsGrabsAndLeaveNoGrabBehind) {
  // Without a display a local run skips, but a CI run fails, so that the backend cannot go
  // untested unnoticed.
  if (DisplayMissing()) {
    if (OnCi()) FAIL() << "CI=true but DISPLAY is not set: the X11 hot-key backend went untested";
    GTEST_SKIP() << "no DISPLAY";
  }
  Client holder;
  ASSERT_TRUE(holder) << "cannot open DISPLAY " << std::getenv("DISPLAY");
  auto made = MakeX11HotKeyService(nullptr);
  ASSERT_NE(made, nullptr);
  // The test also reads the backend's lock variants, keycodes and registration count, so it works
  // on the concrete type; made keeps the ownership.
  auto* service = dynamic_cast<X11HotKeyService*>(made.get());
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(service->Description().rfind("X11 display ", 0), 0u);
  // With four variants the third is Num Lock alone. Otherwise numLock stays 0 and the steps that
  // need it are left out.
  const unsigned numLock = service->LockVariants().size() == 4 ? service->LockVariants()[2] : 0;

  ASSERT_EQ(holder.Grab(XK_F12, ControlMask | Mod1Mask), 0) << "Ctrl+Alt+F12 is held by something else already";
  // Returns true when the combination is taken. A successful registration is undone at once, so
  // the id can be used again by the next probe.
  auto probe = [&](std::uint32_t modifiers, std::uint32_t vk) {
    if (!service->Register(0, 0xC123, modifiers, vk)) return true;
    EXPECT_TRUE(service->Unregister(0, 0xC123));
    return false;
  };

  {
    SCOPED_TRACE("held by another client: taken; free: free");
    // Cleared first, so that the code read below can only come from this probe; a refused probe
    // returns without another service call that might overwrite it.
    SetLastError(0);
    EXPECT_TRUE(probe(MOD_CONTROL | MOD_ALT, VK_F12));
    EXPECT_EQ(GetLastError(), ERROR_HOTKEY_ALREADY_REGISTERED);
    EXPECT_FALSE(probe(MOD_CONTROL | MOD_ALT, VK_F11));
    EXPECT_FALSE(probe(MOD_CONTROL, VK_F12));  // other modifiers, other combination
    // The same answers from the one-exchange form the system repository probes with.
    SetLastError(0);
    // The result is the reverse of probe's: true means the combination was free.
    EXPECT_FALSE(service->RegisterAndUnregister(0, 0xC123, MOD_CONTROL | MOD_ALT, VK_F12));
    EXPECT_EQ(GetLastError(), ERROR_HOTKEY_ALREADY_REGISTERED);
    EXPECT_TRUE(service->RegisterAndUnregister(0, 0xC123, MOD_CONTROL | MOD_ALT, VK_F11));
    EXPECT_EQ(service->RegisteredCount(), 0u);
  }
  {
    SCOPED_TRACE("no probe leaves a grab behind");
    Client third;
    ASSERT_TRUE(third);
    // X counts the lock modifiers as part of a grab, so the same keys with Caps Lock or Num Lock
    // on are separate grabs, and a leftover could sit in one variant only.
    for (unsigned lock : service->LockVariants()) {
      EXPECT_EQ(third.Grab(XK_F11, ControlMask | Mod1Mask | lock), 0) << "lock " << lock;
      third.Ungrab(XK_F11, ControlMask | Mod1Mask | lock);
    }
    // The refused probe may have got the lock variants before the server refused the plain one.
    holder.Ungrab(XK_F12, ControlMask | Mod1Mask);
    // The holder has let go, so a refusal here could only come from a grab the service's failed
    // probe left behind.
    for (unsigned lock : service->LockVariants()) {
      EXPECT_EQ(third.Grab(XK_F12, ControlMask | Mod1Mask | lock), 0) << "lock " << lock;
      third.Ungrab(XK_F12, ControlMask | Mod1Mask | lock);
    }
  }
  {
    SCOPED_TRACE("a registration really holds the combination until it is unregistered");
    Client third;
    ASSERT_TRUE(service->Register(0, 1, MOD_CONTROL | MOD_SHIFT, VK_F10));
    // BadAccess is the X server's answer when another client already holds the same key and
    // modifiers.
    EXPECT_EQ(third.Grab(XK_F10, ControlMask | ShiftMask), BadAccess);
    EXPECT_TRUE(service->Unregister(0, 1));
    EXPECT_EQ(third.Grab(XK_F10, ControlMask | ShiftMask), 0);
    third.Ungrab(XK_F10, ControlMask | ShiftMask);
  }
  if (numLock != 0) {
    SCOPED_TRACE("a combination held only with Num Lock on counts as taken");
    // The plain combination stays free here; one refused lock variant must be enough to refuse the
    // whole registration.
    ASSERT_EQ(holder.Grab(XK_F10, ControlMask | Mod1Mask | numLock), 0);
    EXPECT_TRUE(probe(MOD_CONTROL | MOD_ALT, VK_F10));
    holder.Ungrab(XK_F10, ControlMask | Mod1Mask | numLock);
    EXPECT_FALSE(probe(MOD_CONTROL | MOD_ALT, VK_F10));
  }
  {
    SCOPED_TRACE("a key this keyboard lacks is free and grabs nothing");
    // Keycode 0 means the keyboard has no such key. Registering it still succeeds, with nothing to
    // grab on the server.
    EXPECT_EQ(service->Keycode(VK_PRINT), 0u);
    EXPECT_FALSE(probe(MOD_CONTROL, VK_PRINT));
  }
  {
    SCOPED_TRACE("a sweep of every examined key finds exactly the held ones, one by one and all at once");
    constexpr std::uint32_t VK_F9 = 0x78;
    ASSERT_EQ(holder.Grab(XK_F12, ControlMask | Mod1Mask), 0);
    if (numLock != 0) {
      ASSERT_EQ(holder.Grab(XK_F9, ShiftMask | numLock | LockMask), 0);
    }
    ASSERT_TRUE(service->Register(0, 1, MOD_CONTROL | MOD_SHIFT, VK_F10));  // ours: refused as well
    // A key held with modifiers never probed: taken as a whole, yet each of its probed combinations is free.
    // A key held with any modifiers: every combination of it taken.
    constexpr std::uint32_t VK_F7 = 0x76;
    ASSERT_EQ(holder.Grab(XK_F8, Mod3Mask), 0);
    ASSERT_EQ(holder.Grab(XK_F7, AnyModifier), 0);
    // The bits are Alt 1, Ctrl 2 and Shift 4, so the order is none, Shift, Ctrl, Ctrl+Shift, Alt,
    // Alt+Shift, Alt+Ctrl and all three.
    const std::uint32_t modifierOrder[] = {0, 4, 2, 6, 1, 5, 3, 7};
    // The codes rise from here to the last loop: 109 keys, which with 8 modifier sets give 872
    // combinations.
    std::vector<std::uint32_t> keys = {0x08, 0x09, 0x0C, 0x0D, 0x1B, 0x1C};
    for (std::uint32_t k = 0x20; k <= 0x2F; ++k) keys.push_back(k);
    for (std::uint32_t k = 0x30; k <= 0x39; ++k) keys.push_back(k);
    for (std::uint32_t k = 0x41; k <= 0x5A; ++k) keys.push_back(k);
    for (std::uint32_t k = 0x60; k <= 0x87; ++k) keys.push_back(k);
    for (std::uint32_t k = 0xBA; k <= 0xC0; ++k) keys.push_back(k);
    for (std::uint32_t k = 0xDB; k <= 0xDE; ++k) keys.push_back(k);
    std::vector<Combination> combinations;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> taken;
    for (std::uint32_t vk : keys) {
      for (std::uint32_t modifiers : modifierOrder) {
        // Kept in probing order, so that the call for all at once is asked exactly what the single
        // probes were.
        combinations.push_back({modifiers, vk});
        if (!service->RegisterAndUnregister(0, 0xC123, modifiers, vk)) taken.emplace_back(modifiers, vk);
      }
    }
    // Vector equality is ordered, so entries follow the sweep: F7 (0x76) with its eight sets, F9,
    // F10, then F12. F9 was grabbed with both locks on but is reported as plain Shift, and F8 is
    // absent because Mod3 is in no probed set.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> expected;
    for (std::uint32_t modifiers : modifierOrder) expected.emplace_back(modifiers, VK_F7);
    if (numLock != 0) expected.emplace_back(MOD_SHIFT, VK_F9);
    expected.emplace_back(MOD_CONTROL | MOD_SHIFT, VK_F10);
    expected.emplace_back(MOD_ALT | MOD_CONTROL, VK_F12);
    EXPECT_EQ(taken, expected);

    // Answer i belongs to combination i, which is how the refused ones are recovered below.
    const std::vector<bool> registered = service->RegisterAndUnregisterEach(0, 0xC123, combinations);
    ASSERT_EQ(registered.size(), combinations.size());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> takenAtOnce;
    for (std::size_t i = 0; i < combinations.size(); ++i) {
      if (!registered[i]) takenAtOnce.emplace_back(combinations[i].modifiers, combinations[i].vk);
    }
    EXPECT_EQ(takenAtOnce, expected);
    // Only our own Ctrl+Shift+F10 is still registered; the sweep's trial id is not counted.
    EXPECT_EQ(service->RegisteredCount(), 1u);

    // Nothing of either sweep stays held: another client gets every variant of free combinations, the first
    // and last probed among them.
    Client third;
    for (unsigned lock : service->LockVariants()) {
      // BackSpace without modifiers is the first combination (0x08 with 0) and the apostrophe with
      // all three is the last (0xDE with 7).
      for (const auto& [keysym, mask] : {std::pair{XK_BackSpace, 0u},
                                         {XK_apostrophe, ControlMask | Mod1Mask | ShiftMask},
                                         {XK_F11, ControlMask | Mod1Mask}}) {
        EXPECT_EQ(third.Grab(keysym, mask | lock), 0) << keysym << " lock " << lock;
        third.Ungrab(keysym, mask | lock);
      }
      // Both sweeps ran over this combination. Had a trial on the service's own connection been
      // ungrabbed here, it would have released the real registration with it.
      EXPECT_EQ(third.Grab(XK_F10, ControlMask | ShiftMask | lock), BadAccess)
          << "our registration outlives the sweeps over its key, lock " << lock;
    }
    // The holder's Mod3 grab on F8 does not collide with Ctrl+F8, so a refusal here would mean a
    // sweep left its own grab on the key.
    for (unsigned lock : service->LockVariants()) {
      EXPECT_EQ(third.Grab(XK_F8, ControlMask | lock), 0) << "lock " << lock;
      third.Ungrab(XK_F8, ControlMask | lock);
    }
    EXPECT_TRUE(service->Unregister(0, 1));
    if (numLock != 0) holder.Ungrab(XK_F9, ShiftMask | numLock | LockMask);
    holder.Ungrab(XK_F8, Mod3Mask);
    // Ungrabbing with AnyModifier releases every modifier combination of the key in one call.
    holder.Ungrab(XK_F7, AnyModifier);
  }
  {
    SCOPED_TRACE("all at once: the same refusals as one by one for invalid arguments and a taken id");
    ASSERT_TRUE(service->Register(0, 7, MOD_ALT, VK_F11));
    // Ctrl+F11 is free; 0x80 is no accepted modifier; key code 0x100 does not fit in a byte;
    // Alt+F11 is already held by id 7, and MOD_NOREPEAT does not make it a different combination;
    // with Ctrl the same flag is accepted.
    const std::vector<Combination> asked = {{MOD_CONTROL, VK_F11},
                                            {0x80, VK_F11},
                                            {MOD_ALT, 0x100},
                                            {MOD_ALT | MOD_NOREPEAT, VK_F11},
                                            {MOD_CONTROL | MOD_NOREPEAT, VK_F11}};
    EXPECT_EQ(service->RegisterAndUnregisterEach(0, 0xC123, asked),
              (std::vector<bool>{true, false, false, false, true}));
    // Id 7 is in use, so every entry is refused, even the two that were free under the other id.
    EXPECT_EQ(service->RegisterAndUnregisterEach(0, 7, asked), (std::vector<bool>(asked.size(), false)));
    EXPECT_TRUE(service->Unregister(0, 7));
  }
}

}  // namespace
}  // namespace quarn::platform::hotkey
