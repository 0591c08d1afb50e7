#include "platform/Desktop.h"

// windows.h first, in a block of its own: shellapi.h needs its declarations.
#include <windows.h>

#include <shellapi.h>

#include "platform/text/Text.h"

namespace quarn::platform {

// The shell opens the target with the program its type is associated with; no opener command is involved.
NativeUInt Desktop::Open(const std::string& target) const {
  if (target.empty() || target.find('\0') != std::string::npos) return SE_ERR_FNF;
  const std::u16string wide = text::Utf8ToUtf16(target);
  const auto result = reinterpret_cast<INT_PTR>(::ShellExecuteW(
      nullptr, L"open", reinterpret_cast<const wchar_t*>(wide.c_str()), nullptr, nullptr, SW_SHOWNORMAL));
  if (result > 32) return SE_OPEN_SUCCEEDED;
  return result == SE_ERR_FNF || result == ERROR_PATH_NOT_FOUND ? SE_ERR_FNF
         : result == SE_ERR_OOM || result == 0                  ? SE_ERR_OOM
                                                                : SE_ERR_NOASSOC;
}

}  // namespace quarn::platform
