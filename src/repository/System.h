#pragma once
// The operating-system services over the environment's stand-ins. Stateless: instances are interchangeable.
#include <memory>

#include "platform/Environment.h"
#include "repository/ISystem.h"

namespace quarn::shortcut::repository {

class TSystemRepository final : public ISystemRepository, public std::enable_shared_from_this<TSystemRepository> {
public:
  explicit TSystemRepository(std::shared_ptr<platform::Environment> environment);

  bool FileExists(const std::string& AFileName, bool AFollowLink) override;
  bool DirectoryExists(const std::string& ADirectory, bool AFollowLink) override;
  bool GetAppDataDirectory(std::string& APath) override;
  // Defined in SystemVersion.cpp, with the other version-resource operations.
  bool GetVersionInformation(const std::string& AFileName, tagVS_FIXEDFILEINFO& AVSFixedFileInfo) override;
  IFileVersionInformationPtr GetVersionInformation(const std::string& AFileName) override;
  std::uint32_t GetCurrentProcessID() override;
  TShortCut ShortCut(std::uint16_t Key, TShiftState Shift) override;
  TShortCut TextToShortCut(const std::string& Text) override;
  NativeUInt CreateToolhelp32Snapshot(std::uint32_t AFlags, std::uint32_t AProcessID) override;
  bool Module32First(NativeUInt ASnapshotHandle, tagMODULEENTRY32W& AModuleEntry32) override;
  bool Module32Next(NativeUInt ASnapshotHandle, tagMODULEENTRY32W& AModuleEntry32) override;
  bool CloseHandle(NativeUInt AHandle) override;
  std::string GetModulePath(const std::string& AModuleName) override;
  std::uint32_t GetLastError() override;
  void GetMem(void*& APointer, int ASize) override;
  void FreeMem(void*& APointer) override;
  std::uint32_t GetFileVersionInfoSize(const std::string& AFilename, std::uint32_t& lpdwHandle) override;
  bool GetFileVersionInfo(const std::string& AFilename, std::uint32_t AHandle, std::uint32_t ALength,
                          void* APointer) override;
  bool VerQueryValue(const void* ABlock, const std::string& ASubBlock, const void*& ABuffer,
                     std::uint32_t& ALength) override;
  std::uint16_t GlobalAddAtom(const std::string& AAtomName) override;
  std::uint32_t GlobalDeleteAtom(std::uint16_t AAtom) override;
  bool IsHotKeyRegisteredByTheOperatingSystem(HWND AWindowHandle, int AID, std::uint32_t AModifiers,
                                              std::uint32_t AVirtualKey) override;
  std::vector<bool> AreHotKeysRegisteredByTheOperatingSystem(
      HWND AWindowHandle, int AID, const std::vector<platform::hotkey::Combination>& ACombinations) override;
  TShiftState ModifiersToShiftState(int AModifier) override;
  std::string ModifiersToString(int AModifier) override;
  bool GetSaveFileName(HWND AWindowHandle, const std::string& ADefaultExt, std::string& AFileName) override;
  NativeUInt ShellExecute(HWND AWindowHandle, const std::string& AOperation, const std::string& AFileName,
                          const std::string& AParameters, const std::string& ADirectory, int AShowCmd) override;

private:
  std::shared_ptr<platform::Environment> environment_;
};

}  // namespace quarn::shortcut::repository
