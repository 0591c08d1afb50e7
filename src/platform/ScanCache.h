#pragma once
// What one scan has read, so that each file is read and parsed once however many readers ask for it. A scan
// belongs to the thread that opened it, and scans opened inside it share its reads; when the outermost one ends
// its reads go, so the next scan (a Rescan) reads every file afresh and sees what changed on disk. Outside a
// scan nothing is kept.
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace quarn::platform {

// The reads of one scan, by kind (the type read) and key (a file name).
class ScanCache {
public:
  // What `make()` returns for (T, key), made the first time it is asked for; what make() threw is thrown again
  // at every later ask, so that a damaged file costs one parse too.
  template <typename T, typename Make>
  std::shared_ptr<T> Get(const std::string& key, Make&& make) {
    // Each reader asks for its file many times (once per binding): a hashed look-up, with no key made for it.
    auto& ofKind = entries_[std::type_index(typeid(T))];
    auto it = ofKind.find(key);
    if (it == ofKind.end()) it = ofKind.emplace(key, Entry{}).first;
    Entry& entry = it->second;  // stays where it is while make() adds reads of its own
    if (!entry.made) {
      entry.made = true;
      try {
        entry.value = std::shared_ptr<const T>(make());
      } catch (...) {
        entry.error = std::current_exception();
      }
    }
    if (entry.error) std::rethrow_exception(entry.error);
    return std::const_pointer_cast<T>(std::static_pointer_cast<const T>(entry.value));
  }

private:
  struct Entry {
    bool made = false;
    std::shared_ptr<const void> value;
    std::exception_ptr error;
  };
  std::unordered_map<std::type_index, std::unordered_map<std::string, Entry>> entries_;
};

class ScanCaches;

// An open scan; the scan ends when the last scope of its thread goes.
class ScanScope {
public:
  ScanScope() = default;
  ScanScope(ScanScope&& other) noexcept : caches_(std::exchange(other.caches_, nullptr)) {}
  ScanScope& operator=(ScanScope&& other) noexcept;
  ScanScope(const ScanScope&) = delete;
  ScanScope& operator=(const ScanScope&) = delete;
  ~ScanScope();

private:
  friend class ScanCaches;
  explicit ScanScope(std::shared_ptr<ScanCaches> caches) : caches_(std::move(caches)) {}
  std::shared_ptr<ScanCaches> caches_;
};

// The scans open on each thread, for one environment.
class ScanCaches : public std::enable_shared_from_this<ScanCaches> {
public:
  [[nodiscard]] ScanScope Open();
  // The calling thread's scan; nullptr outside one.
  std::shared_ptr<ScanCache> Current() const;

private:
  friend class ScanScope;
  void Close();

  struct ThreadScan {
    int depth = 0;
    std::shared_ptr<ScanCache> cache;
  };
  mutable std::mutex mutex_;
  std::map<std::thread::id, ThreadScan> open_;
};

}  // namespace quarn::platform
