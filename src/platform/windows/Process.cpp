/*
 * Answers questions about the running process through Win32 and the C run-time: its id, its
 * executable's path and whether a descriptor is a terminal.
 */
#include "platform/Process.h"

#include <io.h>
#include <windows.h>

#include <vector>

namespace quarn::platform {

std::uint32_t CurrentProcessId() { return ::GetCurrentProcessId(); }

std::optional<std::filesystem::path> CurrentExecutable() {
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return std::nullopt;
    // A truncated path returns the buffer's full size, so only a smaller length is complete.
    if (length < name.size()) return std::filesystem::path(std::wstring(name.data(), length));
    name.resize(name.size() * 2);  // cut short: try a longer buffer
  }
}

bool IsTerminal(int fd) { return ::_isatty(fd) != 0; }

}  // namespace quarn::platform
