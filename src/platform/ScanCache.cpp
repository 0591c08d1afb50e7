/*
 * Counts nested scans per thread: Open raises the depth and makes the cache at the first level,
 * and each scope gives its level back through Close. Close looks up the thread it runs on, so a
 * scope must end on the thread that opened it.
 */
#include "platform/ScanCache.h"

namespace quarn::platform {

ScanScope& ScanScope::operator=(ScanScope&& other) noexcept {
  if (this != &other) {
    if (caches_) caches_->Close();
    // Leaves other empty, so its destructor does not close the same level twice.
    caches_ = std::exchange(other.caches_, nullptr);
  }
  return *this;
}

ScanScope::~ScanScope() {
  if (caches_) caches_->Close();
}

ScanScope ScanCaches::Open() {
  std::lock_guard lock(mutex_);
  ThreadScan& open = open_[std::this_thread::get_id()];
  if (open.depth++ == 0) open.cache = std::make_shared<ScanCache>();
  return ScanScope(shared_from_this());
}

std::shared_ptr<ScanCache> ScanCaches::Current() const {
  std::lock_guard lock(mutex_);
  const auto it = open_.find(std::this_thread::get_id());
  return it == open_.end() ? nullptr : it->second.cache;
}

void ScanCaches::Close() {
  std::shared_ptr<ScanCache> ended;  // released after the lock: its reads may hold the environment
  {
    std::lock_guard lock(mutex_);
    const auto it = open_.find(std::this_thread::get_id());
    if (it == open_.end()) return;
    if (--it->second.depth == 0) {
      ended = std::move(it->second.cache);
      open_.erase(it);
    }
  }
}

}  // namespace quarn::platform
