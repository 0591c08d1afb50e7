/*
 * Drives the path from a JSON description to PE files on disk and reads the results back through
 * the version reader. Parsing turns each entry of the "files" array into a job with an output path
 * and a list of version resources, the entry's own first and its extra languages after it. Writing
 * begins only once the whole description has proved valid, so a fault in a later entry leaves no
 * output behind. The last two tests go below the JSON layer, to the version parser and to the
 * bytes and checksum of a built image.
 */
#include "pe/PeDescription.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/pe/VersionInfo.h"
#include "support/PeFixtures.h"

namespace quarn::test {
namespace {

TEST(PeDescription, WritesEachFileWithItsLanguages) {
  ScratchDir dir;
  const auto description = dir.path() / "modules.json";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the description is read back.
  std::ofstream(description) << R"({"files": [
    {"output": "drive_c/Acme/acme.dll", "fileVersion": "1.3.7.21",
     "strings": {"FileDescription": "Acme expert", "CompanyName": "Acme Ltd"},
     "extraLanguages": [{"language": 1031, "strings": {"CompanyName": "Acme GmbH"}}]},
    {"output": "anvil64.dll", "machine": "amd64", "fileType": "app", "fileVersion": "2",
     "productVersion": "2.1", "language": 0, "codePage": 1200}
  ]})";
  std::string error;
  ASSERT_TRUE(pe::WriteImagesFromDescription(description, dir.path() / "out", error)) << error;

  const auto acme = pe::ReadVersionResourceFile(dir.path() / "out/drive_c/Acme/acme.dll");
  ASSERT_TRUE(acme.Ok());
  // The entry names no language and gets 0x409. The file also holds 1031 (0x407), but the reader
  // prefers 0x409.
  EXPECT_EQ(acme.language, 0x409);
  // Without a productVersion the product version repeats the file version.
  EXPECT_EQ(pe::QueryFixedFileInfo(acme.block), pe::MakeFixedFileInfo({1, 3, 7, 21}, {1, 3, 7, 21}));
  // The table key is the language followed by the code page in hex: 0409 and 04E4, which is 1252,
  // the value used when the entry gives none.
  EXPECT_EQ(pe::QueryString(acme.block, "\\StringFileInfo\\040904E4\\CompanyName"), "Acme Ltd");
  // The string table keeps the order of the description.
  EXPECT_LT(FindNode(acme.block, u"FileDescription"), FindNode(acme.block, u"CompanyName"));

  const auto anvil = pe::ReadVersionResourceFile(dir.path() / "out/anvil64.dll");
  ASSERT_TRUE(anvil.Ok());
  EXPECT_EQ(anvil.language, 0);
  EXPECT_EQ(pe::QueryFixedFileInfo(anvil.block), pe::MakeFixedFileInfo({2, 0, 0, 0}, {2, 1, 0, 0}, pe::VFT_APP));
  // A translation holds the code page in its high word and the language in its low word: 1200 is
  // 0x04B0 and the language is 0.
  EXPECT_EQ(pe::QueryTranslations(anvil.block), (std::vector<std::uint32_t>{0x04B00000}));
}

TEST(PeDescription, ExtraLanguagesInheritTheFilesFields) {
  std::vector<pe::ImageJob> jobs;
  std::string error;
  ASSERT_TRUE(pe::ParseImageDescription(
      R"({"files": [{"output": "a.dll", "fileVersion": "3.1", "productVersion": "3.0", "codePage": 1250,
                     "extraLanguages": [{"language": 1029}, {"language": 1031, "fileVersion": "3.2"}]}]})",
      jobs, error))
      << error;
  ASSERT_EQ(jobs.size(), 1u);
  const auto& v = jobs[0].image.versions;
  ASSERT_EQ(v.size(), 3u);
  // Language 1029 sets nothing of its own, so both version numbers and the code page come from the
  // entry.
  EXPECT_EQ(v[1].fixed, v[0].fixed);
  EXPECT_EQ(v[1].codePage, 1250);
  // Only the file version is replaced. The product version stays at the entry's 3.0 and does not
  // follow the new 3.2, as it would if it were derived again.
  EXPECT_EQ(v[2].fixed, pe::MakeFixedFileInfo({3, 2, 0, 0}, {3, 0, 0, 0}));
}

