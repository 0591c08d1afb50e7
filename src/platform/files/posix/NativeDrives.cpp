/*
 * Gives no path for any input: POSIX has no drive letters.
 */
#include "platform/files/NativeDrives.h"

namespace quarn::platform {

std::optional<std::filesystem::path> UnmappedDrivePath(std::string_view) { return std::nullopt; }

}  // namespace quarn::platform
