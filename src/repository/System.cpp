#include "repository/System.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <new>
#include <vector>

#include "platform/AtomTable.h"
#include "platform/Desktop.h"
#include "platform/Environment.h"
#include "platform/ScopeExit.h"
#include "platform/WinErrors.h"
#include "platform/files/FileSystem.h"
#include "platform/hotkey/HotKeyService.h"
#include "platform/keys/ShortCutText.h"
#include "platform/text/Text.h"

namespace quarn::shortcut::repository {
namespace {

using platform::ShiftFlag;

constexpr std::uint32_t kModuleEntrySize = 1064;  // sizeof(MODULEENTRY32W) on 32-bit Windows
constexpr std::uint32_t TH32CS_SNAPMODULE32 = 0x10;

// Tool-help snapshots: a copy of the module list taken when the snapshot was made, and a cursor. Handles
// are process-wide, like kernel handles, so any repository instance can walk or close one.
struct Snapshot {
  std::vector<platform::ModuleEntry> modules;
  std::uint32_t processId = 0;
  std::size_t next = 0;
};

std::mutex gSnapshotMutex;
std::map<NativeUInt, Snapshot> gSnapshots;
NativeUInt gNextHandle = 0x1000;

// Text cut to at most `units` UTF-16 code units, never inside a character.
std::string LimitUtf16(const std::string& s, std::size_t units) {
  if (platform::text::Utf16Length(s) <= units) return s;
  std::u16string wide = platform::text::Utf8ToUtf16(s);
  wide.resize(units);
  if (!wide.empty() && wide.back() >= 0xD800 && wide.back() <= 0xDBFF) wide.pop_back();
  return platform::text::Utf16ToUtf8(wide);
}

bool FetchModule(NativeUInt handle, tagMODULEENTRY32W& entry, bool first) {
  if (entry.dwSize != kModuleEntrySize) {
    platform::SetLastError(platform::ERROR_BAD_LENGTH);
    return false;
  }
  std::lock_guard lock(gSnapshotMutex);
  const auto it = gSnapshots.find(handle);
  if (it == gSnapshots.end()) {
    platform::SetLastError(platform::ERROR_INVALID_HANDLE);
    return false;
  }
  Snapshot& snapshot = it->second;
  if (first) snapshot.next = 0;
  if (snapshot.next >= snapshot.modules.size()) {
    platform::SetLastError(platform::ERROR_NO_MORE_FILES);
    return false;
  }
  const platform::ModuleEntry& module = snapshot.modules[snapshot.next++];
  entry.th32ProcessID = snapshot.processId;
  entry.modBaseAddr = module.base;
  entry.modBaseSize = module.size;
  entry.szModule = LimitUtf16(module.name, 255);
  entry.szExePath = LimitUtf16(module.path, 259);
  return true;
}

bool IsWindowsPath(const std::string& path) {
  return platform::FileSystem::IsWindowsDrivePath(path) || path.rfind("\\\\", 0) == 0;
}

// Whether a scan found a file, or a folder, at a path: every binding of a module asks whether its file exists,
// and the scan asks the system once.
template <bool Directory>
struct TScanPathExists {
  bool exists = false;
};

template <bool Directory, typename Look>
bool ScanPathExists(const platform::Environment* AEnvironment, const std::string& APath, bool AFollowLink,
                    Look&& ALook) {
  const auto scan = platform::CurrentScan(AEnvironment);
  if (!scan) return ALook();
  const std::string key = std::string(AFollowLink ? "1" : "0") + APath;
  using Found = TScanPathExists<Directory>;
  return scan->Get<Found>(key, [&] { return std::make_shared<Found>(Found{ALook()}); })->exists;
}

}  // namespace

TSystemRepository::TSystemRepository(std::shared_ptr<platform::Environment> environment)
    : environment_(std::move(environment)) {}

bool TSystemRepository::FileExists(const std::string& AFileName, bool AFollowLink) {
  if (!environment_->files) return false;
  return ScanPathExists<false>(environment_.get(), AFileName, AFollowLink,
                               [&] { return environment_->files->FileExists(AFileName, AFollowLink); });
}

bool TSystemRepository::DirectoryExists(const std::string& ADirectory, bool AFollowLink) {
  if (!environment_->files) return false;
  return ScanPathExists<true>(environment_.get(), ADirectory, AFollowLink,
                              [&] { return environment_->files->DirectoryExists(ADirectory, AFollowLink); });
}

bool TSystemRepository::GetAppDataDirectory(std::string& APath) {
  APath.clear();
  if (!environment_->files) return false;
  std::string path = environment_->files->AppDataDirectory();
  if (path.empty()) return false;
  if (path.back() != '\\' && path.back() != '/') path += IsWindowsPath(path) ? '\\' : '/';
  APath = std::move(path);
  return true;
}

std::uint32_t TSystemRepository::GetCurrentProcessID() { return environment_->processId; }

TShortCut TSystemRepository::ShortCut(std::uint16_t Key, TShiftState Shift) {
  return platform::keys::ShortCut(Key, Shift);
}

TShortCut TSystemRepository::TextToShortCut(const std::string& Text) { return platform::keys::TextToShortCut(Text); }

NativeUInt TSystemRepository::CreateToolhelp32Snapshot(std::uint32_t AFlags, std::uint32_t AProcessID) {
  // Only module snapshots of our own process exist here.
  if ((AFlags & (platform::TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32)) == 0 ||
      (AProcessID != 0 && AProcessID != environment_->processId)) {
    platform::SetLastError(platform::ERROR_INVALID_PARAMETER);
    return platform::INVALID_HANDLE_VALUE;
  }
  std::lock_guard lock(gSnapshotMutex);
  const NativeUInt handle = gNextHandle;
  gNextHandle += 4;
  gSnapshots.emplace(handle, Snapshot{environment_->modules, environment_->processId, 0});
  return handle;
}

bool TSystemRepository::Module32First(NativeUInt ASnapshotHandle, tagMODULEENTRY32W& AModuleEntry32) {
  return FetchModule(ASnapshotHandle, AModuleEntry32, true);
}

bool TSystemRepository::Module32Next(NativeUInt ASnapshotHandle, tagMODULEENTRY32W& AModuleEntry32) {
  return FetchModule(ASnapshotHandle, AModuleEntry32, false);
}

bool TSystemRepository::CloseHandle(NativeUInt AHandle) {
  std::lock_guard lock(gSnapshotMutex);
  if (gSnapshots.erase(AHandle) == 0) {
    platform::SetLastError(platform::ERROR_INVALID_HANDLE);
    return false;
  }
  return true;
}

std::string TSystemRepository::GetModulePath(const std::string& AModuleName) {
  std::string result;
  const NativeUInt snapshot = CreateToolhelp32Snapshot(platform::TH32CS_SNAPMODULE, GetCurrentProcessID());
  if (snapshot == platform::INVALID_HANDLE_VALUE) return result;
  platform::ScopeExit close([&] { CloseHandle(snapshot); });
  tagMODULEENTRY32W entry;
  entry.dwSize = kModuleEntrySize;
  for (bool fetched = Module32First(snapshot, entry); fetched; fetched = Module32Next(snapshot, entry)) {
    if (platform::text::SameTextAscii(entry.szModule, AModuleName)) {
      result = entry.szExePath;
      break;
    }
  }
  return result;
}

std::uint32_t TSystemRepository::GetLastError() { return platform::GetLastError(); }

void TSystemRepository::GetMem(void*& APointer, int ASize) {
  if (ASize <= 0) {
    APointer = nullptr;
    return;
  }
  APointer = std::malloc(static_cast<std::size_t>(ASize));
  if (APointer == nullptr) throw std::bad_alloc();
}

void TSystemRepository::FreeMem(void*& APointer) { std::free(APointer); }

std::uint16_t TSystemRepository::GlobalAddAtom(const std::string& AAtomName) {
  const auto& atoms = environment_->atoms ? environment_->atoms : platform::AtomTable::Global();
  return atoms->Add(AAtomName);
}

std::uint32_t TSystemRepository::GlobalDeleteAtom(std::uint16_t AAtom) {
  const auto& atoms = environment_->atoms ? environment_->atoms : platform::AtomTable::Global();
  platform::SetLastError(0);
  atoms->Delete(AAtom);
  return platform::GetLastError();
}

bool TSystemRepository::IsHotKeyRegisteredByTheOperatingSystem(HWND AWindowHandle, int AID, std::uint32_t AModifiers,
                                                               std::uint32_t AVirtualKey) {
  // Without a hot-key service nothing can hold a combination.
  if (!environment_->hotKeys) return false;
  // A successful trial registration is given back at once, in one exchange with the system.
  return !environment_->hotKeys->RegisterAndUnregister(AWindowHandle, AID, AModifiers, AVirtualKey);
}

std::vector<bool> TSystemRepository::AreHotKeysRegisteredByTheOperatingSystem(
    HWND AWindowHandle, int AID, const std::vector<platform::hotkey::Combination>& ACombinations) {
  if (!environment_->hotKeys) return std::vector<bool>(ACombinations.size(), false);
  std::vector<bool> registered = environment_->hotKeys->RegisterAndUnregisterEach(AWindowHandle, AID, ACombinations);
  registered.flip();
  return registered;
}

TShiftState TSystemRepository::ModifiersToShiftState(int AModifier) {
  TShiftState result;
  if (AModifier & platform::MOD_ALT) result.Include(ShiftFlag::ssAlt);
  if (AModifier & platform::MOD_CONTROL) result.Include(ShiftFlag::ssCtrl);
  if (AModifier & platform::MOD_SHIFT) result.Include(ShiftFlag::ssShift);
  return result;
}

std::string TSystemRepository::ModifiersToString(int AModifier) {
  std::string result;
  if (AModifier & platform::MOD_ALT) result += platform::keys::kMenuKeyAlt;
  if (AModifier & platform::MOD_CONTROL) result += platform::keys::kMenuKeyCtrl;
  if (AModifier & platform::MOD_SHIFT) result += platform::keys::kMenuKeyShift;
  if (!result.empty()) result.pop_back();
  return result;
}

bool TSystemRepository::GetSaveFileName(HWND AWindowHandle, const std::string& ADefaultExt, std::string& AFileName) {
  AFileName.clear();
  if (!environment_->desktop) return false;
  platform::SaveFileRequest request;
  request.owner = AWindowHandle;
  request.title = "Export to...";
  request.filter = ADefaultExt + " files (*." + ADefaultExt + ")|*." + ADefaultExt + "*|All files (*.*)|*.*";
  request.defaultExtension = ADefaultExt;
  std::optional<std::string> chosen = environment_->desktop->ChooseSaveFile(request);
  if (!chosen) return false;
  AFileName = std::move(*chosen);
  return true;
}

NativeUInt TSystemRepository::ShellExecute(HWND AWindowHandle, const std::string& AOperation,
                                           const std::string& AFileName, const std::string& AParameters,
                                           const std::string& ADirectory, int AShowCmd) {
  // Only documents and links are opened, with the desktop's default action; there is no program to hand
  // parameters to, and no other verb.
  if (!AOperation.empty() && !platform::text::SameTextAscii(AOperation, "open")) return platform::SE_ERR_NOASSOC;
  if (!environment_->desktop) return platform::SE_ERR_NOASSOC;
  if (AFileName.empty()) return platform::SE_ERR_FNF;
  std::string target = AFileName;
  if (!ADirectory.empty() && !IsWindowsPath(target) && target.front() != '/' &&
      target.find("://") == std::string::npos) {
    target = ADirectory + (IsWindowsPath(ADirectory) ? "\\" : "/") + target;
  }
  // A Windows path names a file under the drive map; the opener needs the host path.
  if (IsWindowsPath(target) && environment_->files) {
    const auto resolved = environment_->files->Resolve(target);
    if (!resolved) return platform::SE_ERR_FNF;
    target = resolved->string();
  }
  return environment_->desktop->Open(target);
}

}  // namespace quarn::shortcut::repository
