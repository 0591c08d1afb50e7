#pragma once
// Runs a clean-up step when a scope ends, by return or by exception, so that a key opened, a document
// activated or an atom added is given back on every way out without a guard struct or a catch-and-rethrow:
//
//   if (!registry->OpenKeyReadOnly(key)) return;
//   ScopeExit close([&] { registry->CloseKey(); });
//
// Release() drops the step, for clean-up that only a failure needs (the success path keeps what it made).
// The step runs from a destructor: it must not raise.
#include <type_traits>
#include <utility>

namespace quarn::platform {

template <typename Callable>
class [[nodiscard]] ScopeExit {
  static_assert(std::is_nothrow_move_constructible_v<Callable> || std::is_copy_constructible_v<Callable>);

public:
  explicit ScopeExit(Callable callable) : callable_(std::move(callable)) {}
  ScopeExit(ScopeExit&& other) noexcept(std::is_nothrow_move_constructible_v<Callable>)
      : callable_(std::move(other.callable_)), engaged_(std::exchange(other.engaged_, false)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ScopeExit& operator=(ScopeExit&&) = delete;
  ~ScopeExit() {
    if (engaged_) callable_();
  }

  void Release() noexcept { engaged_ = false; }

private:
  Callable callable_;
  bool engaged_ = true;
};

template <typename Callable>
ScopeExit(Callable) -> ScopeExit<Callable>;

}  // namespace quarn::platform
