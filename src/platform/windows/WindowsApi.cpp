/*
 * Converts strings between UTF-8 and the wide strings of the Windows API, and turns system error
 * codes into messages. ErrorText answers the common file errors itself and asks the system for the
 * rest, passing the wide result through Narrow.
 */
#include "platform/WindowsApi.h"

#include "platform/text/Text.h"
#include "platform/windows/SystemText.h"

namespace quarn::platform::windows {

std::wstring Widen(std::string_view utf8) {
  const std::u16string wide = text::Utf8ToUtf16(utf8);
  // Unit by unit is enough: wchar_t has 16 bits on Windows, so surrogate pairs stay intact.
  return std::wstring(wide.begin(), wide.end());
}

std::string Narrow(std::wstring_view wide) {
  return text::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

std::string ErrorText(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME: return "No such file or directory";
    case ERROR_ACCESS_DENIED: return "Permission denied";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "No space left on device";
    default: break;
  }
  wchar_t* buffer = nullptr;
  // The system allocates the buffer, hence the pointer's address as argument and LocalFree below.
  // No insert arguments are passed, so placeholders such as %1 must be left unexpanded.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
      MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = length > 0 && buffer ? Narrow(std::wstring_view(buffer, length)) : std::string();
  if (buffer) ::LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  if (text.empty()) text = "error " + std::to_string(error);
  return text;
}

}  // namespace quarn::platform::windows
