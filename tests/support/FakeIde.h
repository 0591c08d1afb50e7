#pragma once
// One fake IDE for the tests of the layers above the repositories: its registry, its system services, its
// IDE services, its add-on files (support/FakeFiles.h) and the factory that hands them out. Each part says
// which real behaviour it stands for and where it stops.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "factory/IRepository.h"
#include "platform/Environment.h"
#include "platform/WinTypes.h"
#include "support/FakeFiles.h"

namespace quarn::test {

namespace repo = quarn::shortcut::repository;

// A registry value as a table of cases gives it: text (REG_SZ), a number (REG_DWORD) or bytes (REG_BINARY).
struct RegValue {
  enum class Type { String, Integer, Binary } type = Type::String;
  std::string text;
  std::int32_t number = 0;
  std::vector<std::uint8_t> bytes;
  static RegValue Sz(std::string s) { return {Type::String, std::move(s), 0, {}}; }
  static RegValue Dword(std::int32_t n) { return {Type::Integer, {}, n, {}}; }
  static RegValue Hex(std::vector<std::uint8_t> b) { return {Type::Binary, {}, 0, std::move(b)}; }
};

// The key opens and closes of every registry repository one fake IDE handed out.
struct RegistryCounts {
  int opens = 0;  // successful OpenKey / OpenKeyReadOnly calls
  int closes = 0;  // CloseKey calls, and successful opens, while a key was open
  int readsWithoutKey = 0;  // value reads while no key was open
  std::vector<std::string> openedKeys;  // every key asked for, found or not, as asked
  int OpenNow() const { return opens - closes; }
};

// Stands for the repository it wraps, unchanged; stops at counting (a key left open at its end stays uncounted).
class CountingRegistry final : public repo::IRegistryRepository {
public:
  CountingRegistry(repo::IRegistryRepositoryPtr inner, std::shared_ptr<RegistryCounts> counts);

  void CloseKey() override;
  bool OpenKeyReadOnly(const std::string& AKey) override;
  bool OpenKey(const std::string& AKey, bool ACanCreate) override;
  void SetAccess(std::uint32_t AAccess) override;
  bool ValueExists(const std::string& ASection) override;
  int GetDataSize(const std::string& ASection) override;
  std::string ReadString(const std::string& AName) override;
  bool ReadBool(const std::string& ASection) override;
  std::int32_t ReadInteger(const std::string& ASection) override;
  std::int32_t ReadInteger(const std::string& ASection, std::int32_t ADefault) override;
  int ReadBinaryData(const std::string& AKeyName, void* ABuffer, int ABufferSize) override;
  void WriteInteger(const std::string& ASection, std::int32_t AValue) override;

private:
  void CountRead();
  bool Opened(bool opened);

  repo::IRegistryRepositoryPtr inner_;
  std::shared_ptr<RegistryCounts> counts_;
  bool open_ = false;
};

// Stands for HKEY_CURRENT_USER from a regedit export, on the real store and repository; stops at an in-memory overlay.
class FakeRegistry {
public:
  FakeRegistry();

  // Key paths are below HKEY_CURRENT_USER; leading and trailing "\" do not matter.
  FakeRegistry& Set(const std::string& key, const std::string& name, const std::string& text);  // REG_SZ
  FakeRegistry& Set(const std::string& key, const std::string& name, const char* text);
  FakeRegistry& Set(const std::string& key, const std::string& name, std::int32_t number);  // REG_DWORD
  FakeRegistry& Set(const std::string& key, const std::string& name, const RegValue& value);
  FakeRegistry& SetBinary(const std::string& key, const std::string& name, const std::vector<std::uint8_t>& bytes);
  FakeRegistry& AddKey(const std::string& key);
  // Writes as the program writes its own settings: into the overlay, over what was imported.
  FakeRegistry& Write(const std::string& key, const std::string& name, std::int32_t number);
  FakeRegistry& DeleteKey(const std::string& key);  // with everything below it, as a regedit deletion does
  // Imports lines of a regedit export after its header, e.g. "[HKEY_CURRENT_USER\\A]\n\"x\"=dword:1\n".
  FakeRegistry& Import(std::string_view lines);

