#include "exports/InterruptCleanup.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace quarn::shortcut::exports {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
constexpr int kSlots = 8;

// Read by the handler, so plain memory: a slot's path is complete before `used` says so.
struct Slot {
  std::atomic<bool> used{false};
  char path[PATH_MAX];
};
Slot gSlots[kSlots];
struct sigaction gFormer[kSignalCount];
bool gInstalled[kSignalCount];
int gRemembered = 0;  // under gMutex
std::mutex gMutex;

extern "C" void RemoveTemporaryFilesAndGoOn(int ASignal) {
  const int savedErrno = errno;
  for (Slot& slot : gSlots) {
    if (slot.used.load(std::memory_order_acquire)) ::unlink(slot.path);
  }
  // The former disposition takes over; the signal, blocked while this runs, arrives again as soon as it ends.
  for (int i = 0; i < kSignalCount; ++i) {
    if (kSignals[i] == ASignal && gInstalled[i]) ::sigaction(ASignal, &gFormer[i], nullptr);
  }
  ::raise(ASignal);
  errno = savedErrno;
}

void Install() {
  for (int i = 0; i < kSignalCount; ++i) {
    gInstalled[i] = false;
    struct sigaction former {};
    if (::sigaction(kSignals[i], nullptr, &former) != 0) continue;
    if (former.sa_handler == SIG_IGN) continue;  // it cannot end the process
    gFormer[i] = former;
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryFilesAndGoOn;
    sigfillset(&action.sa_mask);
    gInstalled[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
  }
}

void Uninstall() {
  for (int i = 0; i < kSignalCount; ++i) {
    if (gInstalled[i]) ::sigaction(kSignals[i], &gFormer[i], nullptr);
    gInstalled[i] = false;
  }
}

}  // namespace

int RememberTemporaryFile(const std::string& AAbsolutePath) {
  if (AAbsolutePath.size() >= PATH_MAX) return -1;
  std::lock_guard lock(gMutex);
  for (int i = 0; i < kSlots; ++i) {
    Slot& slot = gSlots[i];
    if (slot.used.load(std::memory_order_relaxed)) continue;
    std::memcpy(slot.path, AAbsolutePath.c_str(), AAbsolutePath.size() + 1);
    slot.used.store(true, std::memory_order_release);
    if (gRemembered++ == 0) Install();
    return i;
  }
  return -1;
}

void ForgetTemporaryFile(int ASlot) {
  if (ASlot < 0 || ASlot >= kSlots) return;
  std::lock_guard lock(gMutex);
  if (!gSlots[ASlot].used.exchange(false, std::memory_order_acq_rel)) return;
  if (--gRemembered == 0) Uninstall();
}

}  // namespace quarn::shortcut::exports
