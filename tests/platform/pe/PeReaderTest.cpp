/*
 * Tests the version-resource reader on images built in memory, on reference files where a
 * directory for them is configured, and on files on disk. The reader goes from the headers to the
 * resource section, then down the type, name and language directories to a data entry and its
 * block. Layout finds the same places independently, so tests can overwrite a single field and
 * expect a particular error or an unchanged block. The final test covers the size, copy and query
 * functions, which report failure through the last-error value.
 */
#include "platform/pe/PeReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "pe/PeWriter.h"
#include "platform/Environment.h"
#include "platform/pe/VersionApi.h"
#include "platform/pe/VersionInfo.h"
#include "platform/text/Text.h"
#include "support/PeFixtures.h"

namespace quarn::test {
namespace {

using platform::pe::ReadVersionResource;

// The table key selects the language and code page. A result compares equal to a string only when
// the query found a value, so a missing entry fails the comparison too.
std::optional<std::string> Company(const pe::VersionResource& r, const char* table = "040904E4") {
  return pe::QueryString(r.block, std::string("\\StringFileInfo\\") + table + "\\CompanyName");
}

TEST(PeReader, ReadsPe32AndPe32Plus) {
  const auto content = VersionContent({{"CompanyName", "Acme Ltd"}, {"FileDescription", "Acme expert"}});
  // Both machines are needed because the PE32+ optional header is longer, which moves the data
  // directories and the section table.
  for (std::uint16_t machine : {pe::IMAGE_FILE_MACHINE_I386, pe::IMAGE_FILE_MACHINE_AMD64}) {
    SCOPED_TRACE(machine);
    const auto image = DllWith({content}, machine);
    pe::MemorySource source(image);
    const auto headers = pe::ReadHeaders(source);
    ASSERT_TRUE(headers);
    EXPECT_EQ(headers->machine, machine);
    EXPECT_EQ(headers->pe32Plus, machine == pe::IMAGE_FILE_MACHINE_AMD64);
    // Must hold before the first section is indexed.
    ASSERT_EQ(headers->sections.size(), 1u);
    EXPECT_EQ(headers->sections[0].name, ".rsrc");

    const auto resource = ReadVersionResource(image);
    ASSERT_TRUE(resource.Ok()) << resource.error;
    EXPECT_EQ(resource.block, pe::BuildVersionInfoBlock(content)) << "exactly the VS_VERSIONINFO bytes";
    EXPECT_EQ(resource.language, 0x409);
    EXPECT_EQ(Company(resource), "Acme Ltd");
    EXPECT_EQ(pe::QueryFixedFileInfo(resource.block), content.fixed);
  }
}

#ifdef VINDRA_PE_REFERENCE_DIR
// Files made by llvm-rc and lld-link from tests/data/pe/reference.rc.
TEST(PeReader, ReadsWhatTheLlvmToolsWrite) {
  for (const char* name : {"reference32.dll", "reference64.dll"}) {
    SCOPED_TRACE(name);
    const auto resource = pe::ReadVersionResourceFile(std::filesystem::path(VINDRA_PE_REFERENCE_DIR) / name);
    ASSERT_TRUE(resource.Ok()) << resource.error;
    const auto fixed = pe::QueryFixedFileInfo(resource.block);
    ASSERT_TRUE(fixed);
    // Each 32-bit field packs two parts, the high word first: 0x000A0003 is 10.3 and 0x00000007 is
    // 0.7, together 10.3.0.7.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x000A0003u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000007u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x000A0003u);
    EXPECT_EQ(fixed->dwFileOS, 0x40004u);
    EXPECT_EQ(fixed->dwFileType, 2u);
    // The number has the code page in front, 04E4 then 0409, the reverse of the order in the table
    // key "040904E4".
    EXPECT_EQ(pe::QueryTranslations(resource.block), (std::vector<std::uint32_t>{0x04E40409}));
    EXPECT_EQ(Company(resource), "Acme Ltd");
    EXPECT_EQ(pe::QueryString(resource.block, "\\StringFileInfo\\040904E4\\FileDescription"), "Acme expert");
    // An entry that exists with an empty value gives an empty string, which differs from an empty
    // optional.
    EXPECT_EQ(pe::QueryString(resource.block, "\\StringFileInfo\\040904E4\\Comments"), "");
    EXPECT_EQ(pe::QueryString(resource.block, "\\StringFileInfo\\040904E4\\ProductName"), "Acme");
    EXPECT_EQ(pe::QueryString(resource.block, "\\StringFileInfo\\040904E4\\LegalCopyright"), "Copyright © Acme");
  }
}
#endif

struct LanguageCase {
  std::vector<std::uint16_t> languages;  // in the order the directory lists them
  std::uint16_t chosen;
};

TEST(PeReader, TakesTheLanguageTheLoaderTakesForAnEnglishUser) {
  // The neutral language 0 wins wherever it is listed, then 0x409, then the lowest number. A
  // single language is taken whatever it is.
  const LanguageCase cases[] = {
      {{0x0000, 0x0407, 0x0409}, 0x0000},
      {{0x0407, 0x0409, 0x040C}, 0x0409},
      {{0x0407, 0x040C, 0x0411}, 0x0407},
      {{0x0411, 0x040C, 0x0407}, 0x0407},  // unsorted: still the lowest number
      {{0x0809}, 0x0809},
      {{0x0409, 0x0000}, 0x0000},
  };
  for (const LanguageCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.languages));
    pe::PeImageContent image;
    // Keeps the directory in the order given here; sorted entries would let a reader that simply
    // takes the first one pass the unsorted cases.
    image.sortLanguages = false;
    for (std::uint16_t language : c.languages)
      image.versions.push_back(VersionContent({{"CompanyName", "company " + std::to_string(language)}}, language));
    const auto resource = ReadVersionResource(pe::BuildImage(image));
    ASSERT_TRUE(resource.Ok()) << resource.error;
    EXPECT_EQ(resource.language, c.chosen);
    // The text names its own language, which shows that the block belongs to the language
    // reported: 0x0407 is looked up as "040704E4" and must read "company 1031".
    const std::string table = platform::text::Format("%04X04E4", c.chosen);
    EXPECT_EQ(Company(resource, table.c_str()), "company " + std::to_string(c.chosen));
  }
}

