/*
 * Passes a non-empty path through PathFromUtf8 and answers an empty one with nullopt.
 */
#include "platform/files/NativeDrives.h"

#include "platform/files/PathText.h"

namespace quarn::platform {

std::optional<std::filesystem::path> UnmappedDrivePath(std::string_view path) {
  if (path.empty()) return std::nullopt;
  return PathFromUtf8(path);
}

}  // namespace quarn::platform
