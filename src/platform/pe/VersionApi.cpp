#include "platform/pe/VersionApi.h"

#include <cstring>

#include "platform/Environment.h"
#include "platform/pe/PeReader.h"

namespace quarn::platform::pe {

std::uint32_t GetFileVersionInfoSize(const std::filesystem::path& file, std::uint32_t& handle) {
  handle = 0;
  const VersionResource resource = ReadVersionResourceFile(file);
  if (!resource.Ok()) {
    SetLastError(resource.error);
    return 0;
  }
  SetLastError(ERROR_SUCCESS);
  return static_cast<std::uint32_t>(resource.block.size());
}

bool GetFileVersionInfo(const std::filesystem::path& file, std::uint32_t, std::uint32_t length, void* data) {
  if (data == nullptr) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return false;
  }
  const VersionResource resource = ReadVersionResourceFile(file);
  if (!resource.Ok()) {
    SetLastError(resource.error);
    return false;
  }
  if (resource.block.size() > length) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return false;
  }
  std::memcpy(data, resource.block.data(), resource.block.size());
  SetLastError(ERROR_SUCCESS);
  return true;
}

}  // namespace quarn::platform::pe
