#pragma once
// This process as the system sees it: its id, its program file, and whether a standard stream is a terminal.
// The system's half is in posix/ and windows/.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace quarn::platform {

std::uint32_t CurrentProcessId();
// The program file this process runs; nullopt when the system does not say.
std::optional<std::filesystem::path> CurrentExecutable();
// Whether the C runtime descriptor (0, 1, 2) is a terminal or console.
bool IsTerminal(int fd);

}  // namespace quarn::platform
