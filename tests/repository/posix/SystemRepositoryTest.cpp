/*
 * Tests the system repository, which answers Windows-style calls from a platform environment
 * instead of a real Windows. Each test fills in the parts of the environment it needs, such as
 * modules, hot keys, atoms, a desktop or files, calls the repository, and then checks both the
 * answer and what is left behind. Services that are not set are tested too, and must give a plain
 * refusal or an empty result. Since the fixture and the repository share one environment, a
 * service swapped in the middle of a test takes effect on the next call. Several tests also check
 * the last-error value, which outlives single calls.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/AtomTable.h"
#include "platform/Desktop.h"
#include "platform/WinErrors.h"
#include "platform/files/FileSystem.h"
#include "platform/hotkey/HotKeyService.h"
#include "repository/System.h"
#include "support/RecordingOpener.h"

namespace quarn::shortcut::repository {
namespace {

namespace fs = std::filesystem;
using platform::ShiftFlag;
using enum platform::ShiftFlag;

// Gives each test a fresh environment with a known process id. Its own atom table keeps reference
// counts apart from the process-wide table, so a test can expect exact numbers.
class SystemRepositoryTest : public testing::Test {
protected:
  SystemRepositoryTest() : environment_(std::make_shared<platform::Environment>()), system_(environment_) {
    environment_->processId = 4242;
    environment_->atoms = std::make_shared<platform::AtomTable>();
  }

  // Must stay declared before system_: members are initialised in declaration order, and system_
  // is constructed from this pointer.
  std::shared_ptr<platform::Environment> environment_;
  TSystemRepository system_;
};

TEST_F(SystemRepositoryTest, ModifiersToStringNamesAltCtrlShiftInThatOrder) {
  struct Case {
    int modifiers;
    const char* text;
  };
  // The probe order first, then the Windows-logo flag, which is ignored.
  const Case cases[] = {{0, ""},    {4, "Shift"},           {2, "Ctrl"},     {6, "Ctrl+Shift"},
                        {1, "Alt"}, {5, "Alt+Shift"},       {3, "Alt+Ctrl"}, {7, "Alt+Ctrl+Shift"},
                        {8, ""},    {15, "Alt+Ctrl+Shift"}, {0x4002, "Ctrl"}};
  // The bits are 1 for Alt, 2 for Ctrl and 4 for Shift. For example 6 is 2 + 4 and gives
  // "Ctrl+Shift", while 0x4002 has a high bit that is dropped and leaves "Ctrl".
  for (const Case& c : cases) EXPECT_EQ(system_.ModifiersToString(c.modifiers), c.text) << c.modifiers;
}

TEST_F(SystemRepositoryTest, ModifiersToShiftState) {
  struct Case {
    int modifiers;
    platform::TShiftState shift;
  };
  // The last row, 0xF8, sets bits 3 to 7 and none of the three known ones, so the result is the
  // empty set.
  const Case cases[] = {{0, {}},
                        {8, {}},
                        {1, {ssAlt}},
                        {2, {ssCtrl}},
                        {4, {ssShift}},
                        {5, {ssAlt, ssShift}},
                        {7, {ssAlt, ssCtrl, ssShift}},
                        {0xF8, {}}};
  for (const Case& c : cases) EXPECT_EQ(system_.ModifiersToShiftState(c.modifiers), c.shift) << c.modifiers;
}

TEST_F(SystemRepositoryTest, ShortCutAndItsText) {
  // A shortcut packs the key into the low byte and the modifiers above it: 0x4000 for Ctrl plus
  // 0x2000 for Shift plus 0x41 for A makes 0x6041. A key such as 0x141 does not fit the low byte,
  // and the result is 0, meaning no shortcut.
  EXPECT_EQ(system_.ShortCut(0x41, {ssCtrl, ssShift}), 0x6041);
  EXPECT_EQ(system_.ShortCut(0x141, {ssCtrl, ssShift}), 0);
  // The probe's conversion of a modifier value ends where the text parser starts.
  EXPECT_EQ(system_.ShortCut(0x7B, system_.ModifiersToShiftState(3)), system_.TextToShortCut("Ctrl+Alt+F12"));
  EXPECT_EQ(system_.TextToShortCut("ctrl+shift+a"), 0x6041);
  // A caret is short for Ctrl, hence 0x4000 + 0x41.
  EXPECT_EQ(system_.TextToShortCut("^A"), 0x4041);
  EXPECT_EQ(system_.TextToShortCut(""), 0);
  // Text that names no key gives 0, even with a valid modifier in front. "12" is not a key name
  // either, whereas the single digit "1" is the key 0x31.
  EXPECT_EQ(system_.TextToShortCut("Ctrl+"), 0);
  EXPECT_EQ(system_.TextToShortCut("12"), 0);
  EXPECT_EQ(system_.TextToShortCut("1"), 0x31);
}

TEST_F(SystemRepositoryTest, GetModulePathMatchesTheFileNameWithoutAsciiCase) {
  // Two entries differ only in case, to show that the first match in list order wins. The name is
  // compared with the module's name field, and the path is returned in the spelling stored with
  // it.
  environment_->modules = {
      {"bds.exe", "C:\\Program Files (x86)\\Embarcadero\\Studio\\20.0\\bin\\bds.exe", 0x400000, 0x1000},
      {"CoreIDE260.bpl", "C:\\Program Files (x86)\\Embarcadero\\Studio\\20.0\\bin\\coreide260.bpl", 0, 0},
      {"coreide260.BPL", "C:\\elsewhere\\coreide260.bpl", 0, 0},
      {"\xC3\x84x.dll", "C:\\x\\\xC3\x84x.dll", 0, 0},  // Äx.dll
  };
  struct Case {
    const char* name;
    const char* path;
  };
  const Case cases[] = {
      {"coreide260.bpl", "C:\\Program Files (x86)\\Embarcadero\\Studio\\20.0\\bin\\coreide260.bpl"},  // the first
      {"BDS.EXE", "C:\\Program Files (x86)\\Embarcadero\\Studio\\20.0\\bin\\bds.exe"},
      {"\xC3\x84x.dll", "C:\\x\\\xC3\x84x.dll"},
      {"\xC3\xA4x.dll", ""},  // only ASCII letters compare without case
      {"missing.dll", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(system_.GetModulePath(c.name), c.path) << c.name;

  // Every walk closed its snapshot: a fresh one gets a handle, and the walk leaves none open behind it.
  const NativeUInt probe = system_.CreateToolhelp32Snapshot(platform::TH32CS_SNAPMODULE, 0);
  ASSERT_NE(probe, platform::INVALID_HANDLE_VALUE);
  EXPECT_TRUE(system_.CloseHandle(probe));
  // The test takes consecutive handles to be four apart, so probe - 4 is the handle of the last
  // GetModulePath walk. Closing it has to fail, because that walk should have closed it already.
  EXPECT_FALSE(system_.CloseHandle(probe - 4)) << "the last walk's snapshot was left open";
}

TEST_F(SystemRepositoryTest, ToolHelpSnapshotsWalkACopyOfTheModuleList) {
  environment_->modules = {{"a.dll", "C:\\a.dll", 0x1000, 0x200}, {"b.dll", "C:\\b.dll", 0x2000, 0x300}};
  const NativeUInt snapshot = system_.CreateToolhelp32Snapshot(platform::TH32CS_SNAPMODULE, 4242);
  ASSERT_NE(snapshot, platform::INVALID_HANDLE_VALUE);
  environment_->modules.clear();  // the snapshot keeps what was loaded when it was taken

  tagMODULEENTRY32W entry;
  EXPECT_FALSE(system_.Module32First(snapshot, entry)) << "the size field must be set first";
  EXPECT_EQ(system_.GetLastError(), platform::ERROR_BAD_LENGTH);
  // Set once for the rest of the test. The record is reused by the later calls, which fill in the
  // other fields and still rely on this size.
  entry.dwSize = 1064;
  ASSERT_TRUE(system_.Module32First(snapshot, entry));
  EXPECT_EQ(entry.szModule, "a.dll");
  EXPECT_EQ(entry.modBaseAddr, 0x1000u);
  EXPECT_EQ(entry.th32ProcessID, 4242u);
  ASSERT_TRUE(system_.Module32Next(snapshot, entry));
  EXPECT_EQ(entry.szExePath, "C:\\b.dll");
  // The list had two modules, so the third step fails and reports the end through the last error.
  // The snapshot stays usable, and Module32First rewinds it.
  EXPECT_FALSE(system_.Module32Next(snapshot, entry));
  EXPECT_EQ(system_.GetLastError(), platform::ERROR_NO_MORE_FILES);
  ASSERT_TRUE(system_.Module32First(snapshot, entry));  // starts over
  EXPECT_EQ(entry.szModule, "a.dll");

  // Handles are the process's, not the instance's.
  TSystemRepository other(environment_);
  // Closing through a second repository on the same environment also ends the handle for the first
  // one. Further steps then report an invalid handle, and a second close returns false.
  EXPECT_TRUE(other.CloseHandle(snapshot));
  EXPECT_FALSE(system_.Module32Next(snapshot, entry));
  EXPECT_EQ(system_.GetLastError(), platform::ERROR_INVALID_HANDLE);
  EXPECT_FALSE(system_.CloseHandle(snapshot));

  // An empty list is a valid snapshot with nothing in it; other processes and kinds cannot be snapshot.
  const NativeUInt empty = system_.CreateToolhelp32Snapshot(platform::TH32CS_SNAPMODULE, 0);
  ASSERT_NE(empty, platform::INVALID_HANDLE_VALUE);
  EXPECT_FALSE(system_.Module32First(empty, entry));
  EXPECT_TRUE(system_.CloseHandle(empty));
  EXPECT_EQ(system_.CreateToolhelp32Snapshot(platform::TH32CS_SNAPMODULE, 99), platform::INVALID_HANDLE_VALUE);
  EXPECT_EQ(system_.CreateToolhelp32Snapshot(0x2 /* processes */, 0), platform::INVALID_HANDLE_VALUE);
}

