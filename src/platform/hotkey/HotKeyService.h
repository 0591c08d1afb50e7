#pragma once
// Global hot-key registration, the stand-in for RegisterHotKey / UnregisterHotKey. A registration is named
// by (window, id), as on Windows; a combination is a set of MOD_* flags and a virtual-key code. Failures set
// the calling thread's last error (platform::SetLastError).
//
// Backends: X11 (a passive key grab on the root window, which another client's grab of the same
// combination refuses), "no global hot keys" (a session without a display: nothing can be held, so every
// combination is free), and an in-memory one for tests.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/WinErrors.h"
#include "platform/WinTypes.h"

namespace quarn::platform::hotkey {

inline constexpr std::uint32_t MOD_NOREPEAT = 0x4000;

// A combination as the backends compare it: MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN, and the key.
struct Combination {
  std::uint32_t modifiers = 0;
  std::uint32_t vk = 0;
  auto operator<=>(const Combination&) const = default;
};

class HotKeyService {
public:
  virtual ~HotKeyService() = default;
  // False when the combination is held (by another program, or by another of our registrations), when
  // (window, id) is already registered, or when the arguments are invalid (unknown modifier bits, a key
  // above 0xFF).
  virtual bool Register(HWND window, int id, std::uint32_t modifiers, std::uint32_t vk) = 0;
  // False (ERROR_HOTKEY_NOT_REGISTERED) when (window, id) is not registered.
  virtual bool Unregister(HWND window, int id) = 0;
  // Register followed at once by Unregister when it succeeded: true when the registration succeeded, with
  // the last error Register would set. Nothing stays registered. A backend may do both halves in one
  // exchange with its system, since nobody can use the registration between them.
  virtual bool RegisterAndUnregister(HWND window, int id, std::uint32_t modifiers, std::uint32_t vk) = 0;
  // RegisterAndUnregister for each combination in turn (modifiers may carry MOD_NOREPEAT): each answer is the
  // one it would give; the last error is left as it was. A backend asks its system once for all of them, and
  // no other program sees our trial registrations.
  virtual std::vector<bool> RegisterAndUnregisterEach(HWND window, int id,
                                                      const std::vector<Combination>& combinations) = 0;
  // What the registrations reach, for messages: "X11 display :0", "no global hot keys", ...
  virtual std::string Description() const = 0;
};

// The bookkeeping every backend shares: our own registrations by (window, id), the Windows failure rules,
// and one lock. A backend says only whether the system lets it hold a combination.
class HotKeyServiceBase : public HotKeyService {
public:
  bool Register(HWND window, int id, std::uint32_t modifiers, std::uint32_t vk) final;
  bool Unregister(HWND window, int id) final;
  bool RegisterAndUnregister(HWND window, int id, std::uint32_t modifiers, std::uint32_t vk) final;
  std::vector<bool> RegisterAndUnregisterEach(HWND window, int id, const std::vector<Combination>& combinations) final;

  bool IsRegistered(HWND window, int id) const;
  std::size_t RegisteredCount() const;
  // Calls made so far, counted whether they succeeded or not.
  std::size_t RegisterCalls() const;
  std::size_t UnregisterCalls() const;

protected:
  // Takes the combination from the system; false when the system refuses it. Called with the lock held,
  // never for a combination that one of our registrations already holds.
  virtual bool Acquire(const Combination& combination) = 0;
  // Gives back a combination that Acquire took.
  virtual void Release(const Combination& combination) = 0;
  // Whether Acquire would succeed, taking nothing: Acquire then Release unless the backend can do better.
  virtual bool CouldAcquire(const Combination& combination);
  // CouldAcquire for each combination; the backend's chance to ask its system once for all of them.
  virtual std::vector<bool> CouldAcquireEach(const std::vector<Combination>& combinations);
  // Our registrations, for backends whose system does not tell two of our combinations apart.
  const std::map<std::pair<HWND, int>, Combination>& Registrations() const { return registrations_; }

  mutable std::mutex mutex_;

private:
  std::uint32_t RefusalBeforeAcquire(HWND window, int id, std::uint32_t modifiers, std::uint32_t vk) const;
  static Combination CombinationOf(std::uint32_t modifiers, std::uint32_t vk);

  std::map<std::pair<HWND, int>, Combination> registrations_;
  std::size_t registerCalls_ = 0;
  std::size_t unregisterCalls_ = 0;
};

// Hot keys in a process of their own: "other programs" hold whatever a test says.
class InMemoryHotKeyService final : public HotKeyServiceBase {
public:
  void HoldByOtherProgram(std::uint32_t modifiers, std::uint32_t vk);
  void ReleaseByOtherProgram(std::uint32_t modifiers, std::uint32_t vk);
  std::string Description() const override { return "in-memory hot keys"; }

protected:
  bool Acquire(const Combination& combination) override;
  void Release(const Combination& combination) override;

private:
  std::set<Combination> heldByOthers_;
};

std::shared_ptr<InMemoryHotKeyService> MakeInMemoryHotKeyService();

// A session without global hot keys: every registration succeeds (unless its id is taken).
std::shared_ptr<HotKeyService> MakeNoGlobalHotKeyService();

// The X11 backend on the named display (nullptr: $DISPLAY); nullptr when no display can be opened.
std::shared_ptr<HotKeyService> MakeX11HotKeyService(const char* display = nullptr);

// X11 when $DISPLAY names a display that can be opened, "no global hot keys" otherwise.
std::shared_ptr<HotKeyService> MakeDefaultHotKeyService();

}  // namespace quarn::platform::hotkey
