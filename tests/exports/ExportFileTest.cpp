// Where and when the formats' files appear: never half written under the user's name.
#include "exports/ExportFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "exports/Csv.h"
#include "exports/ExportTestSupport.h"
#include "exports/Html.h"

namespace quarn::shortcut::exports {
namespace {

using test::exports::FolderEntries;
using test::exports::KeyRow;
using test::exports::ReadWholeFile;
using test::exports::WriteWholeFile;

std::vector<std::shared_ptr<IShortcutExport>> BothFormats() {
  return {std::make_shared<TCsvShortcutExport>(nullptr), std::make_shared<THtmlShortcutExport>(nullptr)};
}

TEST(ExportFileTest, NamesThatCannotBeCreatedAreRefusedWithoutData) {
  test::exports::ScratchFolder folder;
  std::filesystem::create_directory(folder.Path() / "sub");
  for (const auto& format : BothFormats()) {
    for (const std::string& name : {std::string(), folder / "missing/m.txt", folder / "sub", folder.Path().string() + "/"}) {
      TExportDataPtr data = std::make_unique<TExportData>();
      EXPECT_FALSE(format->InitialiseExport(name, data)) << name;
      EXPECT_EQ(data, nullptr);
    }
  }
  EXPECT_EQ(FolderEntries(folder.Path()), std::set<std::string>{"sub"});
}

TEST(ExportFileTest, FolderWithoutWriteRightIsRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  test::exports::ScratchFolder folder;
  ::chmod(folder.Path().c_str(), 0555);
  TExportDataPtr data;
  EXPECT_FALSE(TCsvShortcutExport(nullptr).InitialiseExport(folder / "m.csv", data));
  ::chmod(folder.Path().c_str(), 0755);
}

TEST(ExportFileTest, FileAppearsUnderItsNameOnlyWhenFinalised) {
  test::exports::ScratchFolder folder;
  for (const auto& format : BothFormats()) {
    const std::string name = folder / ("m." + format->FileExtension());
    WriteWholeFile(name, "previous export");
    TExportDataPtr data;
    ASSERT_TRUE(format->InitialiseExport(name, data));
    format->StartHeader(*data);
    format->AddHeader(*data, "Value/Constant");
    format->EndHeader(*data);
    EXPECT_EQ(ReadWholeFile(name), "previous export");
    format->FinaliseExport(std::move(data));
    EXPECT_NE(ReadWholeFile(name), "previous export");
  }
  // No temporary file is left beside them.
  EXPECT_EQ(FolderEntries(folder.Path()), (std::set<std::string>{"m.csv", "m.htm"}));
}

TEST(ExportFileTest, RunInterruptedInsideARowKeepsThePreviousFileAndLeavesNoTemporaryFile) {
  test::exports::ScratchFolder folder;
  for (const auto& format : BothFormats()) {
    const std::string name = folder / ("m." + format->FileExtension());
    WriteWholeFile(name, "previous export");
    TExportDataPtr data;
    ASSERT_TRUE(format->InitialiseExport(name, data));
    format->StartHeader(*data);
    format->AddHeader(*data, "Value/Constant");
    format->EndHeader(*data);
    format->StartKey(*data, KeyRow("VK_BACK"));
    format->StartKeyWithModifier(*data);
    // A look-up raised here; the driver finalises.
    format->FinaliseExport(std::move(data));
    EXPECT_EQ(ReadWholeFile(name), "previous export");
  }
  EXPECT_EQ(FolderEntries(folder.Path()), (std::set<std::string>{"m.csv", "m.htm"}));
}

TEST(ExportFileTest, OneFormatObjectServesRunsSideBySide) {
  test::exports::ScratchFolder folder;
  TCsvShortcutExport csv(nullptr);
  TExportDataPtr first, second;
  ASSERT_TRUE(csv.InitialiseExport(folder / "1.csv", first));
  ASSERT_TRUE(csv.InitialiseExport(folder / "2.csv", second));
  csv.StartHeader(*first);
  csv.StartHeader(*second);
  csv.AddHeader(*first, "one");
  csv.AddHeader(*second, "two");
  csv.EndHeader(*second);
  csv.EndHeader(*first);
  csv.FinaliseExport(std::move(second));
  csv.FinaliseExport(std::move(first));
  EXPECT_EQ(ReadWholeFile(folder / "1.csv"), "one\r\n");
  EXPECT_EQ(ReadWholeFile(folder / "2.csv"), "two\r\n");
}

TEST(ExportFileTest, TextLongerThanTheBufferArrivesWhole) {
  test::exports::ScratchFolder folder;
  // Lines that straddle the buffer's edge at different offsets, with multi-byte characters that shrink.
  std::string expected;
  auto file = TExportFile::Create(folder / "long.txt");
  ASSERT_NE(file, nullptr);
  for (int i = 0; i < 40; ++i) {
    const std::string line = std::string(100 * i + 7, static_cast<char>('a' + i % 26)) + "é";
    file->WriteLine(line);
    expected += std::string(100 * i + 7, static_cast<char>('a' + i % 26)) + "\xE9\r\n";
  }
  file->Commit();
  EXPECT_GT(expected.size(), 3 * TExportFile::kBufferSize);
  EXPECT_EQ(ReadWholeFile(folder / "long.txt"), expected);
}

TEST(ExportFileTest, WriterDroppedWithoutCommitLeavesNothing) {
  test::exports::ScratchFolder folder;
  {
    auto file = TExportFile::Create(folder / "gone.txt");
    ASSERT_NE(file, nullptr);
    file->WriteLine(std::string(10000, 'x'));
  }
  EXPECT_TRUE(FolderEntries(folder.Path()).empty());
}

TEST(ExportFileTest, LinkKeepsPointingAtTheFileItNames) {
  test::exports::ScratchFolder folder;
  std::filesystem::create_directory(folder.Path() / "real");
  WriteWholeFile(folder.Path() / "real" / "m.csv", "old");
  std::filesystem::create_symlink(folder.Path() / "real" / "m.csv", folder.Path() / "link.csv");
  auto file = TExportFile::Create(folder / "link.csv");
  ASSERT_NE(file, nullptr);
  file->WriteLine("new");
  file->Commit();
  EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() / "link.csv"));
  EXPECT_EQ(ReadWholeFile(folder.Path() / "real" / "m.csv"), "new\r\n");
}

TEST(ExportFileTest, CommitThatCannotReplaceTheTargetRaisesAndCleansUp) {
  test::exports::ScratchFolder folder;
  auto file = TExportFile::Create(folder / "m.csv");
  ASSERT_NE(file, nullptr);
  file->WriteLine("row");
  // The name became a non-empty folder while the run was going on.
  std::filesystem::create_directories(folder.Path() / "m.csv" / "inside");
  EXPECT_THROW(file->Commit(), std::system_error);
  EXPECT_EQ(FolderEntries(folder.Path()), std::set<std::string>{"m.csv"});
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "m.csv"));
}

}  // namespace
}  // namespace quarn::shortcut::exports
