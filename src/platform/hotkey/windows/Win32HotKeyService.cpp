#include "platform/hotkey/HotKeyService.h"

#include <map>

// After the stand-in's headers: <windows.h> defines their names as macros.
#include <windows.h>

namespace quarn::platform::hotkey {
namespace {

// The system's own hot keys: RegisterHotKey refuses (ERROR_HOTKEY_ALREADY_REGISTERED) a combination another
// program holds. Each combination we hold is registered for this thread under an id of its own.
class Win32HotKeyService final : public HotKeyServiceBase {
public:
  std::string Description() const override { return "Windows hot keys"; }

protected:
  bool Acquire(const Combination& combination) override {
    const int id = nextId_;
    if (!::RegisterHotKey(nullptr, id, combination.modifiers, combination.vk)) return false;
    nextId_ = nextId_ == 0xBFFF ? 1 : nextId_ + 1;  // the ids an application may use
    held_[combination] = id;
    return true;
  }

  void Release(const Combination& combination) override {
    if (const auto it = held_.find(combination); it != held_.end()) {
      ::UnregisterHotKey(nullptr, it->second);
      held_.erase(it);
    }
  }

private:
  int nextId_ = 1;
  std::map<Combination, int> held_;
};

}  // namespace

std::shared_ptr<HotKeyService> MakeDefaultHotKeyService() { return std::make_shared<Win32HotKeyService>(); }

}  // namespace quarn::platform::hotkey
