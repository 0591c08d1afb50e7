#include "platform/pe/SystemVersionApi.h"

#include "platform/Environment.h"

// Last: its macros take the names of our own constants.
#include "platform/WindowsApi.h"

namespace quarn::platform::pe {

std::uint32_t SystemGetFileVersionInfoSize(const std::filesystem::path& file, std::uint32_t& handle) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &ignored);
  handle = 0;
  SetLastError(size == 0 ? ::GetLastError() : ERROR_SUCCESS);
  return size;
}

bool SystemGetFileVersionInfo(const std::filesystem::path& file, std::uint32_t, std::uint32_t length, void* data) {
  if (data == nullptr) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return false;
  }
  const bool done = ::GetFileVersionInfoW(file.c_str(), 0, length, data) != FALSE;
  SetLastError(done ? ERROR_SUCCESS : ::GetLastError());
  return done;
}

SystemVersionBlock SystemReadFileVersionInfo(const std::filesystem::path& file) {
  std::uint32_t handle = 0;
  const std::uint32_t size = SystemGetFileVersionInfoSize(file, handle);
  if (size == 0) return {platform::GetLastError(), {}};
  SystemVersionBlock read;
  read.block.resize(size);
  if (!SystemGetFileVersionInfo(file, handle, size, read.block.data())) return {platform::GetLastError(), {}};
  return read;
}

}  // namespace quarn::platform::pe
