#include "repository/ToolsApi.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/ide/IdeHost.h"
#include "support/Mocks.h"

namespace quarn::test {
namespace {

using platform::ModuleEntry;
using platform::NativeUInt;
using platform::tagMODULEENTRY32W;
using platform::TShortCut;
using platform::ide::IdeHost;
using platform::ide::TKeyBindingRec;
using repo::TModuleDetail;
using repo::TToolsApiRepository;
using testing::_;
using testing::InSequence;
using testing::NiceMock;
using testing::Return;
using testing::StrictMock;

constexpr NativeUInt kSnapshot = 0x1234;
constexpr TShortCut kCtrlK = 0x404B;

// A version resource whose text fields are given; an empty map reads as a failed reading.
class FakeVersionInformation : public quarn::shortcut::repository::IFileVersionInformation {
public:
  FakeVersionInformation(std::string description, std::string product)
      : description_(std::move(description)), product_(std::move(product)) {}
  platform::tagVS_FIXEDFILEINFO GetFileVersion() override { return {}; }
  std::uint32_t GetCount() override { return 1; }
  std::string GetFieldName(int) override { return ""; }
  std::string GetFieldValue(int) override { return ""; }
  std::string GetFieldString(quarn::shortcut::repository::TVersionInformation AIndex) override {
    if (AIndex == quarn::shortcut::repository::TVersionInformation::FileDescription) return description_;
    if (AIndex == quarn::shortcut::repository::TVersionInformation::ProductName) return product_;
    return "";
  }
  bool HasErrored() override { return description_.empty() && product_.empty(); }

private:
  std::string description_, product_;
};

TKeyBindingRec Binding(TShortCut key, std::uint32_t code, std::uint32_t data = 0) {
  TKeyBindingRec rec;
  rec.KeyCode = key;
  rec.KeyProc = {code, data};
  return rec;
}

class ToolsApiTest : public testing::Test {
protected:
  ToolsApiTest() {
    environment->ide = std::make_shared<IdeHost>();
    environment->ide->Services->BaseRegistryKey = "Software\\Embarcadero\\BDS\\20.0";
    environment->ide->Keyboard->AddKeyboard("Default");
    ON_CALL(*system, GetCurrentProcessID()).WillByDefault(Return(4242));
    ON_CALL(*system, GetVersionInformation(testing::A<const std::string&>()))
        .WillByDefault([](const std::string& path) -> quarn::shortcut::repository::IFileVersionInformationPtr {
          if (path == "<unknown>") return std::make_shared<FakeVersionInformation>("", "");
          return std::make_shared<FakeVersionInformation>("Description of " + path, "");
        });
  }

  // Serves the modules through the tool-help calls, as a snapshot of the IDE process would.
  void ServeModules(std::vector<ModuleEntry> list) {
    modules = std::move(list);
    ON_CALL(*system, CreateToolhelp32Snapshot(platform::TH32CS_SNAPMODULE, 4242)).WillByDefault(Return(kSnapshot));
    ON_CALL(*system, Module32First(kSnapshot, _)).WillByDefault([this](NativeUInt, tagMODULEENTRY32W& entry) {
      EXPECT_EQ(entry.dwSize, 1064u);
      cursor = 0;
      return Fill(entry);
    });
    ON_CALL(*system, Module32Next(kSnapshot, _)).WillByDefault([this](NativeUInt, tagMODULEENTRY32W& entry) {
      ++cursor;
      return Fill(entry);
    });
  }

  bool Fill(tagMODULEENTRY32W& entry) const {
    if (cursor >= modules.size()) return false;
    entry.szModule = modules[cursor].name;
    entry.szExePath = modules[cursor].path;
    entry.modBaseAddr = modules[cursor].base;
    entry.modBaseSize = modules[cursor].size;
    return true;
  }

  TToolsApiRepository Repository() { return TToolsApiRepository(environment, registry, system); }

