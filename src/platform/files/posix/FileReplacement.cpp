#include "platform/files/FileReplacement.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace quarn::platform {
namespace {

std::string ErrnoText() { return std::strerror(errno); }

}  // namespace

// The file itself cannot carry the lock, since every save replaces it with a new one; a lock file beside it would
// stay behind for good: the folder is locked.
FolderLock::FolderLock(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (fd >= 0 && ::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      error_ = ErrnoText();
      ::close(fd);
      fd = -1;
    }
  }
  if (fd < 0 && error_.empty()) error_ = ErrnoText();
  handle_ = fd;
  held_ = fd >= 0;
}

FolderLock::~FolderLock() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

std::string ReplaceWholeFile(const std::filesystem::path& target, std::string_view content) {
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  // A short name, so that any name the file itself may have leaves room for it.
  std::string temp = (folder / ".vindra-settings-XXXXXX").string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return "cannot create a file in " + folder.string() + ": " + ErrnoText();
  auto fail = [&](const std::string& what) {
    const std::string reason = ErrnoText();
    ::close(fd);
    ::unlink(temp.c_str());
    return what + ": " + reason;
  };
  for (std::size_t done = 0; done < content.size();) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail("cannot write " + temp);
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) return fail("cannot flush " + temp);
  if (::close(fd) != 0) {
    const std::string reason = ErrnoText();
    ::unlink(temp.c_str());
    return "cannot close " + temp + ": " + reason;
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const std::string reason = ErrnoText();
    ::unlink(temp.c_str());
    return "cannot rename " + temp + ": " + reason;
  }
  // The rename itself must reach the disk too.
  if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

std::string RenameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? std::string() : ErrnoText();
}

}  // namespace quarn::platform
