#pragma once
// Writing small, valid PE images that hold version resources: the test fixtures and the sample environment's
// module files are made with it, so that no binary from elsewhere needs to be kept.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/WinTypes.h"
#include "platform/pe/PeReader.h"
#include "platform/pe/VersionInfo.h"

namespace quarn::platform::pe {

inline constexpr std::uint32_t VOS_NT_WINDOWS32 = 0x00040004;
inline constexpr std::uint32_t VFT_APP = 1;
inline constexpr std::uint32_t VFT_DLL = 2;

using FourPartVersion = std::array<std::uint16_t, 4>;

// "a.b.c.d": one to four decimal parts, each 0 to 65535, missing parts 0; nullopt for anything else.
std::optional<FourPartVersion> ParseVersion(std::string_view text);

// A fixed record with the signature, structure version 1.0, the usual flags mask, VOS_NT_WINDOWS32 and the
// given versions and file type.
tagVS_FIXEDFILEINFO MakeFixedFileInfo(const FourPartVersion& fileVersion, const FourPartVersion& productVersion,
                                      std::uint32_t fileType = VFT_DLL);

struct VersionStringTable {
  std::uint16_t language = 0x409;
  std::uint16_t codePage = 1252;
  std::vector<std::pair<std::string, std::string>> strings;  // name and UTF-8 text, written in this order
};

struct VersionResourceContent {
  std::uint16_t language = 0x409;  // the resource directory's language entry and the string table's language
  std::uint16_t codePage = 1252;
  tagVS_FIXEDFILEINFO fixed = MakeFixedFileInfo({1, 0, 0, 0}, {1, 0, 0, 0});
  bool withFixedFileInfo = true;  // false: the root carries no value
  bool withStringTable = true;  // false: no StringFileInfo at all
  bool withTranslation = true;  // false: no VarFileInfo at all
  std::vector<std::pair<std::string, std::string>> strings;  // name and UTF-8 text, written in this order
  std::vector<VersionStringTable> extraStringTables;  // after the first table
  std::vector<std::uint32_t> extraTranslations;  // after the first entry: language | code page << 16
  std::vector<std::uint8_t> rawBlock;  // when not empty, the resource's bytes as given, instead of the above
};

// The VS_VERSIONINFO bytes of one resource.
std::vector<std::uint8_t> BuildVersionInfoBlock(const VersionResourceContent& content);

struct PeImageContent {
  std::uint16_t machine = IMAGE_FILE_MACHINE_I386;  // IMAGE_FILE_MACHINE_AMD64 writes a PE32+ image
  std::vector<VersionResourceContent> versions;  // one language entry each, under RT_VERSION, name 1
  bool sortLanguages = true;  // the loader expects sorted entries; false keeps the given order, for tests
};

// A resource-only DLL: headers, one .rsrc section, no code and no entry point.
std::vector<std::uint8_t> BuildImage(const PeImageContent& content);

// Writes the image through a temporary file in the same folder and a rename, so that a reader never sees a
// half-written file. False with `error` set when it cannot.
bool WriteImage(const std::filesystem::path& file, const PeImageContent& content, std::string& error);

}  // namespace quarn::platform::pe
