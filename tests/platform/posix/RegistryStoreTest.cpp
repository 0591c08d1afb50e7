/*
 * Checks a registry store that lays a writable overlay, kept in settings.reg, over imported .reg
 * files, and the queries that read both layers as one. Most tests write through one store, save,
 * and build another on the same path to see what the file gives back. Closing a key in a Registry
 * saves, whereas values put in with WriteValue wait for SaveOverlay. Further tests place a file
 * before the overlay is attached, to fix when it is read, rewritten, left alone or set aside.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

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
using ::testing::StartsWith;

// Sorted because a directory is listed in no particular order. Comparing the whole list also shows
// up temporary files left behind by a save.
std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// One temporary folder with the stores that work on it. Each store's warning callback holds a
// pointer to the fixture, so a store must not report anything after the fixture is gone.
struct Fixture {
  TempDir dir{"store"};
  std::vector<std::string> warnings;
  // Each call acts as another run of the program on the same settings file. Warnings of all these
  // stores gather in one list, so the counts checked in the tests are totals.
  std::shared_ptr<RegistryStore> NewStore() {
    auto store = std::make_shared<RegistryStore>([this](const std::string& w) { warnings.push_back(w); });
    store->ImportFile((DataDir() / "sample_user.reg").string());
    store->AttachOverlay(OverlayPath().string());
    return store;
  }
  // The config folder does not exist at first; saving has to create it, or WriteSettings does.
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
    // A second Registry on the same store sees the new key before anything has been saved.
    Registry other(store);
    EXPECT_TRUE(other.OpenKeyReadOnly("Software\\Vindra\\Created\\Below"));
  }  // the writer's destruction closes and saves the created key
  EXPECT_EQ(ReadBytes(DataDir() / "sample_user.reg"), imported);

  // A fresh store has nothing in memory from the first, so what it shows beyond the import came
  // from the file.
  auto store = f.NewStore();
  EXPECT_TRUE(f.warnings.empty());
  Registry reader(store);
  // Key names are matched without regard to case.
  ASSERT_TRUE(reader.OpenKeyReadOnly("\\software\\vindra test\\key with spaces"));
  EXPECT_EQ(reader.ReadInteger("Count"), 7);
  EXPECT_EQ(reader.ReadInteger("Width"), 900);
  EXPECT_EQ(reader.ReadString("Name"), "plain");  // imported values still show through
  EXPECT_TRUE(reader.OpenKeyReadOnly("\\Software\\Vindra\\Created\\Below"));
  // The imported layer itself is unchanged.
  const KeyId key = store->Imported().FindPath("Software\\Vindra Test\\Key With Spaces");
  // A dword is stored with its low byte first, so 42 is wholly in the first byte.
  EXPECT_EQ(store->Imported().Value(store->Imported().FindValue(key, "Count")).data[0], 42);
}

// An open key is found once and read through that: what is written, created or saved after it was opened
// must still be what it reads.
TEST(RegistryStoreTest, AnOpenKeyReadsWhatWasWrittenSinceItWasOpened) {
  Fixture f;
  auto store = f.NewStore();
  Registry reader(store);
  ASSERT_TRUE(reader.OpenKeyReadOnly("\\Software\\Vindra Test\\Key With Spaces"));
  EXPECT_EQ(reader.ReadInteger("Count"), 42);
  // The failed open leaves the reader on the key it had, which the reads of Count below depend on.
  EXPECT_FALSE(reader.OpenKeyReadOnly("Sub")) << "no such key yet";

  Registry writer(store, KEY_ALL_ACCESS);
  ASSERT_TRUE(writer.OpenKey("\\Software\\Vindra Test\\Key With Spaces\\Sub", true));
  writer.WriteInteger("Depth", 1);
  ASSERT_TRUE(writer.OpenKey("\\Software\\Vindra Test\\Key With Spaces", false));  // saves Sub
  writer.WriteInteger("Count", 7);  // the key's first value in the overlay
  EXPECT_EQ(reader.ReadInteger("Count"), 7);
  writer.CloseKey();  // the save replaces the overlay with what the file now holds
  EXPECT_EQ(reader.ReadInteger("Count"), 7);

  // Without a leading backslash the name is looked up below the open key; with one, as two lines
  // further down, it starts at the root.
  ASSERT_TRUE(reader.OpenKeyReadOnly("Sub")) << "a key below the open one, created after it was opened";
  EXPECT_EQ(reader.ReadInteger("Depth"), 1);
  ASSERT_TRUE(reader.OpenKeyReadOnly("\\Software\\Vindra Test"));
  EXPECT_TRUE(reader.OpenKeyReadOnly("Key With Spaces\\\\Sub\\")) << "empty names are skipped below the open key";
  EXPECT_EQ(reader.ReadInteger("Depth"), 1);
}

TEST(RegistryStoreTest, AKeyOpenedAgainByTheSameNameIsFoundAgainOnlyWhenItIsTheSameKey) {
  Fixture f;
  auto store = f.NewStore();
  Registry reader(store);
  ASSERT_TRUE(reader.OpenKeyReadOnly("\\Software\\Vindra Test"));
  ASSERT_TRUE(reader.OpenKeyReadOnly("Key With Spaces"));  // below the open key
  reader.CloseKey();
  EXPECT_FALSE(reader.OpenKeyReadOnly("Key With Spaces")) << "with no key open, the name is taken from the root";

  ASSERT_TRUE(reader.OpenKeyReadOnly("Software\\Vindra Test\\Key With Spaces"));
  EXPECT_EQ(reader.ReadInteger("Count"), 42);
  reader.CloseKey();
  Registry writer(store, KEY_ALL_ACCESS);
  ASSERT_TRUE(writer.OpenKey("\\Software\\Vindra Test\\Key With Spaces", false));
  writer.WriteInteger("Count", 7);  // the key's first value in the overlay
  writer.CloseKey();
  // The same name as before, but the key has gained an overlay entry since. A remembered lookup
  // that knew only the imported key would still answer 42.
  ASSERT_TRUE(reader.OpenKeyReadOnly("Software\\Vindra Test\\Key With Spaces"));
  EXPECT_EQ(reader.ReadInteger("Count"), 7) << "the key as the store holds it now";
}

TEST(RegistryStoreTest, SavingReplacesTheFileWholeOrNotAtAll) {
  Fixture f;
  auto store = f.NewStore();
  store->WriteValue("A", "v", REG_DWORD, std::vector<std::uint8_t>{1, 0, 0, 0});
  ASSERT_TRUE(store->SaveOverlay());
  const std::string first = ReadBytes(f.OverlayPath());
  // The inode tells the two ways of saving apart: writing in place keeps it, renaming a new file
  // over the old one changes it. The old file still exists while the new one is written, so its
  // number cannot be reused.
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
    // Makes settings.reg itself a folder, and one that is not empty, so that a file cannot simply
    // be renamed over it.
    fs::create_directories(g.OverlayPath() / "in-the-way");
    auto blocked = g.NewStore();
    ASSERT_EQ(g.warnings.size(), 1u);
    EXPECT_THAT(g.warnings[0], HasSubstr("will not be saved"));
    blocked->WriteValue("A", "v", REG_DWORD, std::vector<std::uint8_t>{1, 0, 0, 0});
    // Attaching has already given up on this path and said so. Saving then answers true without
    // writing, unlike the failed save in the next block.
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
    // Attaching was silent, since a settings file that does not exist is normal; the single
    // warning comes from the save.
    ASSERT_EQ(g.warnings.size(), 1u);
    EXPECT_THAT(g.warnings[0], HasSubstr("settings not saved"));
    EXPECT_EQ(FilesIn(g.dir.Path()), std::vector<std::string>{"config"});
    EXPECT_TRUE(blocked->OverlayChanged());
  }
  if (::geteuid() != 0) {  // root writes anywhere
    const std::string saved = ReadBytes(f.OverlayPath());
    // Without write permission on the folder no new file can be created or renamed in it, while
    // the settings file itself stays readable.
    fs::permissions(f.OverlayPath().parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    store->WriteValue("A", "v", REG_DWORD, std::vector<std::uint8_t>{3, 0, 0, 0});
    EXPECT_FALSE(store->SaveOverlay());
    // Restored before the checks, because the retry further down must be able to write.
    fs::permissions(f.OverlayPath().parent_path(), fs::perms::owner_all);
    EXPECT_EQ(ReadBytes(f.OverlayPath()), saved);
    ASSERT_EQ(f.warnings.size(), 1u);
    EXPECT_THAT(f.warnings[0], HasSubstr("settings not saved"));
    EXPECT_TRUE(store->OverlayChanged()) << "a failed save must be retried";
    EXPECT_TRUE(store->SaveOverlay());
    EXPECT_EQ(FilesIn(f.OverlayPath().parent_path()), std::vector<std::string>{"settings.reg"});
  }
}

// The start of a marked settings file: Wine's header, then the line by which the store knows its
// own files. Saved files begin with exactly this text.
const std::string kMarked = "WINE REGISTRY Version 2\n" + std::string(kSettingsMark) + "\n";
// What older versions wrote: Wine's header, no mark, the views' keys and the keys on the way to them.
const std::string kUnmarkedOwn =
    "WINE REGISTRY Version 2\n;; All keys relative to HKEY_CURRENT_USER\n\n[Software] 1\n"
    "\n[Software\\\\Embarcadero] 1\n"
    "\n[Software\\\\Embarcadero\\\\BDS\\\\20.0\\\\quarn.toolsapi\\\\Shortcuts] 1\n"
    "\n[Software\\\\Embarcadero\\\\BDS\\\\20.0\\\\quarn.toolsapi\\\\Shortcuts\\\\TfrmKnownShortcuts] 1\n"
    "\"Column0\"=dword:0000006b\n";

// Must run before NewStore, which reads the file on attaching. Binary mode keeps line ends and
// control bytes as given.
void WriteSettings(const Fixture& f, const std::string& bytes) {
  fs::create_directories(f.OverlayPath().parent_path());
  std::ofstream(f.OverlayPath(), std::ios::binary) << bytes;
}

// Registry wants shared ownership, but the caller owns the store, so the pointer gets a deleter
// that does nothing. The writer is gone before the function returns and cannot outlive the store.
// Closing the key is what saves.
void WriteAndSave(RegistryStore& store, const std::string& key = "A", std::uint8_t value = 5) {
  Registry writer(std::shared_ptr<RegistryStore>(&store, [](RegistryStore*) {}), KEY_ALL_ACCESS);
  ASSERT_TRUE(writer.OpenKey(key, true));
  writer.WriteInteger("v", value);
  writer.CloseKey();
}

// Only a file this program wrote is ever rewritten or moved; every other file is named in one warning, and
// stays exactly as it was, however often the run saves.
TEST(RegistryStoreTest, AFileThatIsNotOursIsNeverWrittenNorMoved) {
  const std::string foreignWine =
      "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n"
      "[Software\\\\Wine] 1\n\"Version\"=\"wine-9.0\"\n";
  // The two cases built on kUnmarkedOwn add a single foreign key or a single value to a file that
  // would be accepted. Without the mark, that is enough for the file not to count as ours.
  const struct {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty", "", "is empty"},
      {"regedit export", "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"v\"=dword:1\r\n",
       "regedit export"},
      {"garbage", "\x01\x02 garbage", "is not a settings file Vindra wrote"},
      {"Wine's system.reg", foreignWine, "holds keys that are not Vindra's settings"},
      {"views' keys and others", kUnmarkedOwn + "\n[Software\\\\Other] 1\n", "holds keys that are not"},
      {"a value on the way", kUnmarkedOwn + "\n[Software] 1\n\"x\"=dword:1\n", "holds keys that are not"},
      {"Wine's header only", "WINE REGISTRY Version 2\n", "holds keys that are not"},
      {"unmarked and damaged", "WINE REGISTRY Version 2\n[A] 1\n\"v\"=dword:zz\n", "is not a settings file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    WriteSettings(f, c.bytes);
    auto store = f.NewStore();
    ASSERT_EQ(f.warnings.size(), 1u);
    EXPECT_THAT(f.warnings[0], StartsWith(f.OverlayPath().string() + ": "));
    EXPECT_THAT(f.warnings[0], HasSubstr(c.reason));
    EXPECT_THAT(f.warnings[0], HasSubstr("left as it is"));
    // Nothing of a refused file is taken over, not even the keys that could be read.
    EXPECT_TRUE(store->Overlay().Empty());
    WriteAndSave(*store);
    // A second save after the one made by closing the key; neither may touch the file or add a
    // warning.
    EXPECT_TRUE(store->SaveOverlay());
    EXPECT_EQ(ReadBytes(f.OverlayPath()), c.bytes);
    EXPECT_EQ(FilesIn(f.OverlayPath().parent_path()), std::vector<std::string>{"settings.reg"});
    EXPECT_EQ(f.warnings.size(), 1u);
  }
  {
    // A file that is also read as input, here through a hard link.
    Fixture f;
    WriteSettings(f, kUnmarkedOwn);
    // Both names lead to the same file, so comparing paths would not reveal it. The content alone
    // would be accepted, as the next test shows, which leaves the double use as the only reason to
    // refuse.
    fs::create_hard_link(f.OverlayPath(), f.dir.Path() / "input.reg");
    // Built by hand because NewStore would import the sample file instead of the link.
    auto store = std::make_shared<RegistryStore>([&](const std::string& w) { f.warnings.push_back(w); });
    store->ImportFile((f.dir.Path() / "input.reg").string());
    store->AttachOverlay(f.OverlayPath().string());
    ASSERT_EQ(f.warnings.size(), 1u);
    EXPECT_THAT(f.warnings[0], HasSubstr("is read as a registry file"));
    WriteAndSave(*store);
    EXPECT_EQ(ReadBytes(f.OverlayPath()), kUnmarkedOwn);
  }
}

TEST(RegistryStoreTest, OurOwnFilesAreKeptAndMarked) {
  // One unmarked file of the older form and one that already carries the mark; after a save both
  // must start with it.
  for (const std::string& own : {kUnmarkedOwn, kMarked + "\n[A] 1\n\"w\"=dword:00000003\n"}) {
    Fixture f;
    WriteSettings(f, own);
    auto store = f.NewStore();
    // The streamed element is evaluated only when the check fails, which is when the list has one.
    EXPECT_TRUE(f.warnings.empty()) << f.warnings[0];
    WriteAndSave(*store);
    EXPECT_THAT(ReadBytes(f.OverlayPath()), StartsWith(kMarked));
    auto again = f.NewStore();
    EXPECT_TRUE(f.warnings.empty());
    // Reading the saved file back must give the same overlay the saving store holds, so nothing is
    // lost on the way through the file.
    EXPECT_EQ(Dump(again->Overlay()), Dump(store->Overlay()));
    EXPECT_NE(again->Overlay().FindPath("A"), kNone);
  }
}

// A file that cannot be read stays where it is, whatever the reason; so does a damaged file of ours until a
// run is about to write settings: then it is set aside once, and the line says where.
TEST(RegistryStoreTest, OnlyADamagedFileOfOursIsSetAsideAndOnlyBySaving) {
  {
    std::vector<std::string> warnings;
    RegistryStore store([&](const std::string& w) { warnings.push_back(w); });
    store.AttachOverlay("/proc/self/mem");  // a regular file whose reading fails with EIO
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              "/proc/self/mem: settings cannot be read (Input/output error); the file is left as it "
              "is, and settings of this run will not be saved");
    // The path is dropped, so later saves of this store have no file to go to.
    EXPECT_EQ(store.OverlayPath(), "");
  }
  {
    // EACCES, as an ordinary user: root reads anything.
    Fixture f;
    // The content is a valid file of ours, so only the missing permission can cause the warning.
    WriteSettings(f, kMarked);
    ::chmod(f.OverlayPath().c_str(), 0);
    // The folders are opened to everyone so that the child, once it is no longer root, is stopped
    // by the file and not on the way to it.
    fs::permissions(f.dir.Path(), fs::perms::all);
    fs::permissions(f.OverlayPath().parent_path(), fs::perms::all);
    // Giving up root cannot be undone, so it happens in a child process. The group goes first,
    // because after setuid the right to change it is gone. The child leaves by _exit, which skips
    // the destructors of what it copied from the parent; 3 means root could not be dropped, 4 that
    // the warning was wrong.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
      std::vector<std::string> warnings;
      auto store = std::make_shared<RegistryStore>([&](const std::string& w) { warnings.push_back(w); });
      store->AttachOverlay(f.OverlayPath().string());
      ::_exit(warnings.size() == 1 && warnings[0].find("(Permission denied)") != std::string::npos ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(FilesIn(f.OverlayPath().parent_path()), std::vector<std::string>{"settings.reg"});
  }
  // A malformed number, a value before any key, and an unclosed key name. The third also replaces
  // the line end after the mark by CR LF, and the file must still be recognized as ours.
  for (const std::string& damage : {kMarked + "[A] 1\n\"v\"=dword:zz\n", kMarked + "\"orphan\"=\"value\"\n",
                                    kMarked.substr(0, kMarked.size() - 1) + "\r\n[A\n"}) {
    SCOPED_TRACE(damage);
    Fixture f;
    WriteSettings(f, damage);
    auto store = f.NewStore();
    ASSERT_EQ(f.warnings.size(), 1u);
    EXPECT_THAT(f.warnings[0], HasSubstr("damaged settings file (" + f.OverlayPath().string() + ":"));
    EXPECT_TRUE(store->Overlay().Empty());
    EXPECT_EQ(FilesIn(f.OverlayPath().parent_path()), std::vector<std::string>{"settings.reg"}) << "moved by reading";

    // The first save moves the damaged file away and adds the second warning; the new settings
    // then take the usual name.
    WriteAndSave(*store);
    ASSERT_EQ(f.warnings.size(), 2u);
    const auto files = FilesIn(f.OverlayPath().parent_path());
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], "settings.reg");
    EXPECT_THAT(files[1], StartsWith("settings.reg.damaged-"));
    const fs::path aside = f.OverlayPath().parent_path() / files[1];
    // Position 0 means the warning starts with this text.
    EXPECT_EQ(f.warnings[1].find("damaged settings file set aside as " + aside.string()), 0u);
    EXPECT_EQ(ReadBytes(f.OverlayPath().parent_path() / files[1]), damage);
    // The file in place is now a good one, so this save replaces it without setting anything
    // aside.
    WriteAndSave(*store, "A", 6);
    EXPECT_EQ(FilesIn(f.OverlayPath().parent_path()).size(), 2u) << "set aside twice";

    auto again = f.NewStore();
    EXPECT_EQ(f.warnings.size(), 2u);
    Registry reader(again);
    ASSERT_TRUE(reader.OpenKeyReadOnly("A"));
    EXPECT_EQ(reader.ReadInteger("v"), 6);
  }
}

// Two windows on one settings file: each save applies this process's changes to what the file holds then.
TEST(RegistryStoreTest, SavesOfTwoProcessesKeepEachOthersValues) {
  Fixture f;
  // Both stores attach before either saves, so neither has the other's values in memory. They can
  // only meet through the file.
  auto first = f.NewStore();
  auto second = f.NewStore();
  WriteAndSave(*first, "Views\\First", 1);
  WriteAndSave(*second, "Views\\Second", 2);
  WriteAndSave(*first, "Views\\Both", 1);
  WriteAndSave(*second, "Views\\Both", 2);  // the later save of the same value wins
  auto reader = f.NewStore();
  Registry registry(reader);
  for (const auto& [key, value] :
       std::vector<std::pair<std::string, int>>{{"\\Views\\First", 1}, {"\\Views\\Second", 2}, {"\\Views\\Both", 2}}) {
    ASSERT_TRUE(registry.OpenKeyReadOnly(key)) << key;
    EXPECT_EQ(registry.ReadInteger("v"), value) << key;
  }
  EXPECT_NE(first->Overlay().FindPath("Views\\Second"), kNone) << "a save brings in what others saved";

  // A window writes its whole layout when it closes: a value it writes as it read it takes back nothing
  // another window changed meanwhile.
  WriteAndSave(*first, "Views\\Layout", 3);
  // Both read 3. One saves 4, then the other writes the 3 it had read, which counts as no change,
  // so 4 must remain.
  auto changing = f.NewStore();
  auto unchanged = f.NewStore();
  WriteAndSave(*changing, "Views\\Layout", 4);
  WriteAndSave(*unchanged, "Views\\Layout", 3);
  {
    Registry layout(f.NewStore());
    ASSERT_TRUE(layout.OpenKeyReadOnly("\\Views\\Layout"));
    EXPECT_EQ(layout.ReadInteger("v"), 4);
  }

  // Processes that save at the same moment wait for each other.
  constexpr int kProcesses = 6, kRounds = 15;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Each child opens its own store on the file, as a separate program would, and tells the
      // parent of a failed save by its exit status.
      RegistryStore store;
      store.AttachOverlay(f.OverlayPath().string());
      // Every round saves under a new value name, 6 times 15 or 90 in all, and no two children
      // share a key. A save that overwrote another's work would therefore leave a name missing in
      // the check below.
      for (int r = 0; r < kRounds; ++r) {
        store.WriteValue("Parallel\\" + std::to_string(p), "round " + std::to_string(r), REG_DWORD,
                         std::vector<std::uint8_t>{static_cast<std::uint8_t>(r), 0, 0, 0});
        if (!store.SaveOverlay()) ::_exit(1);
      }
      ::_exit(0);
    }
    children.push_back(child);
  }
  // All children must have ended before the file is read for the final check.
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  auto last = f.NewStore();
  for (int p = 0; p < kProcesses; ++p) {
    const KeyId key = last->Overlay().FindPath("Parallel\\" + std::to_string(p));
    ASSERT_NE(key, kNone) << p;
    for (int r = 0; r < kRounds; ++r) EXPECT_NE(last->Overlay().FindValue(key, "round " + std::to_string(r)), kNone);
  }
  EXPECT_NE(last->Overlay().FindPath("Views\\First"), kNone);
  EXPECT_TRUE(f.warnings.empty());
}

TEST(RegistryStoreTest, DefaultOverlayFollowsXdgConfigHome) {
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  // The text is copied because changing the variable may invalidate the pointer from getenv.
  const std::string saved = oldXdg ? oldXdg : "";
  ::setenv("XDG_CONFIG_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(RegistryStore::DefaultOverlayPath(), "/tmp/xdg-test/vindra/settings.reg");
  ::unsetenv("XDG_CONFIG_HOME");
  // The fallback below the home folder can only be checked where HOME is set.
  if (const char* home = std::getenv("HOME"); home && *home) {
    EXPECT_EQ(RegistryStore::DefaultOverlayPath(), std::string(home) + "/.config/vindra/settings.reg");
  }
  if (oldXdg) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

TEST(RegistryQueryTest, KeysComeMergedInFileOrderWithValuesDecoded) {
  Fixture f;
  auto store = f.NewStore();
  // Written in capitals on purpose: it must replace the imported "Count" and not appear as a
  // second value.
  store->WriteValue("Software\\Vindra Test\\Key With Spaces", "COUNT", REG_DWORD,
                    std::vector<std::uint8_t>{7, 0, 0, 0});
  // A key that exists only in the overlay; the bytes 84 03 are 0x0384, or 900. It is listed after
  // the imported keys.
  store->WriteValue("Software\\Vindra Test\\Zed", "Width", REG_DWORD, std::vector<std::uint8_t>{0x84, 3, 0, 0});

  // Without recursion only the key itself comes back, its path in the imported spelling and
  // without the leading backslash.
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
  // Compares names exactly, so a value listed in another spelling is not found. The static empty
  // value gives a failed search something to refer to after the lambda returns.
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
  // An empty string in the middle is kept and does not end the list.
  EXPECT_EQ(DecodeMultiString(find("Multi").data), (std::vector<std::string>{"one", "", "three"}));
  EXPECT_EQ(FormatValue(find("Multi")), "\"one\", \"\", \"three\"");
  // The upper half is 1 and the lower 0x2a, so the value is 4294967296 + 42.
  EXPECT_EQ(FormatValue(find("QW")), "0x000000010000002a (4294967338)");
  EXPECT_EQ(FormatValue(find("Odd")), "de,ad");
  EXPECT_EQ(FormatValue(find("Empty")), "");
  EXPECT_EQ(HexBytes({1, 0xab}, " "), "01 ab");
  EXPECT_EQ(FormatValue(all[4].values.at(0)), "0x00000384 (900)");

  EXPECT_TRUE(QueryKeys(*store, "Software\\Nowhere", true).empty());
  // The empty path is the root, which exists as a key with an empty path of its own.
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
  // A type without a name shows its number in hexadecimal.
  EXPECT_EQ(TypeName(0x1234), "REG_UNKNOWN(0x1234)");
  EXPECT_EQ(DecodeText({0x41, 0, 0x42}), "A");  // odd last byte ignored
  EXPECT_EQ(DecodeMultiString({}), std::vector<std::string>{});
  // Two zero bytes are only the list's terminator, so this is no string rather than one empty
  // string.
  EXPECT_EQ(DecodeMultiString({0, 0}), std::vector<std::string>{});
  EXPECT_EQ(DecodeMultiString({0x41, 0, 0, 0, 0x42, 0}), (std::vector<std::string>{"A", "B"}));  // unterminated
  EXPECT_EQ(FormatValue({"d", REG_DWORD, {1, 2}}), "01,02");  // a dword of the wrong size shows its bytes
}

}  // namespace
}  // namespace quarn::platform::registry
