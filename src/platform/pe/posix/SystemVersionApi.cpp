#include "platform/pe/SystemVersionApi.h"

#include "platform/pe/PeReader.h"
#include "platform/pe/VersionApi.h"

namespace quarn::platform::pe {

std::uint32_t SystemGetFileVersionInfoSize(const std::filesystem::path& file, std::uint32_t& handle) {
  return GetFileVersionInfoSize(file, handle);
}

bool SystemGetFileVersionInfo(const std::filesystem::path& file, std::uint32_t handle, std::uint32_t length,
                              void* data) {
  return GetFileVersionInfo(file, handle, length, data);
}

// One reading of the file where the two calls would read it twice.
SystemVersionBlock SystemReadFileVersionInfo(const std::filesystem::path& file) {
  VersionResource resource = ReadVersionResourceFile(file);
  if (!resource.Ok()) return {resource.error, {}};
  return {ERROR_SUCCESS, std::move(resource.block)};
}

}  // namespace quarn::platform::pe
