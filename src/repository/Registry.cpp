#include "repository/Registry.h"

#include "platform/registry/RegistryStore.h"

namespace quarn::shortcut::repository {

TRegistryRepository::TRegistryRepository(std::shared_ptr<platform::Environment> environment, std::uint32_t access)
    : FRegistry(std::make_unique<platform::registry::Registry>(environment ? environment->registry : nullptr, access)) {
}

TRegistryRepository::~TRegistryRepository() = default;

void TRegistryRepository::CloseKey() { FRegistry->CloseKey(); }

bool TRegistryRepository::OpenKeyReadOnly(const std::string& AKey) { return FRegistry->OpenKeyReadOnly(AKey); }

bool TRegistryRepository::OpenKey(const std::string& AKey, bool ACanCreate) {
  return FRegistry->OpenKey(AKey, ACanCreate);
}

void TRegistryRepository::SetAccess(std::uint32_t AAccess) { FRegistry->SetAccess(AAccess); }

bool TRegistryRepository::ValueExists(const std::string& ASection) { return FRegistry->ValueExists(ASection); }

int TRegistryRepository::GetDataSize(const std::string& ASection) { return FRegistry->GetDataSize(ASection); }

std::string TRegistryRepository::ReadString(const std::string& AName) { return FRegistry->ReadString(AName); }

bool TRegistryRepository::ReadBool(const std::string& ASection) { return FRegistry->ReadBool(ASection); }

std::int32_t TRegistryRepository::ReadInteger(const std::string& ASection) { return FRegistry->ReadInteger(ASection); }

std::int32_t TRegistryRepository::ReadInteger(const std::string& ASection, std::int32_t ADefault) {
  // Only an integer value counts; a missing value, no open key or a value of another type give the default.
  const std::optional<platform::registry::DataInfo> info = FRegistry->GetDataInfo(ASection);
  if (!info || info->type != platform::REG_DWORD) return ADefault;
  return FRegistry->ReadInteger(ASection);
}

int TRegistryRepository::ReadBinaryData(const std::string& AKeyName, void* ABuffer, int ABufferSize) {
  return FRegistry->ReadBinaryData(AKeyName, ABuffer, ABufferSize);
}

void TRegistryRepository::WriteInteger(const std::string& ASection, std::int32_t AValue) {
  FRegistry->WriteInteger(ASection, AValue);
}

}  // namespace quarn::shortcut::repository