// Offsets inside one of our images, found through its headers.
struct Layout {
  std::size_t optional = 0x58;  // the optional header
  std::size_t resourceDirectory = 0;  // data directory entry 2 in the optional header (PE32)
  std::size_t section = 0;  // the section header
  std::size_t rsrc = 0;  // the resource section in the file
  std::size_t typeEntry = 0, nameEntry = 0, languageEntry = 0, dataEntry = 0;
  std::size_t block = 0;

  // Works for a PE32 image whose root and name directories have one entry each; with more entries
  // the fixed steps below would land in the wrong place. With several languages it finds the first
  // one listed.
  explicit Layout(const std::vector<std::uint8_t>& image) {
    // In PE32 the data directories start 96 bytes into the optional header and take 8 bytes each,
    // so entry 2 is at 0x58 + 96 + 16 = 0xC8.
    resourceDirectory = optional + 96 + 16;
    // A PE32 optional header with 16 data directories is 224 bytes long, and the section table
    // follows it.
    section = optional + 224;
    rsrc = Peek32(image, section + 20);
    // A directory is a 16-byte header followed by 8-byte entries. The root with its one entry
    // takes 24 bytes, so the name directory starts at 24 and the language directory at 48.
    typeEntry = rsrc + 16;
    nameEntry = rsrc + 24 + 16;
    languageEntry = rsrc + 48 + 16;
    // The second half of an entry is an offset from the start of the resource section. Its top bit
    // marks a subdirectory and is masked off.
    dataEntry = rsrc + (Peek32(image, languageEntry + 4) & 0x7FFFFFFF);
    // The data entry holds an address in the loaded image, unlike the directory offsets. The
    // section is loaded at 0x1000, so an address of 0x1060 would lie 0x60 bytes into it.
    block = rsrc + Peek32(image, dataEntry) - 0x1000;
  }
};

// One edit of a valid image and the error it must produce. The edit gets the offsets from before
// the change.
struct DamageCase {
  const char* what;
  std::function<void(std::vector<std::uint8_t>&, const Layout&)> damage;
  std::uint32_t error;
};

