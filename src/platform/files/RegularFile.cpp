#include "platform/files/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace quarn::platform {
namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

std::string Megabytes(std::uint64_t bytes) {
  return (bytes % (std::uint64_t{1} << 20)) == 0 ? std::to_string(bytes >> 20) + " MB"
                                                 : std::to_string(bytes) + " bytes";
}

}  // namespace

FileReadError::FileReadError(std::string file, Reason reason, std::string detail)
    : std::runtime_error(file + ": " + detail), file_(std::move(file)), reason_(reason), detail_(std::move(detail)) {}

FileOutOfMemoryError::FileOutOfMemoryError(std::string file)
    : FileReadError(std::move(file), Reason::OutOfMemory, "out of memory while reading it") {}

FileReadError RegularFile::TooLarge(const std::string& file, std::uint64_t limit) {
  return FileReadError(file, FileReadError::Reason::TooLarge, "is larger than " + Megabytes(limit) +
                                                                  ", the most this kind of file may hold");
}

RegularFile::RegularFile(const std::filesystem::path& path) : name_(path.string()) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  do {
    fd_ = ::open(name_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) {
    const int error = errno;
    throw FileReadError(name_, error == ENOENT ? FileReadError::Reason::Missing : FileReadError::Reason::Unreadable,
                        "cannot be read: " + ErrnoText(error));
  }
  struct stat st {};
  if (::fstat(fd_, &st) != 0) {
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
  // A regular file never blocks; reads go back to the ordinary mode all the same.
  if (const int flags = ::fcntl(fd_, F_GETFL); flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
  size_ = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

RegularFile::~RegularFile() {
  if (fd_ >= 0) ::close(fd_);
}

RegularFile::RegularFile(RegularFile&& other) noexcept
    : name_(std::move(other.name_)), fd_(other.fd_), size_(other.size_) {
  other.fd_ = -1;
}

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
    if (n <= 0) return false;
    out += n;
    offset += static_cast<std::uint64_t>(n);
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

std::string RegularFile::ReadAll(std::uint64_t limit) {
  if (size_ > limit) throw TooLarge(name_, limit);
  std::string bytes;
  try {
    // The size known at the open, and then whatever a growing (or a /proc) file still gives, up to the limit.
    bytes.resize(static_cast<std::size_t>(size_));
    std::size_t length = 0;
    while (true) {
      if (length == bytes.size()) {
        if (bytes.size() >= limit) {
          char probe;
          if (Read(&probe, 1) == 0) break;
          throw TooLarge(name_, limit);
        }
        const std::size_t step = std::max<std::size_t>(bytes.size() / 2, 1 << 16);
        const std::uint64_t grown = std::min<std::uint64_t>(limit, bytes.size() + step);
        bytes.resize(static_cast<std::size_t>(grown));
      }
      const std::size_t n = Read(bytes.data() + length, bytes.size() - length);
      if (n == 0) break;
      length += n;
    }
    bytes.resize(length);
  } catch (const std::bad_alloc&) {
    throw FileOutOfMemoryError(name_);
  }
  return bytes;
}

std::string ReadRegularFile(const std::filesystem::path& path, std::uint64_t limit) {
  return RegularFile(path).ReadAll(limit);
}

}  // namespace quarn::platform
