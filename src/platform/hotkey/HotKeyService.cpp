/*
 * Keeps our hot-key registrations and decides which requests fail before a backend is asked. The
 * registering calls take mutex_, check the arguments and existing registrations through
 * RefusalBeforeAcquire, and then call the backend's hooks with the lock still held. A lasting
 * registration enters registrations_ once Acquire succeeds; a trial never enters it. Two backends
 * live here as well: one grants every combination, the other refuses those marked as held by other
 * programs.
 */
#include "platform/hotkey/HotKeyService.h"

#include <cstdlib>

#include "platform/Environment.h"

namespace quarn::platform::hotkey {
namespace {

// The bits that decide which keys a combination takes; MOD_NOREPEAT is accepted beside them but
// never stored.
constexpr std::uint32_t kKnownModifiers = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;

// Acquire grants everything, yet the base class still refuses a duplicate id or combination.
class NoGlobalHotKeyService final : public HotKeyServiceBase {
public:
  std::string Description() const override { return "no global hot keys (no display)"; }

protected:
  bool Acquire(const Combination&) override { return true; }
  void Release(const Combination&) override {}
};

}  // namespace

// Why (window, id) cannot register the combination, before the system is asked; 0 when nothing stands in
// the way. Called with the lock held.
std::uint32_t HotKeyServiceBase::RefusalBeforeAcquire(HWND window, int id, std::uint32_t modifiers,
                                                      std::uint32_t vk) const {
  // The limit on vk is more than a formality: the X11 backend indexes a 256-entry table with it,
  // so 0x100 must not get through.
  if ((modifiers & ~(kKnownModifiers | MOD_NOREPEAT)) != 0 || vk > 0xFF) return ERROR_INVALID_PARAMETER;
  if (registrations_.contains({window, id})) return ERROR_HOTKEY_ALREADY_REGISTERED;
  const Combination combination = CombinationOf(modifiers, vk);
  // The map is ordered by (window, id), so finding a combination takes a scan. Both sides have
  // been through CombinationOf, so the same keys with and without MOD_NOREPEAT collide.
  for (const auto& [key, held] : registrations_) {
    if (held == combination) return ERROR_HOTKEY_ALREADY_REGISTERED;
  }
  return 0;
}

// The auto-repeat flag changes how the hot key fires, not which keys it takes.
Combination HotKeyServiceBase::CombinationOf(std::uint32_t modifiers, std::uint32_t vk) {
  return Combination{modifiers & kKnownModifiers, vk};
}

bool HotKeyServiceBase::Register(HWND window, int id, std::uint32_t modifiers, std::uint32_t vk) {
  std::lock_guard lock(mutex_);
  ++registerCalls_;
  if (const std::uint32_t refusal = RefusalBeforeAcquire(window, id, modifiers, vk); refusal != 0) {
    SetLastError(refusal);
    return false;
  }
  const Combination combination = CombinationOf(modifiers, vk);
  if (!Acquire(combination)) {
    SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
    return false;
  }
  // The check above ruled out this (window, id) under the same lock, so the insertion cannot meet
  // an existing entry.
  registrations_.emplace(std::pair{window, id}, combination);
  return true;
}

// Leaves registrations_ untouched. A successful trial adds one to both call counters, a refused
// one only to registerCalls_.
bool HotKeyServiceBase::RegisterAndUnregister(HWND window, int id, std::uint32_t modifiers, std::uint32_t vk) {
  std::lock_guard lock(mutex_);
  ++registerCalls_;
  if (const std::uint32_t refusal = RefusalBeforeAcquire(window, id, modifiers, vk); refusal != 0) {
    SetLastError(refusal);
    return false;
  }
  if (!CouldAcquire(CombinationOf(modifiers, vk))) {
    SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
    return false;
  }
  ++unregisterCalls_;
  return true;
}

std::vector<bool> HotKeyServiceBase::RegisterAndUnregisterEach(HWND window, int id,
                                                               const std::vector<Combination>& combinations) {
  std::lock_guard lock(mutex_);
  std::vector<bool> registered(combinations.size(), false);
  // Only the combinations nothing of ours stands in the way of go to the system, all at once.
  std::vector<Combination> asked;
  // Index in combinations of each entry in asked. If the second of three is refused here,
  // positions is {0, 2} and free[1] answers for combinations[2].
  std::vector<std::size_t> positions;
  for (std::size_t i = 0; i < combinations.size(); ++i) {
    const Combination& c = combinations[i];
    ++registerCalls_;
    // The reason is dropped to leave the last error alone, and the entry stays false. Equal
    // entries in the list do not refuse each other, since trials are not recorded.
    if (RefusalBeforeAcquire(window, id, c.modifiers, c.vk) != 0) continue;
    asked.push_back(CombinationOf(c.modifiers, c.vk));
    positions.push_back(i);
  }
  const std::vector<bool> free = CouldAcquireEach(asked);
  for (std::size_t j = 0; j < positions.size(); ++j) {
    if (!free[j]) continue;
    registered[positions[j]] = true;
    ++unregisterCalls_;
  }
  return registered;
}

bool HotKeyServiceBase::CouldAcquire(const Combination& combination) {
  if (!Acquire(combination)) return false;
  Release(combination);
  return true;
}

std::vector<bool> HotKeyServiceBase::CouldAcquireEach(const std::vector<Combination>& combinations) {
  std::vector<bool> free;
  free.reserve(combinations.size());
  for (const Combination& combination : combinations) free.push_back(CouldAcquire(combination));
  return free;
}

bool HotKeyServiceBase::Unregister(HWND window, int id) {
  std::lock_guard lock(mutex_);
  ++unregisterCalls_;
  const auto it = registrations_.find({window, id});
  if (it == registrations_.end()) {
    SetLastError(ERROR_HOTKEY_NOT_REGISTERED);
    return false;
  }
  // Copied because the erase invalidates the iterator. Erasing before Release means that
  // Registrations() lists only what remains while the backend gives the combination back.
  const Combination combination = it->second;
  registrations_.erase(it);
  Release(combination);
  return true;
}

bool HotKeyServiceBase::IsRegistered(HWND window, int id) const {
  std::lock_guard lock(mutex_);
  return registrations_.contains({window, id});
}

std::size_t HotKeyServiceBase::RegisteredCount() const {
  std::lock_guard lock(mutex_);
  return registrations_.size();
}

std::size_t HotKeyServiceBase::RegisterCalls() const {
  std::lock_guard lock(mutex_);
  return registerCalls_;
}

std::size_t HotKeyServiceBase::UnregisterCalls() const {
  std::lock_guard lock(mutex_);
  return unregisterCalls_;
}

void InMemoryHotKeyService::HoldByOtherProgram(std::uint32_t modifiers, std::uint32_t vk) {
  std::lock_guard lock(mutex_);
  // Reduced to the bits CombinationOf keeps, so that a hold given with MOD_NOREPEAT still matches
  // in Acquire. Registrations already made are not affected.
  heldByOthers_.insert({modifiers & kKnownModifiers, vk});
}

void InMemoryHotKeyService::ReleaseByOtherProgram(std::uint32_t modifiers, std::uint32_t vk) {
  std::lock_guard lock(mutex_);
  heldByOthers_.erase({modifiers & kKnownModifiers, vk});
}

// Runs with mutex_ already held by the base class; the mutex is not recursive, so it must not be
// locked again here.
bool InMemoryHotKeyService::Acquire(const Combination& combination) { return !heldByOthers_.contains(combination); }

// Nothing to give back: Acquire only looks at heldByOthers_, and our own registrations are kept by
// the base class.
void InMemoryHotKeyService::Release(const Combination&) {}

std::shared_ptr<InMemoryHotKeyService> MakeInMemoryHotKeyService() { return std::make_shared<InMemoryHotKeyService>(); }

std::shared_ptr<HotKeyService> MakeNoGlobalHotKeyService() { return std::make_shared<NoGlobalHotKeyService>(); }

}  // namespace quarn::platform::hotkey
