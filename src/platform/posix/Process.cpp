#include "platform/Process.h"

#include <unistd.h>

namespace quarn::platform {

std::uint32_t CurrentProcessId() { return static_cast<std::uint32_t>(::getpid()); }

std::optional<std::filesystem::path> CurrentExecutable() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return self;
}

bool IsTerminal(int fd) { return ::isatty(fd) != 0; }

}  // namespace quarn::platform
