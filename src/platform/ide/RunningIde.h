#pragma once
// The IDE process itself, where the system can show it (Windows): the modules a running bds.exe has loaded,
// from a tool-help snapshot of that process, with their real paths and address ranges. Its main menu and key
// bindings only the IDE holds; they still come from a host profile.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Environment.h"

namespace quarn::platform::ide {

inline constexpr std::string_view kIdeExecutable = "bds.exe";

struct RunningIde {
  std::uint32_t processId = 0;
  std::string executable;  // as the process list names it
  std::vector<ModuleEntry> modules;
};

// The first process of that executable name (without regard to case) and its modules; nullopt when none runs,
// or its modules cannot be listed (another user's process), and always where the system has no such list.
std::optional<RunningIde> FindRunningIde(std::string_view executable = kIdeExecutable);

}  // namespace quarn::platform::ide
