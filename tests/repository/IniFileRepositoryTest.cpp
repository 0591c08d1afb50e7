#include <gtest/gtest.h>

#include <memory>

#include "platform/Environment.h"
#include "platform/files/FileSystem.h"
#include "repository/IniFile.h"
#include "repository/ScratchFolder.h"

namespace quarn::shortcut::repository {
namespace {

std::shared_ptr<platform::Environment> HostEnvironment() { return std::make_shared<platform::Environment>(); }

TEST(IniFileRepositoryTest, KeyWithBlanksIsFoundUnderItsBareNameInASectionOfOtherCase) {
  test::ScratchFolder folder;
  const std::string file = folder.Write("Settings.ini", "[Editor Experts]\r\n   Comment Lines  =  Ctrl+Alt+.  \r\n");
  TIniFileRepository ini(HostEnvironment());
  ini.OpenFile(file);
  EXPECT_TRUE(ini.Exists("EDITOR experts", "comment lines"));
  EXPECT_EQ(ini.ReadString("editor EXPERTS", "Comment Lines", "none"), "Ctrl+Alt+.");
  EXPECT_FALSE(ini.Exists("Editor Experts", "   Comment Lines  "));
  EXPECT_EQ(ini.ReadString("Editor Experts", "Missing", "none"), "none");
}

TEST(IniFileRepositoryTest, SameNameInOtherCaseIsNotReadAgain) {
  test::ScratchFolder folder;
  const std::string file = folder.Write("Expert.ini", "[s]\nk=first\n");
  TIniFileRepository ini(HostEnvironment());
  ini.OpenFile(file);
  folder.Write("Expert.ini", "[s]\nk=second\n");
  std::string otherCase = file;
  otherCase.replace(otherCase.size() - 10, 10, "EXPERT.INI");
  ini.OpenFile(otherCase);
  EXPECT_EQ(ini.ReadString("s", "k", ""), "first");
  ini.OpenFile(file);
  EXPECT_EQ(ini.ReadString("s", "k", ""), "first");

  // Another name replaces what was held.
  const std::string other = folder.Write("Other.ini", "[t]\nk=other\n");
  ini.OpenFile(other);
  EXPECT_FALSE(ini.Exists("s", "k"));
  EXPECT_EQ(ini.ReadString("t", "k", ""), "other");
  ini.OpenFile(file);
  EXPECT_EQ(ini.ReadString("s", "k", ""), "second");
}

TEST(IniFileRepositoryTest, MissingOrUnreadableFilesAreEmpty) {
  test::ScratchFolder folder;
  const std::string file = folder.Write("a.ini", "[s]\nk=v\n");
  TIniFileRepository ini(HostEnvironment());
  EXPECT_FALSE(ini.Exists("s", "k"));  // nothing opened yet
  ini.OpenFile(file);
  ASSERT_TRUE(ini.Exists("s", "k"));
  for (const std::string& name : {(folder.Path() / "missing.ini").string(), folder.Path().string(), std::string()}) {
    SCOPED_TRACE(name);
    ini.OpenFile(file);
    ini.OpenFile(name);
    EXPECT_FALSE(ini.Exists("s", "k"));
    EXPECT_EQ(ini.ReadString("s", "k", "default"), "default");
  }
}

TEST(IniFileRepositoryTest, WindowsPathsGoThroughTheDriveMap) {
  test::ScratchFolder folder;
  folder.Write("drive_c/users/dev/AppData/Roaming/Expert/settings.ini", "\xEF\xBB\xBF[Keys]\nRun=Shift+F9\n");
  auto environment = HostEnvironment();
  environment->files = std::make_shared<platform::FileSystem>();
  environment->files->MapDrive('C', folder.Path() / "drive_c");
  TIniFileRepository ini(environment);
  ini.OpenFile("c:\\Users\\Dev\\AppData\\Roaming\\EXPERT\\Settings.INI");
  EXPECT_EQ(ini.ReadString("keys", "run", ""), "Shift+F9");
  ini.OpenFile("D:\\unmapped\\settings.ini");
  EXPECT_FALSE(ini.Exists("keys", "run"));
}

}  // namespace
}  // namespace quarn::shortcut::repository
