#pragma once
// The one way files named by outside input are opened and read. The open never waits (a FIFO would block it
// forever), only a regular file is accepted (a device such as /dev/zero never ends), a whole-file read stops at
// a limit set for the kind of file, and running out of memory while holding the bytes is reported as such.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace quarn::platform {

// Generous limits for the files read whole: each is far beyond any real file of its kind, and well below what
// would exhaust a machine's memory once parsed. A Wine hive has no limit but memory.
inline constexpr std::uint64_t kHostProfileLimit = std::uint64_t{64} << 20;
inline constexpr std::uint64_t kAddOnFileLimit = std::uint64_t{64} << 20;  // an add-on's XML or INI file

// A file that cannot be used; what() is one line, "FILE: detail".
class FileReadError : public std::runtime_error {
public:
  enum class Reason { Missing, Folder, NotRegular, Unreadable, TooLarge, OutOfMemory };
  FileReadError(std::string file, Reason reason, std::string detail);
  const std::string& File() const { return file_; }
  Reason Why() const { return reason_; }
  // The message without the file name.
  const std::string& Detail() const { return detail_; }

private:
  std::string file_;
  Reason reason_;
  std::string detail_;
};

// Memory ran out while a file was read or parsed. Kept apart from the errors that make a file count as
// unreadable or malformed, so that no reader takes it for a file without content.
class FileOutOfMemoryError : public FileReadError {
public:
  explicit FileOutOfMemoryError(std::string file);
};

// Which file a name reaches, to tell whether two names reach the same one.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The size and modification time of an open file, to tell whether it changed in place.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // in the system's finest unit
  bool operator==(const FileStamp&) const = default;
};

// Runs `read`, the work on a file's content once it is parsed (walking a document, taking its entries), so that
// memory running out there is still FileOutOfMemoryError naming `file`, as it is while the file is parsed.
template <typename Read>
decltype(auto) NamingFileOnOutOfMemory(const std::string& file, Read&& read) {
  try {
    return std::forward<Read>(read)();
  } catch (const std::bad_alloc&) {
    throw FileOutOfMemoryError(file);
  }
}

// The system's half (files/posix, files/windows): the open, the reads, the identity and the stamp.
class RegularFile {
public:
  // Opens `path` for reading; throws FileReadError (Missing, Folder, NotRegular or Unreadable) unless it is a
  // regular file that opens.
  explicit RegularFile(const std::filesystem::path& path);
  ~RegularFile();
  RegularFile(RegularFile&& other) noexcept;
  RegularFile& operator=(RegularFile&&) = delete;
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  const std::string& Name() const { return name_; }
  // The size when it was opened.
  std::uint64_t Size() const { return size_; }
  // Reads up to `size` bytes from the current position; 0 at the end. Throws FileReadError (Unreadable).
  std::size_t Read(char* into, std::size_t size);
  // Reads exactly `size` bytes at `offset`; false when the file ends before or a read fails.
  bool ReadAt(std::uint64_t offset, void* into, std::size_t size) const;
  // The rest of the file. Throws FileReadError: TooLarge beyond `limit` bytes (also for a file that grows past
  // it while being read), FileOutOfMemoryError when the bytes cannot be held, Unreadable on a read error.
  std::string ReadAll(std::uint64_t limit);

  // Which file it is, and its size and modification time now. Throw FileReadError (Unreadable).
  FileIdentity Identity() const;
  FileStamp Stamp() const;

  // The one line for a file over `limit`.
  static FileReadError TooLarge(const std::string& file, std::uint64_t limit);

private:
  std::string name_;
  int fd_ = -1;  // a C runtime descriptor on either system
  std::uint64_t size_ = 0;
};

// The identity of the file `path` names, of whatever kind it is (a FIFO, a device); nullopt when there is none.
std::optional<FileIdentity> IdentityOf(const std::filesystem::path& path);
// The identity of what an open C runtime descriptor reaches (standard output: 1); nullopt for a console or when
// it is closed.
std::optional<FileIdentity> IdentityOfDescriptor(int fd);

// The whole of the regular file `path`, at most `limit` bytes; throws as RegularFile does.
std::string ReadRegularFile(const std::filesystem::path& path, std::uint64_t limit);

}  // namespace quarn::platform
