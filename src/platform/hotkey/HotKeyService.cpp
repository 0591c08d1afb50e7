#include "platform/hotkey/HotKeyService.h"

#include <cstdlib>

#include "platform/Environment.h"

namespace quarn::platform::hotkey {
namespace {

constexpr std::uint32_t kKnownModifiers = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;

class NoGlobalHotKeyService final : public HotKeyServiceBase {
public:
  std::string Description() const override { return "no global hot keys (no display)"; }

protected:
  bool Acquire(const Combination&) override { return true; }
  void Release(const Combination&) override {}
};

}  // namespace

bool HotKeyServiceBase::Register(HWND window, int id, std::uint32_t modifiers, std::uint32_t vk) {
  std::lock_guard lock(mutex_);
  ++registerCalls_;
  if ((modifiers & ~(kKnownModifiers | MOD_NOREPEAT)) != 0 || vk > 0xFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // The auto-repeat flag changes how the hot key fires, not which keys it takes.
  const Combination combination{modifiers & kKnownModifiers, vk};
  if (registrations_.contains({window, id})) {
    SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
    return false;
  }
  for (const auto& [key, held] : registrations_) {
    if (held == combination) {
      SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
      return false;
    }
  }
  if (!Acquire(combination)) {
    SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
    return false;
  }
  registrations_.emplace(std::pair{window, id}, combination);
  return true;
}

bool HotKeyServiceBase::Unregister(HWND window, int id) {
  std::lock_guard lock(mutex_);
  ++unregisterCalls_;
  const auto it = registrations_.find({window, id});
  if (it == registrations_.end()) {
    SetLastError(ERROR_HOTKEY_NOT_REGISTERED);
    return false;
  }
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
  heldByOthers_.insert({modifiers & kKnownModifiers, vk});
}

void InMemoryHotKeyService::ReleaseByOtherProgram(std::uint32_t modifiers, std::uint32_t vk) {
  std::lock_guard lock(mutex_);
  heldByOthers_.erase({modifiers & kKnownModifiers, vk});
}

bool InMemoryHotKeyService::IsHeldByOtherProgram(std::uint32_t modifiers, std::uint32_t vk) const {
  std::lock_guard lock(mutex_);
  return heldByOthers_.contains({modifiers & kKnownModifiers, vk});
}

bool InMemoryHotKeyService::Acquire(const Combination& combination) {
  return !heldByOthers_.contains(combination);
}

void InMemoryHotKeyService::Release(const Combination&) {}

std::shared_ptr<InMemoryHotKeyService> MakeInMemoryHotKeyService() {
  return std::make_shared<InMemoryHotKeyService>();
}

std::shared_ptr<HotKeyService> MakeNoGlobalHotKeyService() { return std::make_shared<NoGlobalHotKeyService>(); }

std::shared_ptr<HotKeyService> MakeDefaultHotKeyService() {
  const char* display = std::getenv("DISPLAY");
  if (display && *display) {
    if (auto x11 = MakeX11HotKeyService(display)) return x11;
  }
  return MakeNoGlobalHotKeyService();
}

}  // namespace quarn::platform::hotkey
