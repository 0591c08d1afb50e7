#include "exports/InterruptCleanup.h"

#include <mutex>
#include <string>

#include "platform/text/Text.h"

// After the project's headers: <windows.h> defines many of their names as macros.
#include <windows.h>

namespace quarn::shortcut::exports {
namespace {

// The console's Ctrl+C, Ctrl+Break and close run the handler on a thread of their own, so the files are removed
// under the same lock that Remember and Forget take; the default handler then ends the process.
constexpr int kSlots = 8;
std::wstring gSlots[kSlots];
bool gUsed[kSlots];
int gRemembered = 0;
std::mutex gMutex;

BOOL WINAPI RemoveTemporaryFilesAndGoOn(DWORD) {
  std::lock_guard lock(gMutex);
  for (int i = 0; i < kSlots; ++i) {
    if (gUsed[i]) ::DeleteFileW(gSlots[i].c_str());
  }
  return FALSE;
}

}  // namespace

int RememberTemporaryFile(const std::string& AAbsolutePath) {
  std::lock_guard lock(gMutex);
  for (int i = 0; i < kSlots; ++i) {
    if (gUsed[i]) continue;
    const std::u16string wide = platform::text::Utf8ToUtf16(AAbsolutePath);
    gSlots[i].assign(wide.begin(), wide.end());
    gUsed[i] = true;
    if (gRemembered++ == 0) ::SetConsoleCtrlHandler(RemoveTemporaryFilesAndGoOn, TRUE);
    return i;
  }
  return -1;
}

void ForgetTemporaryFile(int ASlot) {
  if (ASlot < 0 || ASlot >= kSlots) return;
  std::lock_guard lock(gMutex);
  if (!gUsed[ASlot]) return;
  gUsed[ASlot] = false;
  gSlots[ASlot].clear();
  if (--gRemembered == 0) ::SetConsoleCtrlHandler(RemoveTemporaryFilesAndGoOn, FALSE);
}

}  // namespace quarn::shortcut::exports
