#pragma once
// What a Windows path names when the environment maps no folder onto its drive: on Windows the path itself
// (its drives, shares and case-insensitive names are the system's own); elsewhere nothing.
#include <filesystem>
#include <optional>
#include <string_view>

namespace quarn::platform {

// `path` begins with a drive ("C:") or a share ("\\server").
std::optional<std::filesystem::path> UnmappedDrivePath(std::string_view path);

}  // namespace quarn::platform
