#pragma once
// A FIFO for tests of readers that must refuse one. Should a reader open it all the same, a writer opens and
// closes the other end every few milliseconds, so that the reader sees an empty file instead of waiting for
// ever: the test then fails instead of hanging.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

namespace quarn::test {

class UnblockedFifo {
public:
  explicit UnblockedFifo(std::filesystem::path path) : path_(std::move(path)) {
    ok_ = ::mkfifo(path_.c_str(), 0600) == 0;
    writer_ = std::thread([this] {
      while (!stop_) {
        // Succeeds only while a reader has the FIFO open.
        if (const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); fd >= 0) ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
  }
  ~UnblockedFifo() {
    stop_ = true;
    writer_.join();
  }
  UnblockedFifo(const UnblockedFifo&) = delete;
  UnblockedFifo& operator=(const UnblockedFifo&) = delete;

  bool Made() const { return ok_; }
  const std::filesystem::path& Path() const { return path_; }

private:
  std::filesystem::path path_;
  bool ok_ = false;
  std::atomic<bool> stop_{false};
  std::thread writer_;
};

}  // namespace quarn::test
