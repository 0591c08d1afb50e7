#include "platform/pe/VersionInfo.h"

#include <gtest/gtest.h>

#include "pe/PeWriter.h"
#include "support/PeFixtures.h"

namespace quarn::test {
namespace {

using platform::pe::QueryFixedFileInfo;
using platform::pe::QueryString;
using platform::pe::QueryTranslations;
using platform::pe::QueryValue;

std::vector<std::uint8_t> SampleBlock() {
  auto content = VersionContent(
      {{"CompanyName", "Acme Ltd"}, {"FileDescription", "Acme expert"}, {"Comments", ""}, {"Ünïcode", "wide ✓"}});
  return pe::BuildVersionInfoBlock(content);
}

struct QueryCase {
  const char* subBlock;
  bool found;
  std::uint32_t length;  // characters for texts, bytes otherwise
};

TEST(VerQueryValue, TableOfSubBlocks) {
  const auto block = SampleBlock();
  const QueryCase cases[] = {
      {"\\", true, 52},
      {"", true, 52},
      {"\\VarFileInfo\\Translation", true, 4},
      {"\\varfileinfo\\TRANSLATION", true, 4},
      {"\\StringFileInfo\\040904E4\\CompanyName", true, 9},  // eight characters and the null
      {"\\StringFileInfo\\040904e4\\companyname", true, 9},
      {"\\\\StringFileInfo\\\\040904E4\\CompanyName\\", true, 9},
      {"StringFileInfo\\040904E4\\CompanyName", true, 9},
      {"\\StringFileInfo\\040904E4\\Comments", true, 1},
      {"\\StringFileInfo\\040904E4\\üNÏCODE", true, 7},
      {"\\StringFileInfo\\040904E4", true, 0},
      {"\\StringFileInfo\\040904E4\\Company", false, 0},
      {"\\StringFileInfo\\040904E4\\CompanyNameX", false, 0},
      {"\\StringFileInfo\\040904E4\\Author", false, 0},
      {"\\StringFileInfo\\04070000\\CompanyName", false, 0},
      {"\\StringFileInfo\\040904E4\\CompanyName\\Deeper", false, 0},
      {"\\CompanyName", false, 0},
      {"\\VS_VERSION_INFO", false, 0},
  };
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.subBlock);
    const void* buffer = nullptr;
    std::uint32_t length = 12345;
    EXPECT_EQ(QueryValue(block, c.subBlock, buffer, length), c.found);
    if (c.found) {
      EXPECT_EQ(length, c.length);
      ASSERT_NE(buffer, nullptr);
      const auto* p = static_cast<const std::uint8_t*>(buffer);
      EXPECT_GE(p, block.data());
      EXPECT_LE(p + length, block.data() + block.size());
    } else {
      EXPECT_EQ(buffer, nullptr);
      EXPECT_EQ(length, 12345u) << "a failed query leaves its outputs alone";
    }
  }
}

TEST(VerQueryValue, ReadsTheValuesThemselves) {
  const auto block = SampleBlock();
  const auto fixed = QueryFixedFileInfo(block);
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->dwSignature, platform::pe::kFixedFileInfoSignature);
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010003u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00070015u);
  EXPECT_EQ(QueryTranslations(block), (std::vector<std::uint32_t>{0x04E40409}));
  EXPECT_EQ(QueryString(block, "\\StringFileInfo\\040904E4\\CompanyName"), "Acme Ltd");
  EXPECT_EQ(QueryString(block, "\\StringFileInfo\\040904E4\\Ünïcode"), "wide ✓");
  EXPECT_EQ(QueryString(block, "\\StringFileInfo\\040904E4\\Comments"), "");
  EXPECT_EQ(QueryString(block, "\\StringFileInfo\\040904E4\\Author"), std::nullopt);
}

TEST(VerQueryValue, PointerFormIsBoundedByTheRootLength) {
  auto block = SampleBlock();
  const std::size_t trueLength = block.size();
  block.resize(trueLength + 64, 0xAB);  // bytes after the root must never be looked at
  const void* buffer = nullptr;
  std::uint32_t length = 0;
  EXPECT_TRUE(platform::pe::VerQueryValue(block.data(), "\\StringFileInfo\\040904E4\\FileDescription", buffer, length));
  EXPECT_FALSE(platform::pe::VerQueryValue(nullptr, "\\", buffer, length));
  // A root that claims less than it holds hides what lies beyond its claim.
  Poke16(block, 0, static_cast<std::uint16_t>(FindNode(block, u"VarFileInfo")));
  EXPECT_FALSE(platform::pe::VerQueryValue(block.data(), "\\VarFileInfo\\Translation", buffer, length));
  EXPECT_TRUE(platform::pe::VerQueryValue(block.data(), "\\", buffer, length));
}

