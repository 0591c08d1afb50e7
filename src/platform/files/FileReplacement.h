#pragma once
// Saving a file that other processes may read or save at the same time: the new content goes into a file of its
// own, reaches the disk, and only then takes the old file's name, so that a reader sees the old file or the new
// one whole, even after a crash. The system's half is in files/posix and files/windows.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace quarn::platform {

// An exclusive lock on a folder for as long as it lives: another process's lock on the same folder waits for it.
// Nothing is left in the folder.
class FolderLock {
public:
  explicit FolderLock(const std::filesystem::path& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool Held() const { return held_; }
  // Why it is not held.
  const std::string& Error() const { return error_; }

private:
  std::intptr_t handle_ = -1;
  bool held_ = false;
  std::string error_;
};

// Puts a file holding `content` in place of `target`, through a new file in the same folder. Returns "" when done,
// else what failed ("cannot write FILE: reason"); the old file is then as it was and no new file is left behind.
std::string ReplaceWholeFile(const std::filesystem::path& target, std::string_view content);

// Gives `from` the name `to`; "" when done, else the reason.
std::string RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);

// The local time now as "YYYYMMDD-HHMMSS", for names of files set aside.
std::string LocalTimestamp();

}  // namespace quarn::platform
