/*
 * Returns an empty string: POSIX has no roaming application data folder.
 */
#include "platform/files/UserFolders.h"

namespace quarn::platform {

std::string RoamingAppDataFolder() { return {}; }

}  // namespace quarn::platform