  // A new repository with that access mask, counting into Counts().
  repo::IRegistryRepositoryPtr Repository(std::uint32_t access = platform::KEY_READ) const;

  // What the registry holds now: imported values with our writes over them.
  bool HasKey(const std::string& key) const;
  std::optional<std::int32_t> Integer(const std::string& key, const std::string& name) const;
  // True while nothing has been written.
  bool Unwritten() const;

  RegistryCounts& Counts() const { return *counts_; }
  const std::shared_ptr<platform::Environment>& Environment() const { return environment_; }

private:
  std::shared_ptr<platform::Environment> environment_;
  std::shared_ptr<RegistryCounts> counts_ = std::make_shared<RegistryCounts>();
};

struct ShellCall {
  std::string operation, file, parameters, directory;
  int show = 0;
};

// Stands for the system services over tables of files, folders, modules and versions; stops at disk and desktop.
// Shortcuts, key texts, modifiers, atoms and the module walk are the real repository's; no file is read (no
// version resource as bytes), no hot key is registered, ShellExecute is recorded, GetSaveFileName answers
// saveFileName.
class FakeSystem final : public repo::ISystemRepository, public std::enable_shared_from_this<FakeSystem> {
public:
  FakeSystem();

  FakeSystem& AddFile(const std::string& path);
  FakeSystem& AddDirectory(const std::string& path);
  // A loaded module: its file name and full path, as the tool-help snapshot lists it.
  FakeSystem& AddModule(const std::string& name, const std::string& path);
  // A file's version record; nullopt: the file has no version resource.
  FakeSystem& SetVersion(const std::string& path, std::optional<platform::tagVS_FIXEDFILEINFO> version);

  std::set<std::string> files, directories;  // folded paths
  std::map<std::string, std::optional<platform::tagVS_FIXEDFILEINFO>> versions;  // by folded path
  std::optional<std::string> appData;
  std::optional<std::string> saveFileName;
  std::set<std::pair<std::uint32_t, std::uint32_t>> heldHotKeys;  // (MOD_* modifiers, virtual key)
  std::vector<ShellCall> shellCalls;
  std::function<platform::NativeUInt(const ShellCall&)> shellResult;  // default: success (42)

  bool FileExists(const std::string& AFileName, bool AFollowLink) override;
  bool DirectoryExists(const std::string& ADirectory, bool AFollowLink) override;
  bool GetAppDataDirectory(std::string& APath) override;
  bool GetVersionInformation(const std::string& AFileName, platform::tagVS_FIXEDFILEINFO& AVSFixedFileInfo) override;
  repo::IFileVersionInformationPtr GetVersionInformation(const std::string& AFileName) override;
  std::uint32_t GetFileVersionInfoSize(const std::string& AFilename, std::uint32_t& lpdwHandle) override;
  bool GetFileVersionInfo(const std::string& AFilename, std::uint32_t AHandle, std::uint32_t ALength,
                          void* APointer) override;
  bool VerQueryValue(const void* ABlock, const std::string& ASubBlock, const void*& ABuffer,
                     std::uint32_t& ALength) override;
  std::uint32_t GetCurrentProcessID() override;
  platform::NativeUInt CreateToolhelp32Snapshot(std::uint32_t AFlags, std::uint32_t AProcessID) override;
  bool Module32First(platform::NativeUInt ASnapshotHandle, platform::tagMODULEENTRY32W& AModuleEntry32) override;
  bool Module32Next(platform::NativeUInt ASnapshotHandle, platform::tagMODULEENTRY32W& AModuleEntry32) override;
  bool CloseHandle(platform::NativeUInt AHandle) override;
  std::string GetModulePath(const std::string& AModuleName) override;
  std::uint32_t GetLastError() override;
  void GetMem(void*& APointer, int ASize) override;
  void FreeMem(void*& APointer) override;
  platform::TShortCut ShortCut(std::uint16_t Key, platform::TShiftState Shift) override;
  platform::TShortCut TextToShortCut(const std::string& Text) override;
  std::uint16_t GlobalAddAtom(const std::string& AAtomName) override;
  std::uint32_t GlobalDeleteAtom(std::uint16_t AAtom) override;
  bool IsHotKeyRegisteredByTheOperatingSystem(platform::HWND AWindowHandle, int AID, std::uint32_t AModifiers,
                                              std::uint32_t AVirtualKey) override;
  platform::TShiftState ModifiersToShiftState(int AModifier) override;
  std::string ModifiersToString(int AModifier) override;
  bool GetSaveFileName(platform::HWND AWindowHandle, const std::string& ADefaultExt, std::string& AFileName) override;
  platform::NativeUInt ShellExecute(platform::HWND AWindowHandle, const std::string& AOperation,
                                    const std::string& AFileName, const std::string& AParameters,
                                    const std::string& ADirectory, int AShowCmd) override;

private:
  std::shared_ptr<platform::Environment> environment_;
  repo::ISystemRepositoryPtr real_;  // the real repository over environment_, which holds the modules
};

// Stands for the IDE services of an IDE made of these members; stops at key bindings, answered from `bindings`.
class FakeToolsApi final : public repo::IToolsApiRepository {
public:
  std::optional<std::string> baseKey = std::string("Software\\Embarcadero\\BDS\\20.0");
  int packageVersion = 26;
  std::optional<std::string> ideName;  // nullopt: the name of packageVersion, as the IDE derives it
  std::set<std::string> loadedPackages;  // folded
  platform::ide::TMainMenuPtr mainMenu;
  std::map<platform::TShortCut, std::vector<repo::TModuleDetail>> bindings;
  std::vector<platform::TShortCut> lookups;

