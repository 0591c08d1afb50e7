#include "platform/pe/PeReader.h"

#include <algorithm>
#include <cstring>
#include <system_error>

namespace quarn::platform::pe {
namespace {

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

constexpr std::uint32_t kSubdirectoryFlag = 0x80000000u;
constexpr std::uint32_t kNamedEntryFlag = 0x80000000u;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kFileHeaderSize = 20;
constexpr std::uint32_t kResourceDirectoryIndex = 2;
constexpr std::uint16_t kLangNeutral = 0;
constexpr std::uint16_t kLangEnglishUs = 0x409;
// The root of a VS_VERSIONINFO gives its length in one word.
constexpr std::uint32_t kMaxVersionBlock = 0xFFFF;

struct DirectoryEntry {
  std::uint32_t name = 0;  // an identifier, or kNamedEntryFlag plus a string offset
  std::uint32_t target = 0;  // a data entry, or kSubdirectoryFlag plus a directory offset
  bool IsNamed() const { return (name & kNamedEntryFlag) != 0; }
  bool IsDirectory() const { return (target & kSubdirectoryFlag) != 0; }
  std::uint32_t Offset() const { return target & ~kSubdirectoryFlag; }
};

// The resource section seen from the resource directory's start: every offset the directory gives is
// relative to it and must stay below `limit`.
struct ResourceView {
  ByteSource& source;
  std::uint64_t base = 0;  // file offset of the directory's root
  std::uint64_t limit = 0;  // bytes from `base` to the end of the section's data in the file

  bool Read(std::uint64_t offset, void* out, std::size_t size) const {
    if (offset > limit || size > limit - offset) return false;
    return source.Read(base + offset, out, size);
  }

  std::optional<std::vector<DirectoryEntry>> Directory(std::uint32_t offset) const {
    std::uint8_t header[16];
    if (!Read(offset, header, sizeof header)) return std::nullopt;
    const std::size_t count = std::size_t{U16(header + 12)} + U16(header + 14);
    std::vector<std::uint8_t> raw(count * 8);
    if (count > 0 && !Read(std::uint64_t{offset} + sizeof header, raw.data(), raw.size())) return std::nullopt;
    std::vector<DirectoryEntry> entries(count);
    for (std::size_t i = 0; i < count; ++i) entries[i] = {U32(raw.data() + 8 * i), U32(raw.data() + 8 * i + 4)};
    return entries;
  }
};

const DirectoryEntry* FindId(const std::vector<DirectoryEntry>& entries, std::uint32_t id, bool directory) {
  for (const DirectoryEntry& e : entries)
    if (!e.IsNamed() && e.name == id && e.IsDirectory() == directory) return &e;
  return nullptr;
}

VersionResource Fail(std::uint32_t error) {
  VersionResource result;
  result.error = error;
  return result;
}

}  // namespace

bool MemorySource::Read(std::uint64_t offset, void* out, std::size_t size) {
  if (offset > bytes_.size() || size > bytes_.size() - offset) return false;
  if (size > 0) std::memcpy(out, bytes_.data() + offset, size);
  return true;
}

FileSource::FileSource(const std::filesystem::path& file) {
  try {
    file_.emplace(file);
  } catch (const FileReadError& e) {
    error_ = e.Why() == FileReadError::Reason::Missing ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
    return;
  }
  if (file_->Size() > kMaxImageFileSize) {
    error_ = ERROR_FILE_TOO_LARGE;
    file_.reset();
    return;
  }
  size_ = file_->Size();
}

bool FileSource::Read(std::uint64_t offset, void* out, std::size_t size) {
  if (error_ != ERROR_SUCCESS || offset > size_ || size > size_ - offset) return false;
  if (size == 0) return true;
  constexpr std::size_t kWindow = 64 << 10;
  if (size > kWindow) return file_->ReadAt(offset, out, size);
  if (window_.empty() || offset < windowStart_ || offset + size > windowStart_ + window_.size()) {
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, size_ - offset));
    window_.resize(length);
    windowStart_ = offset;
    if (!file_->ReadAt(offset, window_.data(), length)) {
      window_.clear();  // a file cut short since it was opened: read just what was asked
      return file_->ReadAt(offset, out, size);
    }
  }
  std::memcpy(out, window_.data() + (offset - windowStart_), size);
  return true;
}