  // Sets what the registry holds as "ProductVersion" under the base key (nothing: the value is absent).
  void ProductVersion(std::optional<std::string> value) {
    ON_CALL(*registry, OpenKeyReadOnly("Software\\Embarcadero\\BDS\\20.0")).WillByDefault(Return(true));
    ON_CALL(*registry, ValueExists("ProductVersion")).WillByDefault(Return(value.has_value()));
    if (value) ON_CALL(*registry, ReadString("ProductVersion")).WillByDefault(Return(*value));
  }

  std::shared_ptr<platform::Environment> environment = std::make_shared<platform::Environment>();
  std::shared_ptr<NiceMock<MockRegistryRepository>> registry = std::make_shared<NiceMock<MockRegistryRepository>>();
  std::shared_ptr<NiceMock<MockSystemRepository>> system = std::make_shared<NiceMock<MockSystemRepository>>();
  std::vector<ModuleEntry> modules;
  std::size_t cursor = 0;
};

TEST_F(ToolsApiTest, PackageVersionAndIdeNameFollowProductVersion) {
  struct Case {
    std::optional<std::string> stored;
    int version;
    const char* name;
  };
  const Case cases[] = {
      {std::nullopt, 26, "XE12"}, {"25", 25, "XE11"},     {"12", 12, "2009"},
      {"$19", 25, "XE11"},        {"twenty", 26, "XE12"}, {"", 26, "XE12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or("(absent)"));
    registry = std::make_shared<NiceMock<MockRegistryRepository>>();
    ProductVersion(c.stored);
    EXPECT_CALL(*registry, CloseKey()).Times(2);  // once for each of the two reads below
    auto repository = Repository();
    EXPECT_EQ(repository.GetPackageVersion(), c.version);
    EXPECT_EQ(repository.GetIDEName(), c.name);
    testing::Mock::VerifyAndClearExpectations(registry.get());
  }
}

TEST_F(ToolsApiTest, PackageVersionDefaultsWithoutKeyOrServices) {
  EXPECT_CALL(*registry, OpenKeyReadOnly("Software\\Embarcadero\\BDS\\20.0")).WillOnce(Return(false));
  EXPECT_CALL(*registry, CloseKey()).Times(0);
  EXPECT_EQ(Repository().GetPackageVersion(), 26);

  environment->ide->Services.reset();
  EXPECT_CALL(*registry, OpenKeyReadOnly(_)).Times(0);
  EXPECT_EQ(Repository().GetPackageVersion(), 26);
}

TEST_F(ToolsApiTest, PackageVersionClosesTheKeyWhenReadingRaises) {
  ProductVersion("26");
  EXPECT_CALL(*registry, ReadString("ProductVersion")).WillOnce([](const std::string&) -> std::string {
    throw repo::ERegistryException("Invalid data type for 'ProductVersion'", "ProductVersion");
  });
  EXPECT_CALL(*registry, CloseKey()).Times(1);
  EXPECT_THROW(Repository().GetPackageVersion(), repo::ERegistryException);
}

TEST(ToolsApiNameTest, IdeNameTable) {
  const std::pair<int, const char*> cases[] = {
      {1, "1"},     {8, "8"},     {9, "2005"},   {10, "2006"},  {11, "2007"},
      {12, "2009"}, {13, "XE-1"}, {14, "2010"},  {15, "XE"},    {16, "XE2"},
      {26, "XE12"}, {0, "XE-14"}, {-3, "XE-17"}, {100, "XE86"}, {std::numeric_limits<int>::min(), "XE-2147483662"},
  };
  for (const auto& [version, name] : cases) {
    EXPECT_EQ(repo::IDENameOfPackageVersion(version), name) << version;
  }
}

TEST_F(ToolsApiTest, FixedAnswersAndServiceLookups) {
  auto repository = Repository();
  EXPECT_EQ(repository.GetBDSVersion(), 20);

  std::string key = "stale";
  EXPECT_TRUE(repository.GetBaseRegistryKey(key));
  EXPECT_EQ(key, "Software\\Embarcadero\\BDS\\20.0");
  EXPECT_EQ(repository.GetMainMenu(), environment->ide->NTA->MainMenu);
  repo::IOTAKeyboardServicesPtr keyboard;
  EXPECT_TRUE(repository.GetKeyboardServices(keyboard));
  EXPECT_EQ(keyboard, environment->ide->Keyboard);
}

TEST_F(ToolsApiTest, EveryServiceCanBeMissing) {
  for (bool wholeHost : {false, true}) {
    SCOPED_TRACE(wholeHost ? "no IDE host" : "each service switched off");
    if (wholeHost) {
      environment->ide.reset();
    } else {
      environment->ide->Services.reset();
      environment->ide->NTA.reset();
      environment->ide->Packages.reset();
      environment->ide->Keyboard.reset();
    }
    auto repository = Repository();
    std::string key = "stale";
    EXPECT_FALSE(repository.GetBaseRegistryKey(key));
    EXPECT_EQ(key, "");
    EXPECT_EQ(repository.GetMainMenu(), nullptr);
    EXPECT_FALSE(repository.IsPackageLoaded("coreide260.bpl"));
    repo::IOTAKeyboardServicesPtr keyboard = std::make_shared<platform::ide::KeyboardServices>();
    EXPECT_FALSE(repository.GetKeyboardServices(keyboard));
    EXPECT_EQ(keyboard, nullptr);
    EXPECT_TRUE(repository.GetKeyboardBindingsDetails(kCtrlK).empty());
    EXPECT_EQ(repository.GetPackageVersion(), 26);
  }
}

TEST_F(ToolsApiTest, IsPackageLoadedMatchesLoadedPackagesWithoutCase) {
  environment->ide->Packages->AddPackage({"dclsmp260.bpl", false});
  environment->ide->Packages->AddPackage({"CastaliaSuite26.bpl", true});
  auto repository = Repository();
  EXPECT_TRUE(repository.IsPackageLoaded("castaliasuite26.BPL"));
  EXPECT_FALSE(repository.IsPackageLoaded("dclsmp260.bpl"));  // installed, not loaded
  EXPECT_FALSE(repository.IsPackageLoaded("CastaliaSuite26"));
  // ASCII folding only: the dotless capital I does not match "i".
  environment->ide->Packages->AddPackage({"IDE.bpl", true});
  EXPECT_FALSE(
      repository.IsPackageLoaded("\xC4\xB1"
                                 "de.bpl"));
}

TEST_F(ToolsApiTest, BindingsWithoutKeyAskNothing) {
  auto strict = std::make_shared<StrictMock<MockSystemRepository>>();
  environment->ide->Keyboard->AddBinding("Default", Binding(0x4000, 0x1000));
  TToolsApiRepository repository(environment, registry, strict);
  for (TShortCut modifiersOnly : {0x0000, 0x2000, 0x4000, 0xE000})
    EXPECT_TRUE(repository.GetKeyboardBindingsDetails(modifiersOnly).empty()) << modifiersOnly;
  // Nothing bound: no snapshot either.
  EXPECT_TRUE(repository.GetKeyboardBindingsDetails(0x4041).empty());
}

TEST_F(ToolsApiTest, BindingsInStackOrderWithTheirModules) {
  ServeModules({{"bds.exe", "C:\\Studio\\bin\\bds.exe", 0x00400000, 0x00200000},
                {"coreide260.bpl", "C:\\Studio\\bin\\coreide260.bpl", 0x20000000, 0x00800000},
                {"top.bpl", "C:\\Studio\\bin\\top.bpl", 0xFFFF0000, 0x00010000}});
  auto& keyboard = *environment->ide->Keyboard;
  keyboard.AddBinding("Default", Binding(kCtrlK, 0x20000000, 0x0A000010));  // first byte of coreide
  keyboard.AddBinding("Default", Binding(0x4041, 0x00400010));
  keyboard.AddBinding("Default", Binding(kCtrlK, 0x005FFFFF));  // last byte of bds.exe
  keyboard.AddBinding("Default", Binding(kCtrlK, 0x00600000));  // one past bds.exe: in no module
  keyboard.AddBinding("Default", Binding(kCtrlK, 0xFFFFFFF0));  // above 2 GiB, in the top module
  EXPECT_CALL(*system, CloseHandle(kSnapshot)).Times(1);

  auto details = Repository().GetKeyboardBindingsDetails(kCtrlK);
  ASSERT_EQ(details.size(), 4u);
  EXPECT_EQ(details[0].Module, "coreide260.bpl");
  EXPECT_EQ(details[0].Path, "C:\\Studio\\bin\\coreide260.bpl");
  EXPECT_EQ(details[0].KeyBindingRec.KeyProc.Data, 0x0A000010u);
  EXPECT_EQ(details[0].KeyBindingRec.Next, 2);
  EXPECT_EQ(details[0].GetDisplayText(), "Description of C:\\Studio\\bin\\coreide260.bpl");
  EXPECT_EQ(details[1].Module, "bds.exe");
  EXPECT_EQ(details[2].Module, "<ide?>");
  EXPECT_EQ(details[2].Path, "<unknown>");
  EXPECT_TRUE(details[2].FileVersionInformation->HasErrored());
  EXPECT_EQ(details[2].GetDisplayText(), "<ide?>");
  EXPECT_EQ(details[3].Module, "top.bpl");
  EXPECT_EQ(details[3].KeyBindingRec.Next, -1);
}

TEST_F(ToolsApiTest, FailedSnapshotLeavesEveryBindingUnowned) {
  environment->ide->Keyboard->AddBinding("Default", Binding(kCtrlK, 0x20000010));
  EXPECT_CALL(*system, CreateToolhelp32Snapshot(8, 4242)).WillOnce(Return(platform::INVALID_HANDLE_VALUE));
  EXPECT_CALL(*system, Module32First(_, _)).Times(0);
  EXPECT_CALL(*system, CloseHandle(_)).Times(0);
  auto details = Repository().GetKeyboardBindingsDetails(kCtrlK);
  ASSERT_EQ(details.size(), 1u);
  EXPECT_EQ(details[0].Module, "<ide?>");
  EXPECT_EQ(details[0].GetDisplayText(), "<ide?>");
}

TEST_F(ToolsApiTest, SnapshotIsClosedWhenAStepRaises) {
  ServeModules({{"coreide260.bpl", "C:\\coreide260.bpl", 0x20000000, 0x1000}});
  environment->ide->Keyboard->AddBinding("Default", Binding(kCtrlK, 0x20000010));
  EXPECT_CALL(*system, GetVersionInformation(testing::A<const std::string&>()))
      .WillOnce([](const std::string&) -> quarn::shortcut::repository::IFileVersionInformationPtr {
        throw std::runtime_error("boom");
      });
  EXPECT_CALL(*system, CloseHandle(kSnapshot)).Times(1);
  EXPECT_THROW(Repository().GetKeyboardBindingsDetails(kCtrlK), std::runtime_error);
}

TEST_F(ToolsApiTest, LooksInTheActiveKeyboardOnly) {
  ServeModules({});
  auto& keyboard = *environment->ide->Keyboard;
  keyboard.AddKeyboard("Brief");
  keyboard.AddBinding("Brief", Binding(kCtrlK, 0x1));
  EXPECT_TRUE(Repository().GetKeyboardBindingsDetails(kCtrlK).empty());
  keyboard.SetActiveKeyboard("Brief");
  EXPECT_EQ(Repository().GetKeyboardBindingsDetails(kCtrlK).size(), 1u);
}

TEST(ModuleDetailTest, DisplayTextFallsBackFromDescriptionToProductToModule) {
  TModuleDetail detail;
  detail.Module = "coreide260.bpl";
  EXPECT_EQ(detail.GetDisplayText(), "coreide260.bpl");  // no version information at all
  detail.FileVersionInformation = std::make_shared<FakeVersionInformation>("", "");
  EXPECT_EQ(detail.GetDisplayText(), "coreide260.bpl");
  detail.FileVersionInformation = std::make_shared<FakeVersionInformation>("", "RAD Studio");
  EXPECT_EQ(detail.GetDisplayText(), "RAD Studio");
  detail.FileVersionInformation =
      std::make_shared<FakeVersionInformation>("Embarcadero IDE Core Package", "RAD Studio");
  EXPECT_EQ(detail.GetDisplayText(), "Embarcadero IDE Core Package");
}

}  // namespace
}  // namespace quarn::test