  FakeToolsApi& LoadPackage(const std::string& name);

  int GetBDSVersion() override { return 20; }
  int GetPackageVersion() override { return packageVersion; }
  std::string GetIDEName() override;
  platform::ide::TMainMenuPtr GetMainMenu() override { return mainMenu; }
  bool GetBaseRegistryKey(std::string& ABaseRegistryKey) override;
  bool IsPackageLoaded(const std::string& APackageName) override;
  bool GetKeyboardServices(platform::ide::IOTAKeyboardServicesPtr& AOTAKeyboardServices) override;
  std::vector<repo::TModuleDetail> GetKeyboardBindingsDetails(platform::TShortCut AShortCut) override;
};

// Stands for the repository factory of this IDE; stops at access rights (readOnlyRegistry: KEY_READ for every call).
// Each call makes a new registry repository over the one registry, and new real INI and XML repositories over
// `files`, unless a test installs makers of its own (iniFiles, xmlFiles).
class FakeIde final : public shortcut::factory::IRepositoryFactory {
public:
  FakeRegistry registry;
  std::shared_ptr<FakeSystem> system = std::make_shared<FakeSystem>();
  std::shared_ptr<FakeToolsApi> toolsApi = std::make_shared<FakeToolsApi>();
  std::shared_ptr<FakeFiles> files = std::make_shared<FakeFiles>();
  std::function<repo::IIniFileRepositoryPtr()> iniFiles;
  std::function<repo::IXmlFileRepositoryPtr()> xmlFiles;
  bool readOnlyRegistry = false;
  std::vector<std::uint32_t> registryAccesses;  // as asked, per RegistryRepository call

  repo::IIniFileRepositoryPtr IniFileRepository() override {
    return iniFiles ? iniFiles() : files->IniFileRepository();
  }
  repo::IRegistryRepositoryPtr RegistryRepository() override { return RegistryRepository(platform::KEY_READ); }
  repo::IRegistryRepositoryPtr RegistryRepository(std::uint32_t AAccess) override;
  repo::ISystemRepositoryPtr SystemRepository() override { return system; }
  repo::IToolsApiRepositoryPtr ToolsApiRepository() override { return toolsApi; }
  repo::IXmlFileRepositoryPtr XmlFileRepository() override {
    return xmlFiles ? xmlFiles() : files->XmlFileRepository();
  }
};

// A version record with that file version, as a DLL's resource gives it.
platform::tagVS_FIXEDFILEINFO FileVersion(std::uint16_t major, std::uint16_t minor, std::uint16_t release = 0,
                                          std::uint16_t build = 0);

}  // namespace quarn::test