TEST(PeReader, DamagedFilesGiveAnErrorNeverARead) {
  const auto good = DllWith({VersionContent({{"CompanyName", "Acme"}})});
  // The expected error tells how far the walk got: header faults give the bad-format code, and a
  // failed step down the tree names its level. The tree has three levels, so a directory that
  // loops back ends at the language level instead of running on. An offset such as 0x80FFFF00
  // keeps the top bit set, so it is still taken for a directory and fails for its position alone.
  const DamageCase cases[] = {
      {"no MZ", [](auto& b, auto&) { b[0] = 'X'; }, pe::ERROR_BAD_EXE_FORMAT},
      {"NT headers past the end", [](auto& b, auto&) { Poke32(b, 0x3C, 0x7FFFFFF0); }, pe::ERROR_BAD_EXE_FORMAT},
      {"NT headers at the last byte", [](auto& b, auto&) { Poke32(b, 0x3C, static_cast<std::uint32_t>(b.size() - 1)); },
       pe::ERROR_BAD_EXE_FORMAT},
      {"NT offset wraps", [](auto& b, auto&) { Poke32(b, 0x3C, 0xFFFFFFFF); }, pe::ERROR_BAD_EXE_FORMAT},
      {"no PE signature", [](auto& b, auto&) { b[0x41] = 'X'; }, pe::ERROR_BAD_EXE_FORMAT},
      {"ROM image magic", [](auto& b, auto& l) { Poke16(b, l.optional, 0x107); }, pe::ERROR_BAD_EXE_FORMAT},
      {"optional header larger than the file", [](auto& b, auto&) { Poke16(b, 0x54, 0xFFFF); },
       pe::ERROR_BAD_EXE_FORMAT},
      {"section table past the end", [](auto& b, auto&) { Poke16(b, 0x46, 0xFFFF); }, pe::ERROR_BAD_EXE_FORMAT},
      {"too few data directories", [](auto& b, auto& l) { Poke32(b, l.optional + 92, 2); },
       pe::ERROR_RESOURCE_DATA_NOT_FOUND},
      {"no resource directory", [](auto& b, auto& l) { Poke32(b, l.resourceDirectory, 0); },
       pe::ERROR_RESOURCE_DATA_NOT_FOUND},
      {"resource directory outside every section", [](auto& b, auto& l) { Poke32(b, l.resourceDirectory, 0x9000); },
       pe::ERROR_RESOURCE_DATA_NOT_FOUND},
      {"section data past the end", [](auto& b, auto& l) { Poke32(b, l.section + 20, 0x7FFFFF00); },
       pe::ERROR_RESOURCE_DATA_NOT_FOUND},
      {"section holds no data in the file", [](auto& b, auto& l) { Poke32(b, l.section + 16, 0); },
       pe::ERROR_RESOURCE_DATA_NOT_FOUND},
      {"root directory with 65535 entries", [](auto& b, auto& l) { Poke16(b, l.rsrc + 14, 0xFFFF); },
       pe::ERROR_RESOURCE_DATA_NOT_FOUND},
      {"no RT_VERSION", [](auto& b, auto& l) { Poke32(b, l.typeEntry, 15); }, pe::ERROR_RESOURCE_TYPE_NOT_FOUND},
      {"RT_VERSION is a data entry",
       [](auto& b, auto& l) { Poke32(b, l.typeEntry + 4, Peek32(b, l.typeEntry + 4) & 0x7FFFFFFF); },
       pe::ERROR_RESOURCE_TYPE_NOT_FOUND},
      {"type directory past the section", [](auto& b, auto& l) { Poke32(b, l.typeEntry + 4, 0x80FFFF00); },
       pe::ERROR_RESOURCE_TYPE_NOT_FOUND},
      {"type directory loops to the root", [](auto& b, auto& l) { Poke32(b, l.typeEntry + 4, 0x80000000); },
       pe::ERROR_RESOURCE_LANG_NOT_FOUND},
      {"name directory loops to itself", [](auto& b, auto& l) { Poke32(b, l.nameEntry + 4, 0x80000018); },
       pe::ERROR_RESOURCE_LANG_NOT_FOUND},
      {"name is a data entry",
       [](auto& b, auto& l) { Poke32(b, l.nameEntry + 4, Peek32(b, l.nameEntry + 4) & 0x7FFFFFFF); },
       pe::ERROR_RESOURCE_NAME_NOT_FOUND},
      {"language is a directory looping to the root",
       [](auto& b, auto& l) { Poke32(b, l.languageEntry + 4, 0x80000000); }, pe::ERROR_RESOURCE_LANG_NOT_FOUND},
      {"data entry past the section", [](auto& b, auto& l) { Poke32(b, l.languageEntry + 4, 0x7FFFFFF0); },
       pe::ERROR_RESOURCE_DATA_NOT_FOUND},
      {"data past the end of the file", [](auto& b, auto& l) { Poke32(b, l.dataEntry, 0x1000 + 0x3F0); },
       pe::ERROR_INVALID_DATA},
      {"data outside every section", [](auto& b, auto& l) { Poke32(b, l.dataEntry, 0x00F00000); },
       pe::ERROR_INVALID_DATA},
      {"data size beyond the section", [](auto& b, auto& l) { Poke32(b, l.dataEntry + 4, 0xFFFFFFFF); },
       pe::ERROR_INVALID_DATA},
      {"block shorter than its header", [](auto& b, auto& l) { Poke16(b, l.block, 4); }, pe::ERROR_INVALID_DATA},
      {"root key without its null",
       [](auto& b, auto& l) {
         // The length covers the 6-byte header and four UTF-16 characters, 14 bytes, and leaves no
         // room for a terminator.
         Poke16(b, l.block, 6 + 8);
         for (std::size_t i = 0; i < 4; ++i) Poke16(b, l.block + 6 + 2 * i, 'V');
       },
       pe::ERROR_INVALID_DATA},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case damages its own copy, so edits do not pile up.
    auto bytes = good;
    // Offsets come from the intact image; taken from damaged bytes, they could themselves point
    // outside it.
    c.damage(bytes, Layout(good));
    const auto resource = ReadVersionResource(bytes);
    EXPECT_EQ(resource.error, c.error);
    EXPECT_TRUE(resource.block.empty());
  }
}

