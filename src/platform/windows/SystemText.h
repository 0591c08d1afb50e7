#pragma once
// Names in the messages of the Windows backends: UTF-8, never through the narrow code page. Include after the
// project's headers (it includes <windows.h> through WindowsApi.h).
#include <filesystem>
#include <string>

#include "platform/WindowsApi.h"

namespace quarn::platform::windows {

inline std::string Utf8Name(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return {name.begin(), name.end()};
}

}  // namespace quarn::platform::windows
