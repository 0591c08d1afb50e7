#pragma once
// Every operating-system service the system uses apart from the registry and the INI/XML files.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "repository/IFileVersionInformation.h"
#include "platform/WinTypes.h"
#include "platform/hotkey/HotKeyService.h"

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
  virtual bool FileExists(const std::string& AFileName, bool AFollowLink) = 0;                                  // 1
  virtual bool DirectoryExists(const std::string& ADirectory, bool AFollowLink) = 0;                            // 2
  virtual bool GetAppDataDirectory(std::string& APath) = 0;                                                     // 3
  virtual bool GetVersionInformation(const std::string& AFileName, tagVS_FIXEDFILEINFO& AVSFixedFileInfo) = 0;  // 4
  virtual quarn::shortcut::repository::IFileVersionInformationPtr GetVersionInformation(const std::string& AFileName) = 0;            // 5
  virtual std::uint32_t GetCurrentProcessID() = 0;                                                              // 6
  virtual TShortCut ShortCut(std::uint16_t Key, TShiftState Shift) = 0;                                         // 7
  virtual TShortCut TextToShortCut(const std::string& Text) = 0;                                                // 8
  virtual NativeUInt CreateToolhelp32Snapshot(std::uint32_t AFlags, std::uint32_t AProcessID) = 0;              // 9
  virtual bool Module32First(NativeUInt ASnapshotHandle, tagMODULEENTRY32W& AModuleEntry32) = 0;                // 10
  virtual bool Module32Next(NativeUInt ASnapshotHandle, tagMODULEENTRY32W& AModuleEntry32) = 0;                 // 11
  virtual bool CloseHandle(NativeUInt AHandle) = 0;                                                             // 12
  virtual std::string GetModulePath(const std::string& AModuleName) = 0;                                        // 13
  virtual std::uint32_t GetLastError() = 0;                                                                     // 14
  virtual void GetMem(void*& APointer, int ASize) = 0;                                                          // 15
  virtual void FreeMem(void*& APointer) = 0;                                                                    // 16
  virtual std::uint32_t GetFileVersionInfoSize(const std::string& AFilename, std::uint32_t& lpdwHandle) = 0;    // 17
  virtual bool GetFileVersionInfo(const std::string& AFilename, std::uint32_t AHandle, std::uint32_t ALength,
                                  void* APointer) = 0;                                                          // 18
  // Locates a sub-block of a version resource held in memory: ABuffer points into ABlock; ALength counts
  // UTF-16 characters for text values and bytes otherwise.
  virtual bool VerQueryValue(const void* ABlock, const std::string& ASubBlock, const void*& ABuffer,
                             std::uint32_t& ALength) = 0;                                                       // 19
  virtual std::uint16_t GlobalAddAtom(const std::string& AAtomName) = 0;                                        // 20
  virtual std::uint32_t GlobalDeleteAtom(std::uint16_t AAtom) = 0;                                              // 21
  virtual bool IsHotKeyRegisteredByTheOperatingSystem(HWND AWindowHandle, int AID, std::uint32_t AModifiers,
                                                      std::uint32_t AVirtualKey) = 0;                           // 22
  // IsHotKeyRegisteredByTheOperatingSystem for each combination in turn; a system that can asks once for all.
  virtual std::vector<bool> AreHotKeysRegisteredByTheOperatingSystem(
      HWND AWindowHandle, int AID, const std::vector<platform::hotkey::Combination>& ACombinations) {
    std::vector<bool> registered;
    registered.reserve(ACombinations.size());
    for (const auto& c : ACombinations)
      registered.push_back(IsHotKeyRegisteredByTheOperatingSystem(AWindowHandle, AID, c.modifiers, c.vk));
    return registered;
  }
  virtual TShiftState ModifiersToShiftState(int AModifier) = 0;                                                 // 23
  virtual std::string ModifiersToString(int AModifier) = 0;                                                     // 24
  virtual bool GetSaveFileName(HWND AWindowHandle, const std::string& ADefaultExt, std::string& AFileName) = 0;  // 25
  virtual NativeUInt ShellExecute(HWND AWindowHandle, const std::string& AOperation, const std::string& AFileName,
                                  const std::string& AParameters, const std::string& ADirectory,
                                  int AShowCmd) = 0;                                                            // 26
};

using ISystemRepositoryPtr = std::shared_ptr<ISystemRepository>;

}  // namespace quarn::shortcut::repository
