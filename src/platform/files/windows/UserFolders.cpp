/*
 * Asks the shell for the roaming application data folder and returns it as narrow text, or an
 * empty string on failure. The shell's buffer is freed either way, since CoTaskMemFree accepts
 * null.
 */
#include "platform/files/UserFolders.h"

#include "platform/WindowsApi.h"

#include <knownfolders.h>
#include <shlobj.h>

namespace quarn::platform {

std::string RoamingAppDataFolder() {
  wchar_t* folder = nullptr;
  std::string result;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder)) && folder) {
    result = windows::Narrow(folder);
  }
  ::CoTaskMemFree(folder);
  return result;
}

}  // namespace quarn::platform
