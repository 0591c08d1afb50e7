#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/RegistryTestSupport.h"
#include "platform/files/FileSystem.h"
#include "platform/files/RegularFile.h"

namespace quarn::platform {
namespace {

namespace fs = std::filesystem;
using Reason = FileReadError::Reason;

// Every reader of outside files goes through here: what is not a regular file is refused at once (a FIFO
// without a writer would block the open forever), and a whole-file read stops at its limit.
TEST(RegularFileTest, RefusesWhatIsNotARegularFileWithoutWaiting) {
  registry::testing::TempDir dir("regular-file");
  const fs::path fifo = dir.Path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path device = dir.Path() / "device";
  fs::create_symlink("/dev/null", device);  // only opened for reading, never written
  const fs::path linkToFifo = dir.Path() / "link";
  fs::create_symlink(fifo, linkToFifo);

  struct Case {
    fs::path path;
    Reason reason;
    std::string detail;
  };
  const Case cases[] = {
      {fifo, Reason::NotRegular, "is not a regular file (it is a FIFO)"},
      {linkToFifo, Reason::NotRegular, "is not a regular file (it is a FIFO)"},
      {device, Reason::NotRegular, "is not a regular file (it is a character device)"},
      {dir.Path(), Reason::Folder, "is a folder"},
      {dir.Path() / "missing", Reason::Missing, "cannot be read: No such file or directory"},
  };
  for (const Case& c : cases) {
    try {
      ReadRegularFile(c.path, 1024);
      ADD_FAILURE() << c.path << " was read";
    } catch (const FileReadError& e) {
      EXPECT_EQ(e.Why(), c.reason) << c.path;
      EXPECT_EQ(e.Detail(), c.detail);
      EXPECT_EQ(std::string(e.what()), c.path.string() + ": " + c.detail);
    }
  }
}

TEST(RegularFileTest, WholeReadsStopAtTheirLimit) {
  registry::testing::TempDir dir("regular-file");
  const fs::path file = dir.Path() / "ten";
  std::ofstream(file, std::ios::binary) << "0123456789";
  EXPECT_EQ(ReadRegularFile(file, 10), "0123456789");  // exactly at the limit
  EXPECT_EQ(ReadRegularFile(file, 1 << 20), "0123456789");
  try {
    ReadRegularFile(file, 9);
    ADD_FAILURE() << "read past the limit";
  } catch (const FileReadError& e) {
    EXPECT_EQ(e.Why(), Reason::TooLarge);
    EXPECT_EQ(std::string(e.what()), file.string() + ": is larger than 9 bytes, the most this kind of file may hold");
  }

  // A file whose size says nothing (the kernel's files report 0) is still read to its end, within the limit.
  const std::string status = ReadRegularFile("/proc/self/status", 1 << 20);
  EXPECT_NE(status.find("Name:"), std::string::npos);
  EXPECT_THROW(ReadRegularFile("/proc/self/status", 16), FileReadError);

  // A sparse file beyond the limit is refused by its size, before a byte is read.
  const fs::path sparse = dir.Path() / "sparse";
  { std::ofstream(sparse, std::ios::binary); }
  fs::resize_file(sparse, kHostProfileLimit + 1);
  EXPECT_THROW(ReadRegularFile(sparse, kHostProfileLimit), FileReadError);
}

TEST(RegularFileTest, ReadsAtAnOffsetWithinTheFileOnly) {
  registry::testing::TempDir dir("regular-file");
  const fs::path file = dir.Path() / "bytes";
  std::ofstream(file, std::ios::binary) << "abcdef";
  const RegularFile opened(file);
  EXPECT_EQ(opened.Size(), 6u);
  char out[4] = {};
  EXPECT_TRUE(opened.ReadAt(2, out, 3));
  EXPECT_EQ(std::string(out, 3), "cde");
  EXPECT_FALSE(opened.ReadAt(4, out, 3));  // the file ends first
}

TEST(FileSystemTest, DotDotStopsAtTheRootOfTheDrive) {
  registry::testing::TempDir dir("file-system");
  const fs::path c = dir.Path() / "drive_c";
  fs::create_directories(c / "Program Files" / "Expert");
  FileSystem files;
  files.MapDrive('C', c);
  struct Case {
    const char* path;
    fs::path expected;
  };
  const Case cases[] = {
      {"C:\\..\\..\\..\\etc\\passwd", c / "etc" / "passwd"},
      {"C:\\..", c},
      {"C:\\program files\\..\\..\\x.dll", c / "x.dll"},
      {"C:\\Program Files\\Expert\\..\\.\\Expert\\a.ini", c / "Program Files" / "Expert" / "a.ini"},
      {"C:/Program Files/../../Program Files/./b.xml", c / "Program Files" / "b.xml"},
      {"/../../etc", fs::path("/") / "etc"},
      {"../x", fs::path(".") / ".." / "x"},  // a relative path may climb above where it starts
      {"a/../../x", fs::path(".") / ".." / "x"},
  };
  for (const Case& c2 : cases) EXPECT_EQ(files.Resolve(c2.path), c2.expected) << c2.path;

  // A mapped drive's files are still found, and nothing outside it is.
  std::ofstream(dir.Path() / "outside.ini") << "[a]\n";
  EXPECT_FALSE(files.FileExists("C:\\..\\outside.ini", true));
  EXPECT_THROW(files.ReadFile("C:\\..\\outside.ini", kAddOnFileLimit), FileReadError);
}

TEST(FileSystemTest, NamesMatchWithoutCaseWhereverTheExactOneIsMissing) {
  registry::testing::TempDir dir("file-system-case");
  const fs::path c = dir.Path() / "drive_c";
  const fs::path expert = c / "Program Files" / "Expert";
  fs::create_directories(expert);
  std::ofstream(expert / "Data.XML") << "<a/>";
  FileSystem files;
  files.MapDrive('C', c);
  struct Case {
    const char* path;
    fs::path expected;
    bool file;
    bool folder;
  };
  const Case cases[] = {
      {"C:\\Program Files\\Expert\\Data.XML", expert / "Data.XML", true, false},
      {"C:\\Program Files\\Expert\\data.xml", expert / "Data.XML", true, false},
      {"C:\\Program Files\\EXPERT\\Data.XML", expert / "Data.XML", true, false},
      {"c:\\program files\\expert\\DATA.xml", expert / "Data.XML", true, false},
      {"C:\\PROGRAM FILES\\expert", expert, false, true},
      {"C:\\Program Files\\Expert\\missing.xml", expert / "missing.xml", false, false},
      {"C:\\program files\\Expert\\missing\\deeper.xml", expert / "missing" / "deeper.xml", false, false},
      {"C:\\Missing", c / "Missing", false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.path);
    EXPECT_EQ(files.Resolve(k.path), k.expected);
    EXPECT_EQ(files.FileExists(k.path, true), k.file);
    EXPECT_EQ(files.DirectoryExists(k.path, true), k.folder);
  }
}

}  // namespace
}  // namespace quarn::platform
