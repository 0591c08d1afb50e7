#include "platform/pe/SystemVersionApi.h"

#include "platform/pe/VersionApi.h"

namespace quarn::platform::pe {

std::uint32_t SystemGetFileVersionInfoSize(const std::filesystem::path& file, std::uint32_t& handle) {
  return GetFileVersionInfoSize(file, handle);
}

bool SystemGetFileVersionInfo(const std::filesystem::path& file, std::uint32_t handle, std::uint32_t length,
                              void* data) {
  return GetFileVersionInfo(file, handle, length, data);
}

}  // namespace quarn::platform::pe
