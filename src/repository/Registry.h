#pragma once
// The registry repository: HKEY_CURRENT_USER through the environment's registry store, one open key at a time.
#include <cstdint>
#include <memory>

#include "platform/Environment.h"
#include "platform/registry/Registry.h"
#include "repository/IRegistry.h"

namespace quarn::shortcut::repository {

class TRegistryRepository final : public IRegistryRepository {
public:
  explicit TRegistryRepository(std::shared_ptr<platform::Environment> environment, std::uint32_t access = KEY_READ);
  ~TRegistryRepository() override;  // closes the open key, which saves what was written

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
  std::unique_ptr<platform::registry::Registry> FRegistry;
};

}  // namespace quarn::shortcut::repository
