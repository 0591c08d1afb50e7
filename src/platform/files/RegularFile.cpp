#include "platform/files/RegularFile.h"

#include <algorithm>
#include <new>

namespace quarn::platform {
namespace {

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
  return FileReadError(file, FileReadError::Reason::TooLarge,
                       "is larger than " + Megabytes(limit) + ", the most this kind of file may hold");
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
        // One byte says whether there is more before anything grows: most files end where their size said, and
        // growing (zeroing) room for nothing costs more than reading a small file.
        char probe;
        if (Read(&probe, 1) == 0) break;
        if (bytes.size() >= limit) throw TooLarge(name_, limit);
        const std::size_t step = std::max<std::size_t>(bytes.size() / 2, 1 << 16);
        const std::uint64_t grown = std::min<std::uint64_t>(limit, bytes.size() + step);
        bytes.resize(static_cast<std::size_t>(grown));
        bytes[length++] = probe;
        continue;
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
