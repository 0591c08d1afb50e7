#include "platform/ide/RunningIde.h"

#include "platform/text/Text.h"

// Last: its macros take the names of our own constants.
#include "platform/WindowsApi.h"

#include <tlhelp32.h>

namespace quarn::platform::ide {
namespace {

class Snapshot {
public:
  Snapshot(DWORD flags, DWORD process) : handle_(::CreateToolhelp32Snapshot(flags, process)) {}
  ~Snapshot() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;
  HANDLE Get() const { return handle_; }
  bool Ok() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
  HANDLE handle_;
};

std::optional<DWORD> FindProcess(std::string_view executable, std::string& name) {
  Snapshot processes(TH32CS_SNAPPROCESS, 0);
  if (!processes.Ok()) return std::nullopt;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = ::Process32FirstW(processes.Get(), &entry); more; more = ::Process32NextW(processes.Get(), &entry)) {
    name = windows::Narrow(entry.szExeFile);
    if (text::SameText(name, executable)) return entry.th32ProcessID;
  }
  return std::nullopt;
}

}  // namespace

std::optional<RunningIde> FindRunningIde(std::string_view executable) {
  RunningIde ide;
  const std::optional<DWORD> process = FindProcess(executable, ide.executable);
  if (!process) return std::nullopt;
  ide.processId = *process;
  // A 32-bit IDE under a 64-bit system: SNAPMODULE32 lists its own modules beside the system's 64-bit ones.
  // The snapshot fails with ERROR_BAD_LENGTH while the process is still loading modules: try again.
  for (int attempt = 0; attempt < 5; ++attempt) {
    Snapshot modules(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, *process);
    if (!modules.Ok()) {
      if (::GetLastError() == ERROR_BAD_LENGTH) continue;
      return std::nullopt;
    }
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Module32FirstW(modules.Get(), &entry); more; more = ::Module32NextW(modules.Get(), &entry)) {
      const auto base = reinterpret_cast<std::uintptr_t>(entry.modBaseAddr);
      ide.modules.push_back({windows::Narrow(entry.szModule), windows::Narrow(entry.szExePath),
                             static_cast<std::uint32_t>(base), static_cast<std::uint32_t>(entry.modBaseSize)});
    }
    return ide;
  }
  return std::nullopt;
}

}  // namespace quarn::platform::ide