TEST(PeReader, LenientWhereAllReadsStayInTheFile) {
  const auto good = DllWith({VersionContent({{"CompanyName", "Acme"}})});
  const Layout layout(good);
  const auto expected = ReadVersionResource(good).block;
  {  // a raw size far beyond the file: the directory is bounded by the file instead
    auto b = good;
    // Offset 16 in the section header is the raw size, 20 the file position.
    Poke32(b, layout.section + 16, 0xFFFFFF00);
    EXPECT_EQ(ReadVersionResource(b).block, expected);
  }
  {  // the data directory's size is not what bounds the directory
    auto b = good;
    Poke32(b, layout.resourceDirectory + 4, 16);
    EXPECT_EQ(ReadVersionResource(b).block, expected);
  }
  {  // no name 1: the first other name is taken
    auto b = good;
    Poke32(b, layout.nameEntry, 7);
    EXPECT_EQ(ReadVersionResource(b).block, expected);
  }
  {  // a root claiming more than the data: read bounded by the data, its length cut to what there is
    auto b = good;
    Poke16(b, layout.block, 0xFFFF);
    EXPECT_EQ(ReadVersionResource(b).block, expected);
  }
  {  // data smaller than the block claims: the block is what the data holds, and says so in its root
    auto b = good;
    // Two bytes fewer than the block's own length word claims.
    const std::uint32_t size = Peek32(b, layout.dataEntry + 4) - 2;
    Poke32(b, layout.dataEntry + 4, size);
    const auto block = ReadVersionResource(b).block;
    // The first two bytes are read next, so a wrong size has to end the test here.
    ASSERT_EQ(block.size(), size);
    EXPECT_EQ(block[0] | block[1] << 8, static_cast<int>(size));
    // The length word is skipped because it was rewritten to the smaller size; the remaining bytes
    // must be the original ones.
    EXPECT_TRUE(std::equal(block.begin() + 2, block.end(), expected.begin() + 2));
  }
  {  // a data size larger than the block (padding included): the block is cut to its root's length
    auto b = good;
    Poke32(b, layout.dataEntry + 4, Peek32(b, layout.dataEntry + 4) + 8);
    EXPECT_EQ(ReadVersionResource(b).block, expected);
  }
}

