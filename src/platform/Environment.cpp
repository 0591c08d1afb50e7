/*
 * Keeps the process-wide current environment behind a mutex, and a last error code for each
 * thread.
 */
#include "platform/Environment.h"

#include <mutex>

namespace quarn::platform {
namespace {
std::mutex gCurrentMutex;
std::shared_ptr<Environment> gCurrent;
thread_local std::uint32_t tLastError = 0;
}  // namespace

std::shared_ptr<Environment> Environment::Current() {
  std::lock_guard lock(gCurrentMutex);
  // Made on first use, and again after SetCurrent with a null pointer, so callers do not get null.
  if (!gCurrent) gCurrent = std::make_shared<Environment>();
  return gCurrent;
}

void Environment::SetCurrent(std::shared_ptr<Environment> environment) {
  std::lock_guard lock(gCurrentMutex);
  gCurrent = std::move(environment);
}

std::shared_ptr<ScanCache> CurrentScan(const Environment* environment) {
  if (environment == nullptr || !environment->scans) return nullptr;
  return environment->scans->Current();
}

std::uint32_t GetLastError() { return tLastError; }
void SetLastError(std::uint32_t code) { tLastError = code; }

}  // namespace quarn::platform
