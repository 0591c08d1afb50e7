#pragma once
// Reading the version resource of a PE32 or PE32+ file (an executable, a library, a package). Only the
// headers, the resource directory and the chosen resource are read, each through a bounds-checked view, so
// a truncated or damaged file answers with an error code and never with a read outside the file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/files/RegularFile.h"

namespace quarn::platform::pe {

inline constexpr std::uint16_t RT_VERSION = 16;
inline constexpr std::uint16_t VS_VERSION_INFO = 1;  // the resource name GetFileVersionInfo looks for
// Real modules are far smaller; anything above this is not read at all.
inline constexpr std::uint64_t kMaxImageFileSize = std::uint64_t{256} << 20;

// The Windows error codes the reader reports, as GetLastError would give them.
inline constexpr std::uint32_t ERROR_SUCCESS = 0;
inline constexpr std::uint32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr std::uint32_t ERROR_PATH_NOT_FOUND = 3;
inline constexpr std::uint32_t ERROR_ACCESS_DENIED = 5;
inline constexpr std::uint32_t ERROR_INVALID_DATA = 13;
inline constexpr std::uint32_t ERROR_READ_FAULT = 30;
inline constexpr std::uint32_t ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr std::uint32_t ERROR_BAD_EXE_FORMAT = 193;
inline constexpr std::uint32_t ERROR_FILE_TOO_LARGE = 223;
inline constexpr std::uint32_t ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
inline constexpr std::uint32_t ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
inline constexpr std::uint32_t ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
inline constexpr std::uint32_t ERROR_RESOURCE_LANG_NOT_FOUND = 1815;

inline constexpr std::uint16_t IMAGE_FILE_MACHINE_I386 = 0x014C;
inline constexpr std::uint16_t IMAGE_FILE_MACHINE_AMD64 = 0x8664;
inline constexpr std::uint16_t IMAGE_NT_OPTIONAL_HDR32_MAGIC = 0x10B;
inline constexpr std::uint16_t IMAGE_NT_OPTIONAL_HDR64_MAGIC = 0x20B;

// Random access to the bytes of an image.
class ByteSource {
public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t Size() const = 0;
  // Copies `size` bytes at `offset`; false (and nothing promised about `out`) when they are not all there.
  virtual bool Read(std::uint64_t offset, void* out, std::size_t size) = 0;
};

class MemorySource final : public ByteSource {
public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  bool Read(std::uint64_t offset, void* out, std::size_t size) override;

private:
  std::span<const std::uint8_t> bytes_;
};

class FileSource final : public ByteSource {
public:
  // Opens the file; `Error()` tells why when it cannot be used (missing, a directory, too large, unreadable).
  explicit FileSource(const std::filesystem::path& file);
  std::uint32_t Error() const { return error_; }
  std::uint64_t Size() const override { return size_; }
  bool Read(std::uint64_t offset, void* out, std::size_t size) override;

private:
  std::optional<RegularFile> file_;
  std::uint64_t size_ = 0;
  std::uint32_t error_ = ERROR_SUCCESS;
  // The last piece read from the file: the headers and a resource directory are many small reads close together.
  std::vector<char> window_;
  std::uint64_t windowStart_ = 0;
};

struct SectionHeader {
  std::string name;
  std::uint32_t virtualSize = 0;
  std::uint32_t virtualAddress = 0;
  std::uint32_t sizeOfRawData = 0;
  std::uint32_t pointerToRawData = 0;
  std::uint32_t characteristics = 0;
};

struct PeHeaders {
  std::uint16_t machine = 0;
  bool pe32Plus = false;
  std::uint16_t characteristics = 0;
  std::uint32_t resourceRva = 0;  // 0 when the file declares no resource directory
  std::uint32_t resourceSize = 0;
  std::vector<SectionHeader> sections;

  // The first section whose memory range holds `rva`.
  const SectionHeader* SectionOf(std::uint32_t rva) const;
  // The file offset of `size` bytes at `rva`, when a section holds all of them in the file.
  std::optional<std::uint64_t> RvaToOffset(std::uint32_t rva, std::uint32_t size, std::uint64_t fileSize) const;
};

// The DOS header, the NT headers and the section table; nullopt when the bytes are not a PE32/PE32+ image.
std::optional<PeHeaders> ReadHeaders(ByteSource& source);

struct VersionResource {
  std::vector<std::uint8_t> block;  // the VS_VERSIONINFO bytes, exactly the root's length; empty on failure
  std::uint16_t language = 0;  // the language entry that was chosen
  std::uint32_t error = ERROR_SUCCESS;
  bool Ok() const { return error == ERROR_SUCCESS; }
};

// Finds the version resource that GetFileVersionInfo copies: type RT_VERSION, name VS_VERSION_INFO (else the
// first other name), and of its languages the one the loader takes for an en-US user: neutral (0), then US
// English (0x409), then the lowest language number. The block must be a well-formed root node whose length
// fits the resource data. The resource directory is walked at its three fixed levels only, so a directory
// that points back at itself cannot make the walk loop.
VersionResource ReadVersionResource(ByteSource& source);
VersionResource ReadVersionResource(std::span<const std::uint8_t> image);
VersionResource ReadVersionResourceFile(const std::filesystem::path& file);

}  // namespace quarn::platform::pe
