#pragma once
// GoogleMock stand-ins for the repository interfaces, for tests of the layers above them.
#include <gmock/gmock.h>

#include "factory/IRepository.h"

namespace quarn::test {

namespace repo = quarn::shortcut::repository;

class MockRegistryRepository : public repo::IRegistryRepository {
public:
  MockRegistryRepository();
  ~MockRegistryRepository() override;
  MOCK_METHOD(void, CloseKey, (), (override));
  MOCK_METHOD(bool, OpenKeyReadOnly, (const std::string&), (override));
  MOCK_METHOD(bool, OpenKey, (const std::string&, bool), (override));
  MOCK_METHOD(void, SetAccess, (std::uint32_t), (override));
  MOCK_METHOD(bool, ValueExists, (const std::string&), (override));
  MOCK_METHOD(int, GetDataSize, (const std::string&), (override));
  MOCK_METHOD(std::string, ReadString, (const std::string&), (override));
  MOCK_METHOD(bool, ReadBool, (const std::string&), (override));
  MOCK_METHOD(std::int32_t, ReadInteger, (const std::string&), (override));
  MOCK_METHOD(std::int32_t, ReadInteger, (const std::string&, std::int32_t), (override));
  MOCK_METHOD(int, ReadBinaryData, (const std::string&, void*, int), (override));
  MOCK_METHOD(void, WriteInteger, (const std::string&, std::int32_t), (override));
};

class MockIniFileRepository : public repo::IIniFileRepository {
public:
  MockIniFileRepository();
  ~MockIniFileRepository() override;
  MOCK_METHOD(void, OpenFile, (const std::string&), (override));
  MOCK_METHOD(bool, Exists, (const std::string&, const std::string&), (override));
  MOCK_METHOD(std::string, ReadString, (const std::string&, const std::string&, const std::string&), (override));
};

class MockXmlFileRepository : public repo::IXmlFileRepository {
public:
  MockXmlFileRepository();
  ~MockXmlFileRepository() override;
  MOCK_METHOD(void, OpenFile, (const std::string&), (override));
  MOCK_METHOD(void, Active, (bool), (override));
  MOCK_METHOD(quarn::shortcut::repository::INodeXmlPtr, GetRootNode, (), (override));
};

class MockSystemRepository : public repo::ISystemRepository {
public:
  MockSystemRepository();
  ~MockSystemRepository() override;
  MOCK_METHOD(bool, FileExists, (const std::string&, bool), (override));
  MOCK_METHOD(bool, DirectoryExists, (const std::string&, bool), (override));
  MOCK_METHOD(bool, GetAppDataDirectory, (std::string&), (override));
  MOCK_METHOD(bool, GetVersionInformation, (const std::string&, platform::tagVS_FIXEDFILEINFO&), (override));
  MOCK_METHOD(quarn::shortcut::repository::IFileVersionInformationPtr, GetVersionInformation, (const std::string&),
              (override));
  MOCK_METHOD(std::uint32_t, GetCurrentProcessID, (), (override));
  MOCK_METHOD(platform::TShortCut, ShortCut, (std::uint16_t, platform::TShiftState), (override));
  MOCK_METHOD(platform::TShortCut, TextToShortCut, (const std::string&), (override));
  MOCK_METHOD(platform::NativeUInt, CreateToolhelp32Snapshot, (std::uint32_t, std::uint32_t), (override));
  MOCK_METHOD(bool, Module32First, (platform::NativeUInt, platform::tagMODULEENTRY32W&), (override));
  MOCK_METHOD(bool, Module32Next, (platform::NativeUInt, platform::tagMODULEENTRY32W&), (override));
  MOCK_METHOD(bool, CloseHandle, (platform::NativeUInt), (override));
  MOCK_METHOD(std::string, GetModulePath, (const std::string&), (override));
  MOCK_METHOD(std::uint32_t, GetLastError, (), (override));
  MOCK_METHOD(void, GetMem, (void*&, int), (override));
  MOCK_METHOD(void, FreeMem, (void*&), (override));
  MOCK_METHOD(std::uint32_t, GetFileVersionInfoSize, (const std::string&, std::uint32_t&), (override));
  MOCK_METHOD(bool, GetFileVersionInfo, (const std::string&, std::uint32_t, std::uint32_t, void*), (override));
  MOCK_METHOD(bool, VerQueryValue, (const void*, const std::string&, const void*&, std::uint32_t&), (override));
  MOCK_METHOD(std::uint16_t, GlobalAddAtom, (const std::string&), (override));
  MOCK_METHOD(std::uint32_t, GlobalDeleteAtom, (std::uint16_t), (override));
  MOCK_METHOD(bool, IsHotKeyRegisteredByTheOperatingSystem, (platform::HWND, int, std::uint32_t, std::uint32_t),
              (override));
  MOCK_METHOD(platform::TShiftState, ModifiersToShiftState, (int), (override));
  MOCK_METHOD(std::string, ModifiersToString, (int), (override));
  MOCK_METHOD(bool, GetSaveFileName, (platform::HWND, const std::string&, std::string&), (override));
  MOCK_METHOD(platform::NativeUInt, ShellExecute,
              (platform::HWND, const std::string&, const std::string&, const std::string&, const std::string&, int),
              (override));
};

class MockToolsApiRepository : public repo::IToolsApiRepository {
public:
  MockToolsApiRepository();
  ~MockToolsApiRepository() override;
  MOCK_METHOD(int, GetBDSVersion, (), (override));
  MOCK_METHOD(int, GetPackageVersion, (), (override));
  MOCK_METHOD(std::string, GetIDEName, (), (override));
  MOCK_METHOD(platform::ide::TMainMenuPtr, GetMainMenu, (), (override));
  MOCK_METHOD(bool, GetBaseRegistryKey, (std::string&), (override));
  MOCK_METHOD(bool, IsPackageLoaded, (const std::string&), (override));
  MOCK_METHOD(bool, GetKeyboardServices, (platform::ide::IOTAKeyboardServicesPtr&), (override));
  MOCK_METHOD(std::vector<repo::TModuleDetail>, GetKeyboardBindingsDetails, (platform::TShortCut), (override));
};

// A factory whose every call makes a new nice mock (or returns what a test installed), counting the calls.
class MockRepositoryFactory : public shortcut::factory::IRepositoryFactory {
public:
  MOCK_METHOD(repo::IIniFileRepositoryPtr, IniFileRepository, (), (override));
  MOCK_METHOD(repo::IRegistryRepositoryPtr, RegistryRepository, (), (override));
  MOCK_METHOD(repo::IRegistryRepositoryPtr, RegistryRepository, (std::uint32_t), (override));
  MOCK_METHOD(repo::ISystemRepositoryPtr, SystemRepository, (), (override));
  MOCK_METHOD(repo::IToolsApiRepositoryPtr, ToolsApiRepository, (), (override));
  MOCK_METHOD(repo::IXmlFileRepositoryPtr, XmlFileRepository, (), (override));

  MockRepositoryFactory();
  ~MockRepositoryFactory() override;
};

}  // namespace quarn::test
