#pragma once
// The version functions of the platform (GetFileVersionInfoSizeW, GetFileVersionInfoW, VerQueryValueW) over
// host files. Failures set the thread's last error (platform::SetLastError) as Windows does.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/pe/VersionInfo.h"  // VerQueryValue, the third of these functions

namespace quarn::platform::pe {

// Size in bytes of the file's version resource (the buffer GetFileVersionInfo needs); 0 with the last error
// set when the file is missing, unreadable, not a PE image or holds no usable version resource. `handle` is
// set to 0, as Windows does.
std::uint32_t GetFileVersionInfoSize(const std::filesystem::path& file, std::uint32_t& handle);

// Copies the version resource into `data`. False with the last error set when it cannot be read or does not
// fit `length` bytes (ERROR_INSUFFICIENT_BUFFER): a partial copy would leave a block whose root length
// promises more bytes than the buffer holds. `handle` is ignored.
bool GetFileVersionInfo(const std::filesystem::path& file, std::uint32_t handle, std::uint32_t length, void* data);

}  // namespace quarn::platform::pe
