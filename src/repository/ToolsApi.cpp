#include "repository/ToolsApi.h"

#include "platform/ScopeExit.h"
#include "platform/ide/IdeHost.h"
#include "platform/text/Text.h"

namespace quarn::shortcut::repository {
namespace {

constexpr int kDefaultPackageVersion = 26;  // RAD Studio 10.3
constexpr std::uint32_t kModuleEntry32Size = 1064;

// Finds the loaded module whose address range holds the binding's handler code.
void FindModuleDetails(const TKeyBindingRec& ABinding, ISystemRepository& ASystemRepository, NativeUInt ASnapshot,
                       TModuleDetail& ADetail) {
  if (ASnapshot == platform::INVALID_HANDLE_VALUE) return;
  const std::uint32_t code = ABinding.KeyProc.Code;
  tagMODULEENTRY32W entry;
  entry.dwSize = kModuleEntry32Size;
  for (bool more = ASystemRepository.Module32First(ASnapshot, entry); more;
       more = ASystemRepository.Module32Next(ASnapshot, entry)) {
    // Unsigned, and written so that a range ending at the top of the address space cannot wrap.
    if (code >= entry.modBaseAddr && code - entry.modBaseAddr < entry.modBaseSize) {
      ADetail.Module = entry.szModule;
      ADetail.Path = entry.szExePath;
      return;
    }
  }
}

}  // namespace

std::string TModuleDetail::GetDisplayText() const {
  if (FileVersionInformation) {
    std::string text = FileVersionInformation->GetFieldString(TVersionInformation::FileDescription);
    if (text.empty()) text = FileVersionInformation->GetFieldString(TVersionInformation::ProductName);
    if (!text.empty()) return text;
  }
  return Module;
}

std::string IDENameOfPackageVersion(int V) {
  if (V >= 1 && V <= 8) return std::to_string(V);
  if (V >= 9 && V <= 11) return std::to_string(V + 1996);
  if (V == 12) return "2009";
  if (V == 14) return "2010";
  if (V == 15) return "XE";
  // Computed in 64 bits: the lowest integer must not overflow.
  return "XE" + std::to_string(static_cast<long long>(V) - 14);
}

TToolsApiRepository::TToolsApiRepository(std::shared_ptr<platform::Environment> environment,
                                         IRegistryRepositoryPtr ARegistryRepository,
                                         ISystemRepositoryPtr ASystemRepository)
    : environment_(std::move(environment)),
      FRegistryRepository(std::move(ARegistryRepository)),
      FSystemRepository(std::move(ASystemRepository)) {}

platform::ide::IdeHost* TToolsApiRepository::Host() const { return environment_ ? environment_->ide.get() : nullptr; }

int TToolsApiRepository::GetBDSVersion() { return 20; }

int TToolsApiRepository::GetPackageVersion() {
  std::string baseKey;
  if (!GetBaseRegistryKey(baseKey)) return kDefaultPackageVersion;
  if (!FRegistryRepository->OpenKeyReadOnly(baseKey)) return kDefaultPackageVersion;
  platform::ScopeExit close([this] { FRegistryRepository->CloseKey(); });
  if (FRegistryRepository->ValueExists("ProductVersion")) {
    if (auto version = platform::text::TryStrToInt(FRegistryRepository->ReadString("ProductVersion"))) return *version;
  }
  return kDefaultPackageVersion;
}

std::string TToolsApiRepository::GetIDEName() { return IDENameOfPackageVersion(GetPackageVersion()); }

TMainMenuPtr TToolsApiRepository::GetMainMenu() {
  auto* host = Host();
  if (!host || !host->NTA) return nullptr;
  return host->NTA->MainMenu;
}

bool TToolsApiRepository::GetBaseRegistryKey(std::string& ABaseRegistryKey) {
  auto* host = Host();
  if (!host || !host->Services) {
    ABaseRegistryKey.clear();
    return false;
  }
  ABaseRegistryKey = host->Services->BaseRegistryKey;
  return true;
}

bool TToolsApiRepository::IsPackageLoaded(const std::string& APackageName) {
  auto* host = Host();
  if (!host || !host->Packages) return false;
  const auto& packages = *host->Packages;
  for (int i = 0; i < packages.GetPackageCount(); ++i) {
    const auto& package = packages.GetPackage(i);
    if (package.Loaded && platform::text::SameTextAscii(package.Name, APackageName)) return true;
  }
  return false;
}

bool TToolsApiRepository::GetKeyboardServices(IOTAKeyboardServicesPtr& AOTAKeyboardServices) {
  auto* host = Host();
  AOTAKeyboardServices = host ? host->Keyboard : nullptr;
  return AOTAKeyboardServices != nullptr;
}

std::vector<TModuleDetail> TToolsApiRepository::GetKeyboardBindingsDetails(platform::TShortCut AShortCut) {
  std::vector<TModuleDetail> details;
  if ((AShortCut & 0xFF) == 0) return details;
  IOTAKeyboardServicesPtr keyboard;
  if (!GetKeyboardServices(keyboard)) return details;
  TKeyBindingRec binding;
  if (!keyboard->LookupKeyBinding({AShortCut}, binding, "")) return details;

  const NativeUInt snapshot = FSystemRepository->CreateToolhelp32Snapshot(platform::TH32CS_SNAPMODULE,
                                                                          FSystemRepository->GetCurrentProcessID());
  platform::ScopeExit close([&] {
    if (snapshot != platform::INVALID_HANDLE_VALUE) FSystemRepository->CloseHandle(snapshot);
  });
  do {
    TModuleDetail detail;
    detail.KeyBindingRec = binding;
    FindModuleDetails(binding, *FSystemRepository, snapshot, detail);
    detail.FileVersionInformation = FSystemRepository->GetVersionInformation(detail.Path);
    details.push_back(std::move(detail));
  } while (keyboard->GetNextBindingRec(binding));
  return details;
}

}  // namespace quarn::shortcut::repository
