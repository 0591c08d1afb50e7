#pragma once
// The version functions the program uses on files: the system's own where it has them (version.dll on Windows),
// our PE reader (VersionApi.h) elsewhere. Both give the block VerQueryValue walks, and set the thread's last
// error (platform::SetLastError) on failure; the system's block may be longer than the resource, as Windows
// leaves room behind it.
#include <cstdint>
#include <filesystem>

namespace quarn::platform::pe {

std::uint32_t SystemGetFileVersionInfoSize(const std::filesystem::path& file, std::uint32_t& handle);
bool SystemGetFileVersionInfo(const std::filesystem::path& file, std::uint32_t handle, std::uint32_t length,
                              void* data);

}  // namespace quarn::platform::pe
