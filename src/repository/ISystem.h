#pragma once
// Every operating-system service the system uses apart from the registry and the INI/XML files.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "platform/hotkey/HotKeyService.h"
#include "repository/IFileVersionInformation.h"

namespace quarn::shortcut::repository {

using platform::HWND;
using platform::NativeUInt;
using platform::tagMODULEENTRY32W;
using platform::tagVS_FIXEDFILEINFO;
using platform::TShiftState;
using platform::TShortCut;

class ISystemRepository {
public:
  virtual ~ISystemRepository() = default;

  // Files. Paths are platform paths (drive letters map through the environment); nothing here raises.
  // True when something other than a directory is there (with AFollowLink a link only if its target is);
  // false otherwise or for an unmapped drive.
  virtual bool FileExists(const std::string& AFileName, bool AFollowLink) = 0;
  // True when a directory is there (AFollowLink as for FileExists); false otherwise or for an unmapped drive.
  virtual bool DirectoryExists(const std::string& ADirectory, bool AFollowLink) = 0;
  // True with the roaming application-data folder, ending in a separator; false with APath empty if none.
  virtual bool GetAppDataDirectory(std::string& APath) = 0;

  // Version resources.
  // True with the file's fixed version block (zeros if it has none); false with zeros for no readable resource.
  virtual bool GetVersionInformation(const std::string& AFileName, tagVS_FIXEDFILEINFO& AVSFixedFileInfo) = 0;
  // The file's version fields, read on first use; never null: an unreadable file gives an errored object.
  virtual IFileVersionInformationPtr GetVersionInformation(const std::string& AFileName) = 0;
  // Bytes GetFileVersionInfo needs, lpdwHandle set to 0; 0 with the last error set when there is no resource.
  virtual std::uint32_t GetFileVersionInfoSize(const std::string& AFilename, std::uint32_t& lpdwHandle) = 0;
  // True with the resource copied to APointer; false with the last error set if unreadable or over ALength.
  virtual bool GetFileVersionInfo(const std::string& AFilename, std::uint32_t AHandle, std::uint32_t ALength,
                                  void* APointer) = 0;
  // True with ABuffer pointing into ABlock, ALength in UTF-16 units for text and bytes otherwise; false with
  // both unchanged when the sub-block is missing or the block malformed.
  virtual bool VerQueryValue(const void* ABlock, const std::string& ASubBlock, const void*& ABuffer,
                             std::uint32_t& ALength) = 0;

  // The process and its modules.
  // The process's identifier; cannot fail.
  virtual std::uint32_t GetCurrentProcessID() = 0;
  // A handle on a copy of the process's module list; INVALID_HANDLE_VALUE with ERROR_INVALID_PARAMETER when
  // AFlags asks for no modules or AProcessID names another process.
  virtual NativeUInt CreateToolhelp32Snapshot(std::uint32_t AFlags, std::uint32_t AProcessID) = 0;
  // True with the snapshot's first module; false with the last error set (bad dwSize or handle, no module).
  virtual bool Module32First(NativeUInt ASnapshotHandle, tagMODULEENTRY32W& AModuleEntry32) = 0;
  // True with the next module; false with ERROR_NO_MORE_FILES after the last, or as for Module32First.
  virtual bool Module32Next(NativeUInt ASnapshotHandle, tagMODULEENTRY32W& AModuleEntry32) = 0;
  // True when the snapshot is closed; false with ERROR_INVALID_HANDLE for a handle that is not open.
  virtual bool CloseHandle(NativeUInt AHandle) = 0;
  // The full path of the loaded module of that name (without regard to case); empty when none is loaded.
  virtual std::string GetModulePath(const std::string& AModuleName) = 0;
  // The calling thread's last error code, as the operations above leave it; cannot fail.
  virtual std::uint32_t GetLastError() = 0;
  // APointer to ASize new bytes, or null for a size of 0 or less; raises std::bad_alloc when memory is short.
  virtual void GetMem(void*& APointer, int ASize) = 0;
  // Gives back what GetMem gave (null included); cannot fail.
  virtual void FreeMem(void*& APointer) = 0;

  // Shortcuts and hot keys.
  // Key plus the Shift, Ctrl and Alt bits of Shift; 0 when Key is above 255.
  virtual TShortCut ShortCut(std::uint16_t Key, TShiftState Shift) = 0;
  // The shortcut a text such as "Ctrl+Shift+W" names, without regard to case; 0 when it names no key.
  virtual TShortCut TextToShortCut(const std::string& Text) = 0;
  // An atom for the name, counted once more when it exists; 0 with the last error set for a bad name.
  virtual std::uint16_t GlobalAddAtom(const std::string& AAtomName) = 0;
  // 0 when one count of the atom is given back; the error code (ERROR_INVALID_HANDLE) for an unknown atom.
  virtual std::uint32_t GlobalDeleteAtom(std::uint16_t AAtom) = 0;
  // True when someone else holds the hot key (a trial registration fails); false when it is free or when
  // there is no hot-key service. Nothing stays registered.
  virtual bool IsHotKeyRegisteredByTheOperatingSystem(HWND AWindowHandle, int AID, std::uint32_t AModifiers,
                                                      std::uint32_t AVirtualKey) = 0;
  // IsHotKeyRegisteredByTheOperatingSystem for each combination in turn; a system that can asks once for all.
  virtual std::vector<bool> AreHotKeysRegisteredByTheOperatingSystem(
      HWND AWindowHandle, int AID, const std::vector<platform::hotkey::Combination>& ACombinations) {
    std::vector<bool> registered;
    registered.reserve(ACombinations.size());
    for (const auto& c : ACombinations)
      registered.push_back(IsHotKeyRegisteredByTheOperatingSystem(AWindowHandle, AID, c.modifiers, c.vk));
    return registered;
  }
  // The shift state of MOD_ALT, MOD_CONTROL and MOD_SHIFT; other bits are ignored; cannot fail.
  virtual TShiftState ModifiersToShiftState(int AModifier) = 0;
  // "Alt+Ctrl+Shift" for those modifiers, in that order; empty for none; cannot fail.
  virtual std::string ModifiersToString(int AModifier) = 0;

  // The desktop.
  // True with the file the user chose; false with AFileName empty when cancelled or there is no desktop.
  virtual bool GetSaveFileName(HWND AWindowHandle, const std::string& ADefaultExt, std::string& AFileName) = 0;
  // Above 32 when the document or link was opened; SE_ERR_FNF for a missing file, SE_ERR_NOASSOC when another
  // verb than "open" is asked for, there is no desktop or the opener fails.
  virtual NativeUInt ShellExecute(HWND AWindowHandle, const std::string& AOperation, const std::string& AFileName,
                                  const std::string& AParameters, const std::string& ADirectory, int AShowCmd) = 0;
};

using ISystemRepositoryPtr = std::shared_ptr<ISystemRepository>;

}  // namespace quarn::shortcut::repository