struct BadCase {
  const char* json;
  const char* message;  // a part of the error
};

TEST(PeDescription, FaultsNameTheEntryAndField) {
  // Several cases fail only after defaults or path cleaning are applied. Language 1033 is 0x409,
  // which the entry already has without saying so. "./a.dll" is the same output as "a.dll", and so
  // is the Windows path C:\a.dll. "x/../../a.dll" climbs one level above its start, and 70000 does
  // not fit in 16 bits.
  const BadCase cases[] = {
      {"[]", "\"files\" array"},
      {"{\"files\": 3}", "\"files\" array"},
      {"{\"files\": [", "not valid JSON"},
      {R"({"files": [{"output": "a.dll"}]})", "files[0].fileVersion: missing"},
      {R"({"files": [{"fileVersion": "1"}]})", "files[0].output: missing"},
      {R"({"files": [{"output": "a.dll", "fileVersion": "1.2.3.4.5"}]})", "files[0].fileVersion: expected a version"},
      {R"({"files": [{"output": "a.dll", "fileVersion": "1.70000"}]})", "files[0].fileVersion"},
      {R"({"files": [{"output": "a.dll", "fileVersion": "1..2"}]})", "files[0].fileVersion"},
      {R"({"files": [{"output": "a.dll", "fileVersion": 1}]})", "files[0].fileVersion: expected a string"},
      {R"({"files": [{"output": "/etc/a.dll", "fileVersion": "1"}]})", "files[0].output: expected a relative path"},
      {R"({"files": [{"output": "x/../../a.dll", "fileVersion": "1"}]})", "must not leave the output folder"},
      {R"({"files": [{"output": "x/", "fileVersion": "1"}]})", "names no file"},
      {R"({"files": [{"output": "a.dll", "fileVersion": "1", "machine": "arm"}]})", "files[0].machine"},
      {R"({"files": [{"output": "a.dll", "fileVersion": "1", "fileType": "drv"}]})", "files[0].fileType"},
      {R"({"files": [{"output": "a.dll", "fileVersion": "1", "language": 70000}]})", "files[0].language"},
      {R"({"files": [{"output": "a.dll", "fileVersion": "1", "strings": {"A": 1}}]})", "files[0].strings.A"},
      {R"({"files": [{"output": "a.dll", "fileVersion": "1", "extraLanguages": [{"language": 1033}]}]})",
       "language 1033 is given twice"},
      {R"({"files": [{"output": "a.dll", "fileVersion": "1", "extraLanguages": [{"language": 7, "codePage": -1}]}]})",
       "files[0].extraLanguages[0].codePage"},
      {R"({"files": [{"output": "a.dll", "fileVersion": "1"}, {"output": "./a.dll", "fileVersion": "2"}]})",
       "files[1].output: \"a.dll\" is written twice"},
      {R"({"files": [{"path": "D:\\x.dll", "fileVersion": "1"}]})", "files[0].path: expected a path on drive C:"},
      {R"({"files": [{"path": "C:\\..\\x.dll", "fileVersion": "1"}]})", "must not leave the output folder"},
      {R"({"files": [{"path": "C:\\a.dll", "fileVersion": "1"}, {"output": "a.dll", "fileVersion": "2"}]})",
       "is written twice"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.json);
    // Fresh for each case, so a message left by an earlier one cannot satisfy the search below.
    std::vector<pe::ImageJob> jobs;
    std::string error;
    EXPECT_FALSE(pe::ParseImageDescription(c.json, jobs, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(PeDescription, AWindowsPathOnDriveCNamesTheFileBelowTheOutputFolder) {
  std::vector<pe::ImageJob> jobs;
  std::string error;
  ASSERT_TRUE(pe::ParseImageDescription(
      R"({"files": [{"path": "C:\\Program Files (x86)\\GExperts\\GExperts.dll", "fileVersion": "1.3.7"}]})", jobs,
      error))
      << error;
  ASSERT_EQ(jobs.size(), 1u);
  // JSON turns each doubled backslash into one. The drive is then dropped and the rest becomes a
  // relative path, with its spaces and parentheses kept.
  EXPECT_EQ(jobs[0].output, std::filesystem::path("Program Files (x86)/GExperts/GExperts.dll"));
}

TEST(PeDescription, NothingIsWrittenWhenALaterEntryIsFaulty) {
  ScratchDir dir;
  const auto description = dir.path() / "modules.json";
  std::ofstream(description) << R"({"files": [{"output": "good.dll", "fileVersion": "1"},
                                              {"output": "bad.dll", "fileVersion": "x"}]})";
  std::string error;
  EXPECT_FALSE(pe::WriteImagesFromDescription(description, dir.path() / "out", error));
  EXPECT_NE(error.find("files[1].fileVersion"), std::string::npos) << error;
  // Not even the output folder is made, although the first entry is valid.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "out"));
  EXPECT_FALSE(pe::WriteImagesFromDescription(dir.path() / "missing.json", dir.path() / "out", error));
}

TEST(PeWriter, ParseVersionTable) {
  // A version has one to four decimal parts, each from 0 to 65535. 65536 is refused rather than
  // wrapped to 0, and a sign, a space, a letter or an empty part is refused too.
  const std::pair<const char*, std::optional<pe::FourPartVersion>> cases[] = {
      {"1.2.3.4", pe::FourPartVersion{1, 2, 3, 4}},
      {"26", pe::FourPartVersion{26, 0, 0, 0}},
      {"65535.0.0.65535", pe::FourPartVersion{65535, 0, 0, 65535}},
      {"", std::nullopt},
      {"1.", std::nullopt},
      {".1", std::nullopt},
      {"1.2.3.4.5", std::nullopt},
      {"65536", std::nullopt},
      {"1.-2", std::nullopt},
      {"1.2a", std::nullopt},
      {" 1", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(pe::ParseVersion(text), expected) << text;
}

TEST(PeWriter, SameDescriptionSameBytesAndAValidChecksum) {
  // The image is built twice from equal content; a timestamp or uninitialised padding in the
  // output would break the equality.
  const auto a = DllWith({VersionContent({{"CompanyName", "Acme"}})});
  EXPECT_EQ(a, DllWith({VersionContent({{"CompanyName", "Acme"}})}));
  EXPECT_EQ(a.size() % 0x200, 0u);
  // The checksum: the file's 16-bit words summed with carries folded, the field itself as zero, plus the length.
  const std::size_t at = 0x58 + 64;
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < a.size(); i += 2) {
    // The 32-bit field at 0x58 + 64 = 0x98 covers two words, at 0x98 and 0x9A; leaving them out
    // equals counting them as zero.
    if (i == at || i == at + 2) continue;
    // Words are little-endian. The size is a multiple of 0x200 and therefore even, so the second
    // byte exists at the last step as well.
    sum += a[i] | (a[i + 1] << 8);
    // Adds the carry back into the low word: 0x10001 becomes 0x0001 + 1 = 2.
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  // One more fold is needed because the last step can leave 0x10000. The length is added after
  // folding, so the result may exceed 16 bits.
  EXPECT_EQ(Peek32(a, at), static_cast<std::uint32_t>(((sum & 0xFFFF) + (sum >> 16)) + a.size()));
  EXPECT_NE(Peek32(a, at), 0u);
}

}  // namespace
}  // namespace quarn::test
