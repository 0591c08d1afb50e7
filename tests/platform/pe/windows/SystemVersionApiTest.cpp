// The system's version functions (version.dll) against our PE reader, on the images the PE reader's tests use:
// both read a file or both refuse it, and what they read is the same.
#include <gtest/gtest.h>

#include <functional>

#include "pe/PeWriter.h"
#include "platform/Environment.h"
#include "platform/pe/PeReader.h"
#include "platform/pe/SystemVersionApi.h"
#include "platform/pe/VersionApi.h"
#include "platform/pe/VersionInfo.h"
#include "platform/text/Text.h"
#include "support/PeFixtures.h"

// Last: its macros take the names of our own constants.
#include <windows.h>

namespace quarn::test {
namespace {

// The bytes are built on demand inside the loop, and the name is both the file's name in the
// scratch folder and the trace of a failure.
struct Fixture {
  const char* name;
  std::function<std::vector<std::uint8_t>()> bytes;  // empty function: no file at all
};

// Gives each language its own CompanyName, with the id in decimal: 0x0407 becomes "company 1031".
// The strings read back therefore tell which language's resource a reader picked.
std::vector<std::uint8_t> Languages(std::vector<std::uint16_t> languages) {
  pe::PeImageContent image;
  image.sortLanguages = false;
  for (std::uint16_t language : languages)
    image.versions.push_back(VersionContent({{"CompanyName", "company " + std::to_string(language)}}, language));
  return pe::BuildImage(image);
}

// The strings a reader of the block would show, through our walker and through the system's VerQueryValueW.
struct Read {
  std::optional<platform::tagVS_FIXEDFILEINFO> fixed;
  std::vector<std::uint32_t> translations;
  std::vector<std::string> strings;
};

const char* const kNames[] = {"CompanyName", "FileDescription", "FileVersion",
                              "ProductName", "LegalCopyright",  "Comments"};

// The flag switches only the string lookups. The fixed record and the translations come from our
// walker either way, so VerQueryValueW is compared on strings alone.
Read ReadBlock(const std::vector<std::uint8_t>& block, bool system) {
  Read read;
  read.fixed = pe::QueryFixedFileInfo(block);
  read.translations = pe::QueryTranslations(block);
  for (const std::uint32_t translation : read.translations) {
    // The language is the low word and the code page the high one: 0x04E40409 names the table
    // "040904E4".
    const std::string table = platform::text::Format("%04X%04X", translation & 0xFFFF, translation >> 16);
    for (const char* name : kNames) {
      const std::string sub = "\\StringFileInfo\\" + table + "\\" + name;
      if (!system) {
        read.strings.push_back(pe::QueryString(block, sub).value_or("<none>"));
        continue;
      }
      const std::u16string wide = platform::text::Utf8ToUtf16(sub);
      void* value = nullptr;
      UINT length = 0;
      // The value points into the block and is no copy, and the length counts characters. wchar_t
      // is 16 bits wide on Windows, which is what lets the UTF-16 text be passed by a cast.
      if (!::VerQueryValueW(block.data(), reinterpret_cast<const wchar_t*>(wide.c_str()), &value, &length)) {
        read.strings.push_back("<none>");
        continue;
      }
      std::u16string text(static_cast<const char16_t*>(value), length);
      // The reported length can include the terminating null, which QueryString does not return;
      // left in, it would make equal texts differ.
      if (const auto end = text.find(u'\0'); end != std::u16string::npos) text.resize(end);
      read.strings.push_back(platform::text::Utf16ToUtf8(text));
    }
  }
  return read;
}

TEST(SystemVersionApi, AgreesWithThePeReaderOnEveryFixture) {
  const auto acme = VersionContent(
      {{"CompanyName", "Acme Ltd"}, {"FileDescription", "Acme expert"}, {"LegalCopyright", "Copyright \xC2\xA9 Acme"}});
  const Fixture fixtures[] = {
      {"pe32.dll", [&] { return DllWith({acme}); }},
      {"pe32plus.dll", [&] { return DllWith({acme}, 0x8664); }},  // IMAGE_FILE_MACHINE_AMD64, a macro here
      {"neutral-first.dll",
       [] {
         return Languages({0x0000, 0x0407, 0x0409});
       }},
      {"english.dll",
       [] {
         return Languages({0x0407, 0x0409, 0x040C});
       }},
      {"uk.dll", [] { return Languages({0x0809}); }},
      {"no-resource.dll", [] { return pe::BuildImage(pe::PeImageContent{}); }},
      {"empty.dll", [] { return std::vector<std::uint8_t>{}; }},
      {"not-pe.dll", [] { return std::vector<std::uint8_t>(4096, 'x'); }},
      {"missing.dll", nullptr},
  };
  ScratchDir dir;
  for (const Fixture& fixture : fixtures) {
    SCOPED_TRACE(fixture.name);
    // An empty result and an empty function differ: empty.dll is written with zero bytes,
    // missing.dll is only a path.
    const auto file = fixture.bytes ? dir.Write(fixture.name, fixture.bytes()) : dir.path() / fixture.name;
    const pe::VersionResource reader = pe::ReadVersionResourceFile(file);

    std::uint32_t handle = 7;
    const std::uint32_t size = pe::SystemGetFileVersionInfoSize(file, handle);
    EXPECT_EQ(size != 0, reader.Ok()) << "the reader says " << reader.error << ", the system "
                                      << platform::GetLastError();
    if (!reader.Ok() || size == 0) continue;
    // The system may ask for more room than the resource takes, so the size has only a lower bound
    // and the blocks are not compared byte by byte.
    EXPECT_GE(size, reader.block.size());
    std::vector<std::uint8_t> block(size);
    ASSERT_TRUE(pe::SystemGetFileVersionInfo(file, 0, size, block.data()));

    const Read ours = ReadBlock(reader.block, false);
    // The first pass tests the block the system loaded, the second adds the system's string
    // lookup. A failure in the second alone points to that lookup.
    for (const bool system : {false, true}) {
      SCOPED_TRACE(system ? "VerQueryValueW" : "our walker on the system's block");
      const Read theirs = ReadBlock(block, system);
      // Stops here on a mismatch, because the comparison below dereferences both records.
      ASSERT_EQ(theirs.fixed.has_value(), ours.fixed.has_value());
      if (ours.fixed) {
        EXPECT_EQ(*theirs.fixed, *ours.fixed);
      }
      EXPECT_EQ(theirs.translations, ours.translations);
      EXPECT_EQ(theirs.strings, ours.strings);
    }
  }
}

}  // namespace
}  // namespace quarn::test
