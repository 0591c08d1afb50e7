#pragma once
// The one seam through which everything reaches the platform: each call makes a new, independent repository.
#include <cstdint>
#include <memory>

#include "repository/IIniFile.h"
#include "repository/IRegistry.h"
#include "repository/ISystem.h"
#include "repository/IToolsApi.h"
#include "repository/IXmlFile.h"

namespace quarn::shortcut::factory {

class IRepositoryFactory {
public:
  virtual ~IRepositoryFactory() = default;
  virtual repository::IIniFileRepositoryPtr IniFileRepository() = 0;
  virtual repository::IRegistryRepositoryPtr RegistryRepository() = 0;  // with KEY_READ
  virtual repository::IRegistryRepositoryPtr RegistryRepository(std::uint32_t AAccess) = 0;
  virtual repository::ISystemRepositoryPtr SystemRepository() = 0;
  virtual repository::IToolsApiRepositoryPtr ToolsApiRepository() = 0;
  virtual repository::IXmlFileRepositoryPtr XmlFileRepository() = 0;
};

using IRepositoryFactoryPtr = std::shared_ptr<IRepositoryFactory>;

}  // namespace quarn::shortcut::factory