// Every truncation and every single-byte change of a whole image: either an error, or a block that lies in
// the bytes given (checked by the sanitizer build) and, for truncations, is the whole block.
TEST(PeReader, SurvivesEveryTruncationAndCorruption) {
  // Two languages give the directory a second entry, so the language choice is exercised on
  // damaged data too.
  const auto good =
      DllWith({VersionContent({{"CompanyName", "Acme"}}), VersionContent({{"CompanyName", "Firma"}}, 0x407)});
  const auto expected = ReadVersionResource(good);
  ASSERT_TRUE(expected.Ok());
  for (std::size_t size = 0; size < good.size(); ++size) {
    std::vector<std::uint8_t> b(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
    const auto r = ReadVersionResource(b);
    // Success is possible when only bytes behind the block were cut, such as padding; then the
    // block must be complete.
    if (r.Ok()) {
      EXPECT_EQ(r.block, expected.block) << "truncated to " << size;
    }
  }
  for (std::size_t at = 0; at < good.size(); ++at) {
    // The three values clear a byte, set just its top bit, which in an offset's last byte is the
    // directory flag, and set it to the maximum.
    for (std::uint8_t v : {0x00, 0x80, 0xFF}) {
      auto b = good;
      b[at] = v;
      const auto r = ReadVersionResource(b);
      // A changed byte may still leave a readable image with different content, so no value is
      // expected. The queries that follow only have to stay within the block.
      if (!r.Ok()) continue;
      (void)pe::QueryFixedFileInfo(r.block);
      (void)Company(r);
    }
  }
}

TEST(PeReader, ReadsFilesThroughAHostPath) {
  ScratchDir dir;
  const auto file = dir.Write("Acme Expert.dll", DllWith({VersionContent({{"CompanyName", "Acme"}})}));
  EXPECT_TRUE(pe::ReadVersionResourceFile(file).Ok());
  EXPECT_EQ(pe::ReadVersionResourceFile(dir.path() / "missing.dll").error, pe::ERROR_FILE_NOT_FOUND);
  // Opening a folder as a file is reported as access denied, not as a missing file.
  EXPECT_EQ(pe::ReadVersionResourceFile(dir.path()).error, pe::ERROR_ACCESS_DENIED);
  EXPECT_EQ(pe::ReadVersionResourceFile(dir.Write("empty.dll", {})).error, pe::ERROR_BAD_EXE_FORMAT);

  // Just above the size cap (a sparse file: nothing is written or read).
  const auto huge = dir.Write("huge.dll", DllWith({VersionContent({})}));
  // One byte over the limit is refused, and below exactly the limit is accepted, so the cap is
  // inclusive. Shrinking the file again keeps the image at its start intact.
  std::filesystem::resize_file(huge, pe::kMaxImageFileSize + 1);
  EXPECT_EQ(pe::ReadVersionResourceFile(huge).error, pe::ERROR_FILE_TOO_LARGE);
  std::filesystem::resize_file(huge, pe::kMaxImageFileSize);
  EXPECT_TRUE(pe::ReadVersionResourceFile(huge).Ok()) << "trailing bytes after the image do not matter";
}

TEST(VersionApi, SizeCopyAndQueryAsTheSystemFunctions) {
  ScratchDir dir;
  const auto content = VersionContent({{"CompanyName", "Acme"}});
  const auto file = dir.Write("acme.dll", DllWith({content}));
  const auto block = pe::BuildVersionInfoBlock(content);

  // The handle and the last error start with nonzero values, so the zeros expected below prove
  // that a successful call writes both.
  std::uint32_t handle = 77;
  platform::SetLastError(99);
  const std::uint32_t size = pe::GetFileVersionInfoSize(file, handle);
  EXPECT_EQ(size, block.size());
  EXPECT_EQ(handle, 0u);
  EXPECT_EQ(platform::GetLastError(), 0u);

  // The filler makes copied bytes recognisable, and the 16 spare bytes make the buffer larger than
  // the size passed in.
  std::vector<std::uint8_t> buffer(size + 16, 0xCD);
  ASSERT_TRUE(pe::GetFileVersionInfo(file, 0, size, buffer.data()));
  EXPECT_TRUE(std::equal(block.begin(), block.end(), buffer.begin()));
  const void* value = nullptr;
  std::uint32_t length = 0;
  ASSERT_TRUE(pe::VerQueryValue(buffer.data(), "\\StringFileInfo\\040904E4\\CompanyName", value, length));
  // The length counts characters including the terminator: four for "Acme" and one more.
  EXPECT_EQ(length, 5u);

  // Too small a buffer: refused whole, nothing copied.
  std::vector<std::uint8_t> small(size - 1, 0xCD);
  // Short by a single byte, the tightest case that must fail.
  EXPECT_FALSE(pe::GetFileVersionInfo(file, 0, size - 1, small.data()));
  EXPECT_EQ(platform::GetLastError(), pe::ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(small, std::vector<std::uint8_t>(size - 1, 0xCD));
  // A sufficient size does not make up for a null buffer; the call returns false.
  EXPECT_FALSE(pe::GetFileVersionInfo(file, 0, size, nullptr));

  // A size of 0 is the failure result, and the reason has to be fetched before the next call
  // replaces it.
  EXPECT_EQ(pe::GetFileVersionInfoSize(dir.path() / "missing.dll", handle), 0u);
  EXPECT_EQ(platform::GetLastError(), pe::ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(pe::GetFileVersionInfo(dir.path() / "missing.dll", 0, size, buffer.data()));
  EXPECT_EQ(platform::GetLastError(), pe::ERROR_FILE_NOT_FOUND);

  pe::PeImageContent noResource;  // a valid image with an empty resource directory
  EXPECT_EQ(pe::GetFileVersionInfoSize(dir.Write("plain.dll", pe::BuildImage(noResource)), handle), 0u);
  // The error is the language-level one, not the one for missing resource data, because the image
  // does have a resource directory to walk.
  EXPECT_EQ(platform::GetLastError(), pe::ERROR_RESOURCE_LANG_NOT_FOUND);
}

}  // namespace
}  // namespace quarn::test
