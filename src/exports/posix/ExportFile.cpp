#include "exports/ExportFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

#include "exports/InterruptCleanup.h"

namespace quarn::shortcut::exports {

namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int AError) { return std::strerror(AError); }

// Short whatever the target's name is: a name of 255 bytes must still leave room for it.
std::string TemporaryName() {
  static std::atomic<unsigned> counter{0};
  static const unsigned seed = std::random_device{}();
  char name[48];
  std::snprintf(name, sizeof name, ".vindra-%d-%08x.tmp", static_cast<int>(::getpid()),
                seed ^ (counter.fetch_add(1) * 2654435761u));
  return name;
}

}  // namespace

std::unique_ptr<TExportFile> TExportFile::Create(const std::string& AFileName) {
  NoteFailure({});
  if (AFileName.empty()) return Refuse("no file name");
  if (AFileName == "-") {
    const int handle = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (handle < 0) return Refuse("standard output: " + ErrnoText(errno));
    return std::unique_ptr<TExportFile>(new TExportFile(handle, "-", {}));
  }
  struct stat existing {};
  const bool exists = ::stat(AFileName.c_str(), &existing) == 0;
  if (!exists && errno != ENOENT) return Refuse(ErrnoText(errno));
  if (exists && S_ISDIR(existing.st_mode)) return Refuse("is a folder");
  if (exists && !S_ISREG(existing.st_mode)) {
    // A FIFO or a device: whatever reads it or stands behind it gets the text; it is not ours to replace.
    const int handle = ::open(AFileName.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (handle < 0) return Refuse(ErrnoText(errno));
    return std::unique_ptr<TExportFile>(new TExportFile(handle, AFileName, {}));
  }
  if (exists && existing.st_nlink > 1) {
    return Refuse("has " + std::to_string(existing.st_nlink) +
                  " hard links: replacing it would part it from the others, so it is left as it is");
  }
  if (exists && ::access(AFileName.c_str(), W_OK) != 0) return Refuse(ErrnoText(errno));

  std::error_code ec;
  fs::path target(AFileName);
  // A link keeps pointing where it did: the file it names is the one replaced.
  if (fs::is_symlink(target, ec)) {
    fs::path resolved = fs::canonical(target, ec);
    if (!ec) target = std::move(resolved);
  }
  if (!target.has_filename()) return Refuse("is a folder");
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // The replacement gets the old file's permissions (set once it is ours alone); a new file those the umask
  // leaves.
  for (int attempt = 0; attempt < 16; ++attempt) {
    fs::path temporary = fs::absolute(folder / TemporaryName(), ec);
    if (ec) return Refuse(ec.message());
    const int handle = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
    if (handle < 0) {
      if (errno == EEXIST) continue;
      return Refuse("cannot create a file in " + folder.string() + ": " + ErrnoText(errno));
    }
    const int slot = RememberTemporaryFile(temporary.string());
    if (exists) {
      // Root replacing a user's file gives it back to the user; anyone else cannot, and keeps it.
      if (::fchown(handle, existing.st_uid, existing.st_gid) != 0) errno = 0;
      ::fchmod(handle, existing.st_mode & 07777);
    }
    auto file = std::unique_ptr<TExportFile>(new TExportFile(handle, std::move(target), std::move(temporary)));
    file->FCleanupSlot = slot;
    return file;
  }
  return Refuse("cannot create a file in " + folder.string() + ": too many temporary files");
}

void TExportFile::WriteAll(const char* AData, std::size_t ASize) {
  while (ASize > 0) {
    const ssize_t written = ::write(FHandle, AData, ASize);
    if (written <= 0) {
      if (written < 0 && errno == EINTR) continue;
      FFailed = true;
      throw std::system_error(written < 0 ? errno : EIO, std::generic_category(), "cannot write " + Describe(FTarget));
    }
    AData += written;
    ASize -= static_cast<std::size_t>(written);
  }
}

int TExportFile::SyncDescriptor(int AHandle) { return ::fsync(AHandle) == 0 ? 0 : errno; }

int TExportFile::CloseDescriptor(int AHandle) { return ::close(AHandle) == 0 ? 0 : errno; }

std::error_code TExportFile::ReplaceTarget(const fs::path& ATemporary, const fs::path& ATarget) {
  std::error_code ec;
  fs::rename(ATemporary, ATarget, ec);
  return ec;
}

}  // namespace quarn::shortcut::exports
