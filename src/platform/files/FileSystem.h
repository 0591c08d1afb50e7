#pragma once
// Windows-style paths onto the host file system: "C:\Program Files\x.dll" is looked up through a drive map,
// "\" and "/" both separate, and each name is matched without regard to case when no exact match exists,
// as Wine does. POSIX paths pass through (with the same case-insensitive fallback).
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quarn::platform {

class FileSystem {
public:
  // Maps drive `letter` (any case) onto a host directory.
  void MapDrive(char letter, std::filesystem::path directory);
  // Maps the drives of a Wine prefix: its dosdevices links, or drive_c as C: when there are none.
  void MapWinePrefix(const std::filesystem::path& prefix);
  bool HasDrive(char letter) const;

  // The roaming application-data folder as the platform names it (a Windows path in a prefix, or a host
  // directory); empty when there is none.
  void SetAppDataDirectory(std::string path) { appData_ = std::move(path); }
  const std::string& AppDataDirectory() const { return appData_; }

  // The host path a platform path names; nullopt for a drive that is not mapped or an empty path. The
  // result need not exist: missing trailing names are kept as given. ".." never climbs above a drive's root.
  std::optional<std::filesystem::path> Resolve(std::string_view path) const;

  // Whether a regular file (not a directory) exists; with followLink a link counts only if its target does.
  bool FileExists(std::string_view path, bool followLink) const;
  bool DirectoryExists(std::string_view path, bool followLink) const;

  // Reads a whole regular file of at most `limit` bytes; throws FileReadError (platform/files/RegularFile.h)
  // when it cannot, with the reason.
  std::string ReadFile(std::string_view path, std::uint64_t limit) const;

  static bool IsWindowsDrivePath(std::string_view path);

private:
  // Resolve, and what the look-up found at the path (not following a link) when it asked the system; the
  // type is none when it did not.
  std::optional<std::filesystem::path> Resolve(std::string_view path, std::filesystem::file_status& found) const;
  // The status of what `path` names, asked of the system only when the look-up did not see it already.
  std::optional<std::filesystem::file_status> Status(std::string_view path, bool followLink) const;

  std::map<char, std::filesystem::path> drives_;
  std::string appData_;
};

}  // namespace quarn::platform
