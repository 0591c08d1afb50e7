#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/RegistryTestSupport.h"
#include "platform/WinTypes.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryQuery.h"
#include "platform/registry/RegistryStore.h"

namespace quarn::platform::registry {
namespace {
using namespace testing;
namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct Fixture {
  TempDir dir{"store"};
  std::vector<std::string> warnings;
  std::shared_ptr<RegistryStore> NewStore() {
    auto store = std::make_shared<RegistryStore>([this](const std::string& w) { warnings.push_back(w); });
    store->ImportFile((DataDir() / "sample_user.reg").string());
    store->AttachOverlay(OverlayPath().string());
    return store;
  }
  fs::path OverlayPath() const { return dir.Path() / "config" / "settings.reg"; }
};

TEST(RegistryStoreTest, WritesGoToTheOverlayFileAndComeBackOnTheNextRun) {
  Fixture f;
  const std::string imported = ReadBytes(DataDir() / "sample_user.reg");
  {
    auto store = f.NewStore();
    Registry writer(store, KEY_ALL_ACCESS);
    ASSERT_TRUE(writer.OpenKey("\\Software\\Vindra Test\\Key With Spaces", false));
    writer.WriteInteger("Count", 7);  // shadows the imported 42
    writer.WriteInteger("Width", 900);
    EXPECT_FALSE(fs::exists(f.OverlayPath())) << "saved before the key was closed";
    writer.CloseKey();
    EXPECT_TRUE(fs::exists(f.OverlayPath()));
    EXPECT_EQ(FilesIn(f.OverlayPath().parent_path()), std::vector<std::string>{"settings.reg"});  // no temp left

    ASSERT_TRUE(writer.OpenKey("Software\\Vindra\\Created\\Below", true));  // created, nothing written
    Registry other(store);
    EXPECT_TRUE(other.OpenKeyReadOnly("Software\\Vindra\\Created\\Below"));
  }  // the writer's destruction closes and saves the created key
  EXPECT_EQ(ReadBytes(DataDir() / "sample_user.reg"), imported);

  auto store = f.NewStore();
  EXPECT_TRUE(f.warnings.empty());
  Registry reader(store);
  ASSERT_TRUE(reader.OpenKeyReadOnly("\\software\\vindra test\\key with spaces"));
  EXPECT_EQ(reader.ReadInteger("Count"), 7);
  EXPECT_EQ(reader.ReadInteger("Width"), 900);
  EXPECT_EQ(reader.ReadString("Name"), "plain");  // imported values still show through
  EXPECT_TRUE(reader.OpenKeyReadOnly("\\Software\\Vindra\\Created\\Below"));
  // The imported layer itself is unchanged.
  const KeyId key = store->Imported().FindPath("Software\\Vindra Test\\Key With Spaces");
  EXPECT_EQ(store->Imported().Value(store->Imported().FindValue(key, "Count")).data[0], 42);
}

TEST(RegistryStoreTest, SavingReplacesTheFileWholeOrNotAtAll) {
  Fixture f;
  auto store = f.NewStore();
  store->WriteValue("A", "v", REG_DWORD, std::vector<std::uint8_t>{1, 0, 0, 0});
  ASSERT_TRUE(store->SaveOverlay());
  const std::string first = ReadBytes(f.OverlayPath());
  struct stat before {};
  ::stat(f.OverlayPath().c_str(), &before);

  store->WriteValue("A", "v", REG_DWORD, std::vector<std::uint8_t>{2, 0, 0, 0});
  ASSERT_TRUE(store->SaveOverlay());
  struct stat after {};
  ::stat(f.OverlayPath().c_str(), &after);
  EXPECT_NE(before.st_ino, after.st_ino) << "written in place instead of renamed over";
  EXPECT_NE(ReadBytes(f.OverlayPath()), first);

  {
    // A folder where the file should be is neither moved nor written over.
    Fixture g;
    fs::create_directories(g.OverlayPath() / "in-the-way");
    auto blocked = g.NewStore();
    ASSERT_EQ(g.warnings.size(), 1u);
    EXPECT_THAT(g.warnings[0], HasSubstr("will not be saved"));
    blocked->WriteValue("A", "v", REG_DWORD, std::vector<std::uint8_t>{1, 0, 0, 0});
    EXPECT_TRUE(blocked->SaveOverlay());
    EXPECT_TRUE(fs::is_directory(g.OverlayPath() / "in-the-way"));
    EXPECT_EQ(FilesIn(g.OverlayPath().parent_path()), std::vector<std::string>{"settings.reg"});
  }
  {
    // A save that cannot land (a file stands where its folder should be) says so and leaves nothing.
    Fixture g;
    std::ofstream(g.dir.Path() / "config") << "a file";
    auto blocked = g.NewStore();
    blocked->WriteValue("A", "v", REG_DWORD, std::vector<std::uint8_t>{1, 0, 0, 0});
    EXPECT_FALSE(blocked->SaveOverlay());
    ASSERT_EQ(g.warnings.size(), 1u);
    EXPECT_THAT(g.warnings[0], HasSubstr("settings not saved"));
    EXPECT_EQ(FilesIn(g.dir.Path()), std::vector<std::string>{"config"});
    EXPECT_TRUE(blocked->OverlayChanged());
  }
  if (::geteuid() != 0) {  // root writes anywhere
    const std::string saved = ReadBytes(f.OverlayPath());
    fs::permissions(f.OverlayPath().parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    store->WriteValue("A", "v", REG_DWORD, std::vector<std::uint8_t>{3, 0, 0, 0});
    EXPECT_FALSE(store->SaveOverlay());
    fs::permissions(f.OverlayPath().parent_path(), fs::perms::owner_all);
    EXPECT_EQ(ReadBytes(f.OverlayPath()), saved);
    ASSERT_EQ(f.warnings.size(), 1u);
    EXPECT_THAT(f.warnings[0], HasSubstr("settings not saved"));
    EXPECT_TRUE(store->OverlayChanged()) << "a failed save must be retried";
    EXPECT_TRUE(store->SaveOverlay());
    EXPECT_EQ(FilesIn(f.OverlayPath().parent_path()), std::vector<std::string>{"settings.reg"});
  }
}

TEST(RegistryStoreTest, DamagedOverlayIsSetAsideOnceAndReplaced) {
  for (const std::string& damage : {std::string("WINE REGISTRY Version 2\n[A] 1\n\"v\"=dword:zz\n"),
                                   std::string("\x01\x02 garbage"),
                                   std::string("Windows Registry Editor Version 5.00\n[HKCU\\A]\n")}) {
    Fixture f;
    fs::create_directories(f.OverlayPath().parent_path());
    std::ofstream(f.OverlayPath(), std::ios::binary) << damage;

    auto store = f.NewStore();
    ASSERT_EQ(f.warnings.size(), 1u) << damage;
    EXPECT_THAT(f.warnings[0], HasSubstr(f.OverlayPath().string()));
    EXPECT_THAT(f.warnings[0], HasSubstr("set aside"));
    EXPECT_EQ(f.warnings[0].find('\n'), std::string::npos);
    EXPECT_TRUE(store->Overlay().Empty());
    const auto files = FilesIn(f.OverlayPath().parent_path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_THAT(files[0], ::testing::StartsWith("settings.reg.damaged-"));
    EXPECT_EQ(ReadBytes(f.OverlayPath().parent_path() / files[0]), damage);

    Registry writer(store, KEY_ALL_ACCESS);
    ASSERT_TRUE(writer.OpenKey("A", true));
    writer.WriteInteger("v", 5);
    writer.CloseKey();
    auto again = f.NewStore();
    EXPECT_EQ(f.warnings.size(), 1u) << "reported more than once";
    Registry reader(again);
    ASSERT_TRUE(reader.OpenKeyReadOnly("A"));
    EXPECT_EQ(reader.ReadInteger("v"), 5);
  }
}

TEST(RegistryStoreTest, DefaultOverlayFollowsXdgConfigHome) {
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = oldXdg ? oldXdg : "";
  ::setenv("XDG_CONFIG_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(RegistryStore::DefaultOverlayPath(), "/tmp/xdg-test/vindra/settings.reg");
  ::unsetenv("XDG_CONFIG_HOME");
  if (const char* home = std::getenv("HOME"); home && *home) {
    EXPECT_EQ(RegistryStore::DefaultOverlayPath(), std::string(home) + "/.config/vindra/settings.reg");
  }
  if (oldXdg) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

TEST(RegistryQueryTest, KeysComeMergedInFileOrderWithValuesDecoded) {
  Fixture f;
  auto store = f.NewStore();
  store->WriteValue("Software\\Vindra Test\\Key With Spaces", "COUNT", REG_DWORD, std::vector<std::uint8_t>{7, 0, 0, 0});
  store->WriteValue("Software\\Vindra Test\\Zed", "Width", REG_DWORD, std::vector<std::uint8_t>{0x84, 3, 0, 0});

  const auto one = QueryKeys(*store, "\\SOFTWARE\\vindra test", false);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].path, "Software\\Vindra Test");

  const auto all = QueryKeys(*store, "Software\\Vindra Test", true);
  std::vector<std::string> paths;
  for (const KeySnapshot& k : all) paths.push_back(k.path);
  EXPECT_EQ(paths, (std::vector<std::string>{"Software\\Vindra Test", "Software\\Vindra Test\\Key With Spaces",
                                             "Software\\Vindra Test\\[Brackets] and \"quotes\"",
                                             "Software\\Vindra Test\\\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87",
                                             "Software\\Vindra Test\\Zed"}));
  const auto& values = all[1].values;
  auto find = [&](const std::string& name) -> const ValueSnapshot& {
    for (const ValueSnapshot& v : values) {
      if (v.name == name) return v;
    }
    static const ValueSnapshot none;
    ADD_FAILURE() << name;
    return none;
  };
  EXPECT_EQ(values[2].name, "Count");  // the overlay's value, in the imported place and spelling
  EXPECT_EQ(FormatValue(values[2]), "0x00000007 (7)");
  EXPECT_EQ(FormatValue(find("")), "default text");
  EXPECT_EQ(FormatValue(find("Expand")), "%APPDATA%\\Vindra");
  EXPECT_EQ(DecodeMultiString(find("Multi").data), (std::vector<std::string>{"one", "", "three"}));
  EXPECT_EQ(FormatValue(find("Multi")), "\"one\", \"\", \"three\"");
  EXPECT_EQ(FormatValue(find("QW")), "0x000000010000002a (4294967338)");
  EXPECT_EQ(FormatValue(find("Odd")), "de,ad");
  EXPECT_EQ(FormatValue(find("Empty")), "");
  EXPECT_EQ(HexBytes({1, 0xab}, " "), "01 ab");
  EXPECT_EQ(FormatValue(all[4].values.at(0)), "0x00000384 (900)");

  EXPECT_TRUE(QueryKeys(*store, "Software\\Nowhere", true).empty());
  EXPECT_EQ(QueryKeys(*store, "", false).at(0).path, "");
}

TEST(RegistryQueryTest, TypeNamesAndOddData) {
  EXPECT_EQ(TypeName(REG_SZ), "REG_SZ");
  EXPECT_EQ(TypeName(REG_EXPAND_SZ), "REG_EXPAND_SZ");
  EXPECT_EQ(TypeName(REG_MULTI_SZ), "REG_MULTI_SZ");
  EXPECT_EQ(TypeName(REG_DWORD), "REG_DWORD");
  EXPECT_EQ(TypeName(REG_QWORD), "REG_QWORD");
  EXPECT_EQ(TypeName(REG_BINARY), "REG_BINARY");
  EXPECT_EQ(TypeName(REG_NONE), "REG_NONE");
  EXPECT_EQ(TypeName(0x1234), "REG_UNKNOWN(0x1234)");
  EXPECT_EQ(DecodeText({0x41, 0, 0x42}), "A");  // odd last byte ignored
  EXPECT_EQ(DecodeMultiString({}), std::vector<std::string>{});
  EXPECT_EQ(DecodeMultiString({0, 0}), std::vector<std::string>{});
  EXPECT_EQ(DecodeMultiString({0x41, 0, 0, 0, 0x42, 0}), (std::vector<std::string>{"A", "B"}));  // unterminated
  EXPECT_EQ(FormatValue({"d", REG_DWORD, {1, 2}}), "01,02");  // a dword of the wrong size shows its bytes
}

}  // namespace
}  // namespace quarn::platform::registry
