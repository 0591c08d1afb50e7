#pragma once
// The version functions the program uses on files: the system's own where it has them (version.dll on Windows),
// our PE reader (VersionApi.h) elsewhere. Both give the block VerQueryValue walks, and set the thread's last
// error (platform::SetLastError) on failure; the system's block may be longer than the resource, as Windows
// leaves room behind it.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace quarn::platform::pe {

std::uint32_t SystemGetFileVersionInfoSize(const std::filesystem::path& file, std::uint32_t& handle);
bool SystemGetFileVersionInfo(const std::filesystem::path& file, std::uint32_t handle, std::uint32_t length,
                              void* data);

// The block the two calls above give, for a reader that keeps it: the block, or the last error they would set.
struct SystemVersionBlock {
  std::uint32_t error = 0;  // ERROR_SUCCESS when the block was read
  std::vector<std::uint8_t> block;
};
SystemVersionBlock SystemReadFileVersionInfo(const std::filesystem::path& file);

}  // namespace quarn::platform::pe
