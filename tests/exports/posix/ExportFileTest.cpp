// Where and when the formats' files appear: never half written under the user's name.
#include "exports/ExportFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <thread>

#include "exports/Csv.h"
#include "exports/ExportTestSupport.h"
#include "exports/Html.h"

namespace quarn::shortcut::exports {
namespace {

using test::exports::FolderEntries;
using test::exports::KeyRow;
using test::exports::ReadWholeFile;
using test::exports::WriteWholeFile;

// Both formats are built with a null factory: the runs in these tests are handed their headers and
// rows ready-made.
std::vector<std::shared_ptr<IShortcutExport>> BothFormats() {
  return {std::make_shared<TCsvShortcutExport>(nullptr), std::make_shared<THtmlShortcutExport>(nullptr)};
}

TEST(ExportFileTest, NamesThatCannotBeCreatedAreRefusedWithoutData) {
  test::exports::ScratchFolder folder;
  std::filesystem::create_directory(folder.Path() / "sub");
  for (const auto& format : BothFormats()) {
    // Four ways a name can fail: empty, inside a folder that does not exist, the name of an
    // existing folder, and a folder with a trailing slash. The data starts out non-null in each
    // round, so the null check below proves that a refusal resets it.
    for (const std::string& name :
         {std::string(), folder / "missing/m.txt", folder / "sub", folder.Path().string() + "/"}) {
      TExportDataPtr data = std::make_unique<TExportData>();
      EXPECT_FALSE(format->InitialiseExport(name, data)) << name;
      EXPECT_EQ(data, nullptr);
    }
  }
  EXPECT_EQ(FolderEntries(folder.Path()), std::set<std::string>{"sub"});
  EXPECT_EQ(TExportFile::Create(folder / "sub"), nullptr);
  EXPECT_EQ(TExportFile::LastError(), "is a folder");
}

// Whatever the name, a replaced file is the same file to everyone who had it: same permissions, same links.
TEST(ExportFileTest, AReplacedFileKeepsItsModeAndAHardLinkedOneIsLeftAlone) {
  test::exports::ScratchFolder folder;
  for (const mode_t mode : {0600, 0640, 0755, 0604}) {
    // std::to_string prints the mode in decimal, so 0600 gives m384.csv and 0640 gives m416.csv;
    // each round gets a file of its own.
    const std::string name = folder / ("m" + std::to_string(mode) + ".csv");
    WriteWholeFile(name, "old");
    ::chmod(name.c_str(), mode);
    auto file = TExportFile::Create(name);
    ASSERT_NE(file, nullptr) << TExportFile::LastError();
    file->WriteLine("new");
    file->Commit();
    struct stat st {};
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_EQ(ReadWholeFile(name), "new\r\n");
  }
  // A new file gets what the umask leaves of rw-rw-rw-.
  const mode_t mask = ::umask(027);
  // The umask belongs to the whole process, so it is changed just around Create and put back
  // before an assertion can leave the test. The new file follows the mask in force at Create, not
  // at Commit: 0666 without 027 is 0640.
  auto fresh = TExportFile::Create(folder / "fresh.csv");
  ::umask(mask);
  ASSERT_NE(fresh, nullptr);
  fresh->Commit();
  struct stat st {};
  ASSERT_EQ(::stat((folder / "fresh.csv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);

  WriteWholeFile(folder / "linked.csv", "old");
  std::filesystem::create_hard_link(folder / "linked.csv", folder / "other.csv");
  // The refusal comes from Create, before a line is written; the old text and the link count of 2
  // show that neither name was touched.
  EXPECT_EQ(TExportFile::Create(folder / "linked.csv"), nullptr);
  EXPECT_EQ(TExportFile::LastError(),
            "has 2 hard links: replacing it would part it from the others, so it is left as it is");
  EXPECT_EQ(ReadWholeFile(folder / "linked.csv"), "old");
  EXPECT_EQ(std::filesystem::hard_link_count(folder / "other.csv"), 2u);
}

TEST(ExportFileTest, ANameOfTheLongestLengthIsWritten) {
  test::exports::ScratchFolder folder;
  const std::string name = std::string(251, 'n') + ".csv";  // 255 bytes, the most a name may have
  // A temporary name formed by adding characters to this one would exceed 255 bytes, so the
  // temporary file has to be named some other way.
  auto file = TExportFile::Create(folder / name);
  ASSERT_NE(file, nullptr) << TExportFile::LastError();
  file->WriteLine("row");
  file->Commit();
  EXPECT_EQ(FolderEntries(folder.Path()), std::set<std::string>{name});
}

// A FIFO is written, not replaced: whoever reads it gets the text, and it is still a FIFO afterwards.
TEST(ExportFileTest, AFifoIsWrittenInPlace) {
  test::exports::ScratchFolder folder;
  const std::string fifo = folder / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  // The reader needs a thread of its own: a blocking open of a FIFO for writing waits for a
  // reader, and a pipe holds a limited amount, so a single thread would block on itself.
  std::thread reader([&] { received = ReadWholeFile(fifo); });
  auto file = TExportFile::Create(fifo);
  ASSERT_NE(file, nullptr) << TExportFile::LastError();
  EXPECT_TRUE(file->InPlace());
  // Three buffers' worth sends the text through the buffer more than once. The reader gets 3 *
  // kBufferSize bytes and the CR LF that WriteLine adds.
  file->WriteLine(std::string(3 * TExportFile::kBufferSize, 'x'));
  file->Commit();
  reader.join();
  EXPECT_EQ(received, std::string(3 * TExportFile::kBufferSize, 'x') + "\r\n");
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(FolderEntries(folder.Path()), std::set<std::string>{"pipe"});
}

// A run ended by a signal leaves no temporary file; a signal the process ignores ends nothing.
TEST(ExportFileTest, ASignalThatEndsTheRunRemovesTheTemporaryFile) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    for (const bool ignored : {false, true}) {
      SCOPED_TRACE(std::string(strsignal(signal)) + (ignored ? ", ignored" : ""));
      test::exports::ScratchFolder folder;
      WriteWholeFile(folder / "m.csv", "previous export");
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ::signal(signal, ignored ? SIG_IGN : SIG_DFL);
        // The child sets the signal's disposition before Create, so the writer starts with it in
        // place. It leaves through _exit, which runs no destructors and so leaves the scratch
        // folder to the parent, who still checks it. Codes 10 and 11 tell a failed setup from
        // success.
        auto file = TExportFile::Create(folder / "m.csv");
        if (!file) ::_exit(10);
        file->WriteLine(std::string(2 * TExportFile::kBufferSize, 'x'));
        if (FolderEntries(folder.Path()).size() != 2) ::_exit(11);  // the temporary file is there
        ::raise(signal);
        file->Commit();
        ::_exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      if (ignored) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(ReadWholeFile(folder / "m.csv").size(), 2 * TExportFile::kBufferSize + 2);
      } else {
        // The parent must see death by that very signal, not an ordinary exit: removing the
        // temporary file may not swallow the signal.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(ReadWholeFile(folder / "m.csv"), "previous export");
      }
      EXPECT_EQ(FolderEntries(folder.Path()), std::set<std::string>{"m.csv"});
    }
  }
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
    // The header is finished, yet the name still shows the old text: the new one is kept elsewhere
    // until FinaliseExport puts it in place.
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
    // The row stays open from here on. FinaliseExport has to tell from the run data that a row is
    // unfinished and then drop the new text instead of replacing the file. It must do so without
    // throwing, as nothing here catches.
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
  // The calls of the two runs are interleaved and the runs end in reverse order. Progress kept in
  // the format object instead of the run data would mix "one" and "two" or close the wrong file.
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
    // The accented letter is two bytes in UTF-8, C3 A9, and a single byte, E9, in the file. Line i
    // therefore takes 100 * i + 10 bytes: 100 * i + 7 letters, E9 and CR LF. Over 40 lines this
    // adds up to 100 * 780 + 400 = 78,400 bytes.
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
  // Create is given the link, but the replacement has to happen at the file it points to. Renaming
  // over the link itself would turn it into a plain file and leave the old text in real/m.csv.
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
  // A file cannot be renamed over a folder, so Commit throws. The entries are checked while the
  // writer still exists, which means that Commit itself has removed the temporary file, not the
  // destructor.
  EXPECT_THROW(file->Commit(), std::system_error);
  EXPECT_EQ(FolderEntries(folder.Path()), std::set<std::string>{"m.csv"});
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "m.csv"));
}

}  // namespace
}  // namespace quarn::shortcut::exports