const SectionHeader* PeHeaders::SectionOf(std::uint32_t rva) const {
  for (const SectionHeader& s : sections) {
    const std::uint32_t span = s.virtualSize != 0 ? s.virtualSize : s.sizeOfRawData;
    if (rva >= s.virtualAddress && rva - s.virtualAddress < span) return &s;
  }
  return nullptr;
}

std::optional<std::uint64_t> PeHeaders::RvaToOffset(std::uint32_t rva, std::uint32_t size,
                                                    std::uint64_t fileSize) const {
  const SectionHeader* s = SectionOf(rva);
  if (s == nullptr) return std::nullopt;
  const std::uint64_t delta = rva - s->virtualAddress;
  // Bytes beyond the section's data exist only in memory (as zeros): a resource there is not in the file.
  if (delta + size > s->sizeOfRawData) return std::nullopt;
  const std::uint64_t offset = std::uint64_t{s->pointerToRawData} + delta;
  if (offset > fileSize || size > fileSize - offset) return std::nullopt;
  return offset;
}

std::optional<PeHeaders> ReadHeaders(ByteSource& source) {
  std::uint8_t dos[64];
  if (!source.Read(0, dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z') return std::nullopt;
  const std::uint64_t ntOffset = U32(dos + 0x3C);
  std::uint8_t nt[4 + kFileHeaderSize];
  if (!source.Read(ntOffset, nt, sizeof nt) || std::memcmp(nt, "PE\0\0", 4) != 0) return std::nullopt;
  const std::uint8_t* fileHeader = nt + 4;
  PeHeaders headers;
  headers.machine = U16(fileHeader);
  const std::uint16_t sectionCount = U16(fileHeader + 2);
  const std::uint16_t optionalSize = U16(fileHeader + 16);
  headers.characteristics = U16(fileHeader + 18);

  const std::uint64_t optionalOffset = ntOffset + sizeof nt;
  std::vector<std::uint8_t> optional(optionalSize);
  if (optionalSize < 2 || !source.Read(optionalOffset, optional.data(), optional.size())) return std::nullopt;
  const std::uint16_t magic = U16(optional.data());
  if (magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
    headers.pe32Plus = false;
  } else if (magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
    headers.pe32Plus = true;
  } else {
    return std::nullopt;
  }
  const std::size_t countAt = headers.pe32Plus ? 108 : 92;
  const std::size_t directoriesAt = countAt + 4;
  const std::size_t resourceAt = directoriesAt + 8 * kResourceDirectoryIndex;
  if (optional.size() >= countAt + 4 && U32(optional.data() + countAt) > kResourceDirectoryIndex &&
      optional.size() >= resourceAt + 8) {
    headers.resourceRva = U32(optional.data() + resourceAt);
    headers.resourceSize = U32(optional.data() + resourceAt + 4);
  }

  std::vector<std::uint8_t> table(std::size_t{sectionCount} * kSectionHeaderSize);
  if (sectionCount > 0 && !source.Read(optionalOffset + optionalSize, table.data(), table.size())) return std::nullopt;
  headers.sections.resize(sectionCount);
  for (std::size_t i = 0; i < sectionCount; ++i) {
    const std::uint8_t* p = table.data() + i * kSectionHeaderSize;
    SectionHeader& s = headers.sections[i];
    s.name.assign(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), 8));
    s.virtualSize = U32(p + 8);
    s.virtualAddress = U32(p + 12);
    s.sizeOfRawData = U32(p + 16);
    s.pointerToRawData = U32(p + 20);
    s.characteristics = U32(p + 36);
  }
  return headers;
}

