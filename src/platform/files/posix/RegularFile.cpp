/*
 * Opens a path for reading, accepts it only if the opened descriptor is a regular file, and then
 * serves sequential reads, positioned reads, identity and stamp from that one descriptor. The
 * constructor examines the descriptor and not the path, so a path replaced between the two steps
 * cannot change the answer. Failures of the object's calls leave as FileReadError with a reason,
 * except in ReadAt, which returns false. The free identity functions return nullopt instead.
 */
#include "platform/files/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace quarn::platform {
namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

// Names the kinds left once the constructor has ruled out regular files and folders.
const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

}  // namespace

RegularFile::RegularFile(const std::filesystem::path& path) : name_(path.string()) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  do {
    fd_ = ::open(name_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) {
    // Saved before the message is built, since later library calls may overwrite errno.
    const int error = errno;
    // A name that leads through a file (ENOTDIR) reaches nothing, as one that leads nowhere.
    const bool missing = error == ENOENT || error == ENOTDIR;
    throw FileReadError(name_, missing ? FileReadError::Reason::Missing : FileReadError::Reason::Unreadable,
                        "cannot be read: " + ErrnoText(error));
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    // A constructor that throws runs no destructor, so the descriptor is closed here, once errno
    // is saved from close.
    const int error = errno;
    ::close(fd_);
    throw FileReadError(name_, FileReadError::Reason::Unreadable, "cannot be read: " + ErrnoText(error));
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd_);
    if (S_ISDIR(st.st_mode)) throw FileReadError(name_, FileReadError::Reason::Folder, "is a folder");
    throw FileReadError(name_, FileReadError::Reason::NotRegular,
                        std::string("is not a regular file (it is ") + KindOf(st.st_mode) + ")");
  }
  // O_NONBLOCK stays set: it changes nothing in the reads of a regular file, and clearing it would cost two
  // system calls per file.
  size_ = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : name_(std::move(other.name_)), fd_(other.fd_), size_(other.size_) {
  // The destructor skips -1, so the descriptor is closed once, by the new owner.
  other.fd_ = -1;
}

// Reads once at the descriptor's own position, again only if a signal interrupted it. Fewer bytes
// than asked may come back, and 0 for a non-zero size means end of file.
std::size_t RegularFile::Read(char* into, std::size_t size) {
  ssize_t n;
  do {
    n = ::read(fd_, into, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) throw FileReadError(name_, FileReadError::Reason::Unreadable, "cannot be read: " + ErrnoText(errno));
  return static_cast<std::size_t>(n);
}

bool RegularFile::ReadAt(std::uint64_t offset, void* into, std::size_t size) const {
  auto* out = static_cast<char*>(into);
  while (size > 0) {
    const ssize_t n = ::pread(fd_, out, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file ended early: 10 bytes asked at offset 95 of a 100-byte file bring 5,
    // then 0, and the answer is false with those 5 already written.
    if (n <= 0) return false;
    out += n;
    offset += static_cast<std::uint64_t>(n);
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

FileIdentity RegularFile::Identity() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    throw FileReadError(name_, FileReadError::Reason::Unreadable, "cannot be read: " + ErrnoText(errno));
  }
  // Inode numbers repeat across file systems, so the device is part of the identity.
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

FileStamp RegularFile::Stamp() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
    throw FileReadError(name_, FileReadError::Reason::Unreadable, "cannot be read: " + ErrnoText(errno));
  }
  // The time is in nanoseconds: 2 s and 5 ns give 2000000005.
  return {static_cast<std::uint64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path) {
  struct stat st {};
  // stat follows symbolic links, so a link and its target have the same identity.
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::optional<FileIdentity> IdentityOfDescriptor(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace quarn::platform
