#pragma once
// Text the Windows backends show: the system's message for an error, and names in UTF-8.
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/text/Text.h"

namespace quarn::platform::windows {

// The system's one-line message for a Win32 error code (GetLastError), in UTF-8.
inline std::string ErrorText(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
      0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::u16string text(reinterpret_cast<const char16_t*>(buffer), length);
  ::LocalFree(buffer);
  while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u'.')) text.pop_back();
  if (text.empty()) return "error " + std::to_string(error);
  return text::Utf16ToUtf8(text);
}

// A path's name in UTF-8, never through the narrow code page.
inline std::string Utf8Name(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return {name.begin(), name.end()};
}

}  // namespace quarn::platform::windows