VersionResource ReadVersionResource(ByteSource& source) {
  const auto headers = ReadHeaders(source);
  if (!headers) return Fail(ERROR_BAD_EXE_FORMAT);
  if (headers->resourceRva == 0) return Fail(ERROR_RESOURCE_DATA_NOT_FOUND);
  const auto root = headers->RvaToOffset(headers->resourceRva, 16, source.Size());
  if (!root) return Fail(ERROR_RESOURCE_DATA_NOT_FOUND);
  // The directory may reach to the end of its section's data, whatever size the data directory claims.
  const SectionHeader* section = headers->SectionOf(headers->resourceRva);
  const std::uint64_t end =
      std::min<std::uint64_t>(std::uint64_t{section->pointerToRawData} + section->sizeOfRawData, source.Size());
  const std::uint64_t limit = end - *root;
  const ResourceView view{source, *root, limit};

  // Level 1: the resource types.
  const auto types = view.Directory(0);
  if (!types) return Fail(ERROR_RESOURCE_DATA_NOT_FOUND);
  const DirectoryEntry* type = FindId(*types, RT_VERSION, true);
  if (type == nullptr) return Fail(ERROR_RESOURCE_TYPE_NOT_FOUND);

  // Level 2: the names; VS_VERSION_INFO, else the first other one.
  const auto names = view.Directory(type->Offset());
  if (!names) return Fail(ERROR_RESOURCE_TYPE_NOT_FOUND);
  const DirectoryEntry* name = FindId(*names, VS_VERSION_INFO, true);
  for (const DirectoryEntry& e : *names) {
    if (name != nullptr) break;
    if (e.IsDirectory()) name = &e;
  }
  if (name == nullptr) return Fail(ERROR_RESOURCE_NAME_NOT_FOUND);

  // Level 3: the languages; entries here must be data entries, never further directories.
  const auto languages = view.Directory(name->Offset());
  if (!languages) return Fail(ERROR_RESOURCE_NAME_NOT_FOUND);
  const DirectoryEntry* language = FindId(*languages, kLangNeutral, false);
  if (language == nullptr) language = FindId(*languages, kLangEnglishUs, false);
  if (language == nullptr) {
    // Tools write the entries sorted, but nothing forces a file to: take the lowest number explicitly.
    for (const DirectoryEntry& e : *languages)
      if (!e.IsNamed() && !e.IsDirectory() && (language == nullptr || e.name < language->name)) language = &e;
  }
  if (language == nullptr) return Fail(ERROR_RESOURCE_LANG_NOT_FOUND);

  std::uint8_t dataEntry[16];
  if (!view.Read(language->Offset(), dataEntry, sizeof dataEntry)) return Fail(ERROR_RESOURCE_DATA_NOT_FOUND);
  const std::uint32_t dataRva = U32(dataEntry);
  const std::uint32_t dataSize = std::min(U32(dataEntry + 4), kMaxVersionBlock);
  const auto dataOffset = headers->RvaToOffset(dataRva, dataSize, source.Size());
  if (!dataOffset || dataSize < 6) return Fail(ERROR_INVALID_DATA);
  std::vector<std::uint8_t> data(dataSize);
  if (!source.Read(*dataOffset, data.data(), data.size())) return Fail(ERROR_READ_FAULT);

  // The root must be a node whose key ends inside the data. A root claiming more than the resource holds is
  // read as the system's reader reads it, bounded by the resource: its length is cut to the data, so that no
  // walk of the block can pass the bytes there are.
  std::uint16_t rootLength = U16(data.data());
  if (rootLength < 6) return Fail(ERROR_INVALID_DATA);
  if (rootLength > data.size()) {
    rootLength = static_cast<std::uint16_t>(data.size());  // dataSize <= kMaxVersionBlock, so it fits
    data[0] = static_cast<std::uint8_t>(rootLength & 0xFF);
    data[1] = static_cast<std::uint8_t>(rootLength >> 8);
  }
  bool keyEnds = false;
  for (std::size_t at = 6; at + 2 <= rootLength; at += 2)
    if (U16(data.data() + at) == 0) {
      keyEnds = true;
      break;
    }
  if (!keyEnds) return Fail(ERROR_INVALID_DATA);
  data.resize(rootLength);

  VersionResource result;
  result.block = std::move(data);
  result.language = static_cast<std::uint16_t>(language->name);
  return result;
}

VersionResource ReadVersionResource(std::span<const std::uint8_t> image) {
  MemorySource source(image);
  return ReadVersionResource(source);
}

VersionResource ReadVersionResourceFile(const std::filesystem::path& file) {
  FileSource source(file);
  if (source.Error() != ERROR_SUCCESS) return Fail(source.Error());
  return ReadVersionResource(source);
}

}  // namespace quarn::platform::pe