TEST_F(SystemRepositoryTest, LongModuleNamesAreCutToTheRecordsFields) {
  // The name is 304 characters and the path 403. The Windows record has room for 256 and 260
  // including the terminator, so 255 and 259 characters remain.
  const std::string longName = std::string(300, 'n') + ".dll";
  environment_->modules = {{longName, "C:\\" + std::string(400, 'p'), 0, 0}};
  const NativeUInt snapshot = system_.CreateToolhelp32Snapshot(platform::TH32CS_SNAPMODULE, 0);
  tagMODULEENTRY32W entry;
  entry.dwSize = 1064;
  ASSERT_TRUE(system_.Module32First(snapshot, entry));
  EXPECT_EQ(entry.szModule.size(), 255u);
  EXPECT_EQ(entry.szExePath.size(), 259u);
  system_.CloseHandle(snapshot);
}

TEST_F(SystemRepositoryTest, HotKeyProbeRegistersOnlyForTheMomentOfTheCall) {
  auto hotKeys = platform::hotkey::MakeInMemoryHotKeyService();
  environment_->hotKeys = hotKeys;
  hotKeys->HoldByOtherProgram(platform::MOD_CONTROL | platform::MOD_ALT, 0x7B);

  // The probe tries to register the combination and, if that works, takes it back at once. The
  // count of zero and the successful registration of the same keys below show that nothing stays
  // held.
  EXPECT_FALSE(
      system_.IsHotKeyRegisteredByTheOperatingSystem(0, 0xC001, platform::MOD_CONTROL | platform::MOD_ALT, 0x7A));
  EXPECT_EQ(hotKeys->RegisteredCount(), 0u);
  EXPECT_TRUE(hotKeys->Register(0, 7, platform::MOD_CONTROL | platform::MOD_ALT, 0x7A)) << "the probe left it held";
  EXPECT_TRUE(hotKeys->Unregister(0, 7));

  EXPECT_TRUE(
      system_.IsHotKeyRegisteredByTheOperatingSystem(0, 0xC001, platform::MOD_CONTROL | platform::MOD_ALT, 0x7B));
  // One call comes from the free probe and one from the test's own Unregister. The refused probe
  // must not add a third.
  EXPECT_EQ(hotKeys->UnregisterCalls(), 2u) << "a refused probe has nothing to unregister";

  // A refusal for another reason (the identifier is in use) reads as taken too.
  ASSERT_TRUE(hotKeys->Register(0, 0xC001, platform::MOD_SHIFT, 0x70));
  // This combination itself is free. The probe is refused because its identifier already belongs
  // to the Shift registration above, and that refusal cannot be told from a taken key, so callers
  // need an unused identifier.
  EXPECT_TRUE(system_.IsHotKeyRegisteredByTheOperatingSystem(0, 0xC001, 0, 0x71));
  EXPECT_TRUE(hotKeys->IsRegistered(0, 0xC001)) << "the probe must not unregister what it did not register";

  // All at once: the same answers.
  const std::vector<platform::hotkey::Combination> asked = {
      {platform::MOD_CONTROL | platform::MOD_ALT, 0x7A}, {platform::MOD_CONTROL | platform::MOD_ALT, 0x7B}, {0, 0x71}};
  // The answers come in the order asked: with a free identifier, only the combination held by the
  // other program is taken. With 0xC001, still in use, all three registrations are refused and
  // read as taken.
  EXPECT_EQ(system_.AreHotKeysRegisteredByTheOperatingSystem(0, 0xC002, asked),
            (std::vector<bool>{false, true, false}));
  EXPECT_EQ(system_.AreHotKeysRegisteredByTheOperatingSystem(0, 0xC001, asked), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(hotKeys->RegisteredCount(), 1u);

  environment_->hotKeys.reset();  // no hot-key service: nothing can hold anything
  EXPECT_FALSE(system_.IsHotKeyRegisteredByTheOperatingSystem(0, 1, 0, 0x70));
  EXPECT_EQ(system_.AreHotKeysRegisteredByTheOperatingSystem(0, 1, asked), (std::vector<bool>{false, false, false}));
}

TEST_F(SystemRepositoryTest, AtomsAreCountedAndASecondDeleteFails) {
  const std::uint16_t atom = system_.GlobalAddAtom("OS Registered Hot Keys");
  ASSERT_GE(atom, 0xC000);
  // Atom names are compared without case, so this second add returns the same atom and raises its
  // count to 2. Two deletes then succeed with 0, and the third finds nothing to delete.
  EXPECT_EQ(system_.GlobalAddAtom("os registered hot keys"), atom);
  // Success is reported as 0 and failure as an error code, so a stale last error could be mistaken
  // for a failed delete unless the call clears it.
  platform::SetLastError(5);  // an earlier failure must not read as this one's
  EXPECT_EQ(system_.GlobalDeleteAtom(atom), 0u);
  EXPECT_EQ(system_.GlobalDeleteAtom(atom), 0u);
  EXPECT_NE(system_.GlobalDeleteAtom(atom), 0u);
  EXPECT_EQ(environment_->atoms->Size(), 0u);

  // Without a table of its own the environment shares the process-wide one.
  environment_->atoms.reset();
  const std::uint16_t shared = system_.GlobalAddAtom("vindra test atom");
  EXPECT_EQ(platform::AtomTable::Global()->RefCount(shared), 1u);
  EXPECT_EQ(system_.GlobalDeleteAtom(shared), 0u);
  EXPECT_EQ(platform::AtomTable::Global()->RefCount(shared), 0u);
}

TEST_F(SystemRepositoryTest, GetSaveFileNameAsksTheChooserWithTheExportDialogsSettings) {
  // The name starts with old text on purpose: each failing call must empty it, so that a caller
  // who ignores the result cannot go on with a previous file name.
  std::string name = "stale";
  EXPECT_FALSE(system_.GetSaveFileName(0, "csv", name));  // no desktop
  EXPECT_EQ(name, "");

  environment_->desktop = std::make_shared<platform::Desktop>();
  name = "stale";
  EXPECT_FALSE(system_.GetSaveFileName(0, "csv", name));  // no chooser: cancelled
  EXPECT_EQ(name, "");

  platform::SaveFileRequest seen;
  std::optional<std::string> answer;
  // The chooser reads answer by reference, so one chooser serves both cases: without a value it
  // acts as a cancelled dialog, and after the assignment below it returns a path.
  environment_->desktop->SetSaveFileChooser([&](const platform::SaveFileRequest& request) {
    seen = request;
    return answer;
  });
  name = "stale";
  EXPECT_FALSE(system_.GetSaveFileName(77, "html", name));
  EXPECT_EQ(name, "");
  EXPECT_EQ(seen.owner, 77u);
  EXPECT_EQ(seen.title, "Export to...");
  EXPECT_EQ(seen.filter, "html files (*.html)|*.html*|All files (*.*)|*.*");
  EXPECT_EQ(seen.defaultExtension, "html");

  answer = "/home/me/matrix.csv";
  EXPECT_TRUE(system_.GetSaveFileName(0, "csv", name));
  EXPECT_EQ(name, "/home/me/matrix.csv");
}

TEST_F(SystemRepositoryTest, ShellExecuteOpensWithTheDesktopsOpenerOnly) {
  test::RecordingOpener opener;
  // By the Windows convention a result above 32 means success, and 32 or less is an error.
  EXPECT_LE(system_.ShellExecute(0, "open", "/tmp/x.csv", "", "", platform::SW_SHOWNORMAL), 32u);  // no desktop

  environment_->desktop = std::make_shared<platform::Desktop>();
  environment_->desktop->SetOpenerCommand(opener.Command());
  // Makes the call wait for the opener to end, so that its recorded arguments are there to read on
  // the next line. The space in the path must not split it into two arguments.
  environment_->desktop->SetWaitForOpener(true);
  EXPECT_GT(system_.ShellExecute(0, "open", "/tmp/matrix x.html", "", "", platform::SW_SHOWNORMAL), 32u);
  EXPECT_EQ(opener.Arguments(), std::vector<std::string>{"/tmp/matrix x.html"});
  EXPECT_GT(system_.ShellExecute(0, "Open", "https://example.com/a b", "", "", 1), 32u);
  EXPECT_EQ(opener.Arguments(), std::vector<std::string>{"https://example.com/a b"});

  // Removes the record of the earlier runs. Ran() can then be false at the end only if none of the
  // refused calls started the opener.
  fs::remove(opener.Directory() / "arguments");
  for (const char* verb : {"print", "edit", "runas", "explore"}) {
    EXPECT_LE(system_.ShellExecute(0, verb, "/tmp/matrix.html", "", "", 1), 32u) << verb;
  }
  EXPECT_LE(system_.ShellExecute(0, "open", "", "", "", 1), 32u);
  EXPECT_FALSE(opener.Ran());

  // Windows paths are opened through the drive map.
  environment_->files = std::make_shared<platform::FileSystem>();
  fs::create_directories(opener.Directory() / "c" / "Out");
  environment_->files->MapDrive('C', opener.Directory() / "c");
  // The folder is found as "Out" although asked for as "out". No Matrix.html exists there, so its
  // name is passed on as spelled.
  EXPECT_GT(system_.ShellExecute(0, "open", "C:\\out\\Matrix.html", "", "", 1), 32u);
  EXPECT_EQ(opener.Arguments(), std::vector<std::string>{(opener.Directory() / "c" / "Out" / "Matrix.html").string()});
  EXPECT_LE(system_.ShellExecute(0, "open", "Q:\\Matrix.html", "", "", 1), 32u);  // no such drive
  // A relative name is joined to the directory argument first and mapped to the host afterwards,
  // which leads to the same file as above.
  EXPECT_GT(system_.ShellExecute(0, "open", "Matrix.html", "", "C:\\Out", 1), 32u);
  EXPECT_EQ(opener.Arguments(), std::vector<std::string>{(opener.Directory() / "c" / "Out" / "Matrix.html").string()});
}

TEST_F(SystemRepositoryTest, FilesAndTheAppDataFolder) {
  std::string path = "stale";
  EXPECT_FALSE(system_.GetAppDataDirectory(path));  // no file system at all
  EXPECT_EQ(path, "");
  EXPECT_FALSE(system_.FileExists("/etc/hostname", true));

  environment_->files = std::make_shared<platform::FileSystem>();
  struct Case {
    const char* configured;
    const char* expected;
  };
  // A closing separator is added in the style of the path, backslash or slash, and is not doubled
  // when already present. Callers can therefore append a file name directly.
  const Case cases[] = {{"C:\\users\\me\\AppData\\Roaming", "C:\\users\\me\\AppData\\Roaming\\"},
                        {"C:\\users\\me\\AppData\\Roaming\\", "C:\\users\\me\\AppData\\Roaming\\"},
                        {"/home/me/.config", "/home/me/.config/"},
                        {"/home/me/.config/", "/home/me/.config/"}};
  for (const Case& c : cases) {
    environment_->files->SetAppDataDirectory(c.configured);
    EXPECT_TRUE(system_.GetAppDataDirectory(path)) << c.configured;
    EXPECT_EQ(path, c.expected);
  }
  environment_->files->SetAppDataDirectory("");
  EXPECT_FALSE(system_.GetAppDataDirectory(path));
  EXPECT_EQ(path, "");

  test::RecordingOpener scratch;  // a temporary folder
  // The opener's folder already holds this script, which serves as a file known to exist. A file
  // must not pass as a folder, nor a folder as a file.
  const fs::path file = scratch.Directory() / "opener.sh";
  EXPECT_TRUE(system_.FileExists(file.string(), true));
  EXPECT_FALSE(system_.DirectoryExists(file.string(), true));
  EXPECT_TRUE(system_.DirectoryExists(scratch.Directory().string(), true));
  EXPECT_FALSE(system_.FileExists(scratch.Directory().string(), true));
  EXPECT_FALSE(system_.FileExists((scratch.Directory() / "missing").string(), true));
}

TEST_F(SystemRepositoryTest, ProcessLastErrorAndMemory) {
  EXPECT_EQ(system_.GetCurrentProcessID(), 4242u);
  platform::SetLastError(1409);
  EXPECT_EQ(system_.GetLastError(), 1409u);

  void* block = nullptr;
  system_.GetMem(block, 64);
  ASSERT_NE(block, nullptr);
  std::memset(block, 0xAB, 64);
  void* const kept = block;
  system_.FreeMem(block);
  // Freeing does not reset the caller's variable. It then still holds the old address, which must
  // not be used again before the next GetMem.
  EXPECT_EQ(block, kept);  // the pointer itself is left as it was
  // A request for zero bytes gives a null pointer, and freeing that null is allowed.
  system_.GetMem(block, 0);
  EXPECT_EQ(block, nullptr);
  system_.FreeMem(block);
}

}  // namespace
}  // namespace quarn::shortcut::repository