TEST(VerQueryValue, FixedRecordNeedsItsSignatureAndItsSize) {
  auto content = VersionContent({{"CompanyName", "Acme"}});
  content.withFixedFileInfo = false;
  auto without = pe::BuildVersionInfoBlock(content);
  EXPECT_FALSE(QueryFixedFileInfo(without));
  EXPECT_EQ(QueryString(without, "\\StringFileInfo\\040904E4\\CompanyName"), "Acme") << "the rest still reads";

  auto wrong = pe::BuildVersionInfoBlock(VersionContent({}));
  const std::size_t value = 40;  // 6 header bytes, 16 key characters with the null, padded to 4
  ASSERT_EQ(Peek32(wrong, value), platform::pe::kFixedFileInfoSignature);
  Poke32(wrong, value, 0xFEEF04BC);
  EXPECT_FALSE(QueryFixedFileInfo(wrong));

  auto shortValue = pe::BuildVersionInfoBlock(VersionContent({}));
  Poke16(shortValue, 2, 48);  // wValueLength below the record's 52 bytes
  EXPECT_FALSE(QueryFixedFileInfo(shortValue));
}

// Blocks whose lengths lie: the walk answers "not found" (or stays inside the node) instead of reading past.
TEST(VerQueryValue, LyingLengthsStayInsideTheirNodes) {
  const auto block = SampleBlock();
  const std::size_t company = FindNode(block, u"CompanyName");
  const std::size_t strings = FindNode(block, u"StringFileInfo");
  ASSERT_NE(company, std::string::npos);
  const void* buffer = nullptr;
  std::uint32_t length = 0;
  const std::string companyPath = "\\StringFileInfo\\040904E4\\CompanyName";
  const std::string descriptionPath = "\\StringFileInfo\\040904E4\\FileDescription";

  {  // a child longer than its parent hides itself and what follows it, not its parent's siblings
    auto b = block;
    Poke16(b, company, 0xFFF0);
    EXPECT_FALSE(QueryValue(b, companyPath, buffer, length));
    EXPECT_FALSE(QueryValue(b, descriptionPath, buffer, length));
    EXPECT_TRUE(QueryValue(b, "\\VarFileInfo\\Translation", buffer, length));
  }
  {  // a zero length cannot make the walk stand still
    auto b = block;
    Poke16(b, company, 0);
    EXPECT_FALSE(QueryValue(b, descriptionPath, buffer, length));
  }
  {  // a text that claims more characters than its node holds is cut to the node
    auto b = block;
    const std::uint16_t nodeLength = static_cast<std::uint16_t>(b[company] | (b[company + 1] << 8));
    Poke16(b, company + 2, 0x7FFF);
    ASSERT_TRUE(QueryValue(b, companyPath, buffer, length));
    EXPECT_LE(static_cast<const std::uint8_t*>(buffer) + 2 * std::size_t{length}, b.data() + company + nodeLength);
    EXPECT_EQ(QueryString(b, companyPath), "Acme Ltd");
    EXPECT_TRUE(QueryValue(b, descriptionPath, buffer, length)) << "siblings follow the node's own length";
  }
  {  // a text node that claims to be binary is still measured in characters below StringFileInfo
    auto b = block;
    Poke16(b, company + 4, 0);
    ASSERT_TRUE(QueryValue(b, companyPath, buffer, length));
    EXPECT_EQ(length, 9u);
  }
  {  // a key without its terminating null inside the node
    auto b = block;
    Poke16(b, strings, 6 + 2 * 5);  // the node now ends inside "StringFileInfo"
    EXPECT_FALSE(QueryValue(b, companyPath, buffer, length));
  }
  {  // a root longer than the bytes there are
    auto b = block;
    Poke16(b, 0, static_cast<std::uint16_t>(b.size() + 4));
    EXPECT_FALSE(QueryValue(b, "\\", buffer, length));
  }
  EXPECT_FALSE(QueryValue(std::span(block.data(), 5), "\\", buffer, length));
  EXPECT_FALSE(QueryValue(std::span<const std::uint8_t>(), "\\", buffer, length));
}

// Every single-byte corruption and every truncation of a real block: no query may read outside it (the
// sanitizer build checks), and whatever is found lies inside the bytes given.
TEST(VerQueryValue, SurvivesEveryCorruptionAndTruncation) {
  const auto block = SampleBlock();
  const char* paths[] = {"\\", "\\VarFileInfo\\Translation", "\\StringFileInfo\\040904E4\\CompanyName",
                         "\\StringFileInfo\\040904E4\\FileDescription", "\\StringFileInfo\\040904E4\\Comments"};
  auto check = [&](const std::vector<std::uint8_t>& b) {
    for (const char* path : paths) {
      const void* buffer = nullptr;
      std::uint32_t length = 0;
      if (!QueryValue(b, path, buffer, length)) continue;
      const auto* p = static_cast<const std::uint8_t*>(buffer);
      const std::size_t unit = std::string_view(path).starts_with("\\StringFileInfo") ? 2 : 1;
      ASSERT_LE(p + unit * length, b.data() + b.size()) << path;
      (void)QueryString(b, path);
    }
  };
  for (std::size_t at = 0; at < block.size(); ++at) {
    for (std::uint8_t v : {0x00, 0x01, 0x7F, 0xFF}) {
      auto b = block;
      b[at] = v;
      check(b);
    }
  }
  for (std::size_t size = 0; size < block.size(); ++size) {
    std::vector<std::uint8_t> b(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(size));
    check(b);
  }
}

}  // namespace
}  // namespace quarn::test
