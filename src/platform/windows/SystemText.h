#pragma once
// Names in the messages of the Windows backends: UTF-8, never through the narrow code page. Include after the
// project's headers (it includes <windows.h> through WindowsApi.h).
#include <filesystem>
#include <string>

#include "platform/WindowsApi.h"

namespace quarn::platform::windows {

// The system's message for an error code, on one line without the closing full stop; the common errors of
// files in the words the POSIX build uses, so that a message reads the same on both (WindowsApi.cpp).
std::string ErrorText(DWORD error);

inline std::string Utf8Name(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return {name.begin(), name.end()};
}

}  // namespace quarn::platform::windows
