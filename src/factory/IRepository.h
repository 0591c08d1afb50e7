#pragma once
// The one seam through which everything reaches the platform: each call makes a new, independent repository.
#include <cstdint>
#include <memory>

#include "platform/ScanCache.h"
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
  // Opens a scan on the calling thread: until the scope ends, the repositories read and parse each file (a
  // module's version resource, an XML or INI file) once. A factory over nothing that reads files opens none.
  [[nodiscard]] virtual platform::ScanScope OpenScan() { return {}; }
};

using IRepositoryFactoryPtr = std::shared_ptr<IRepositoryFactory>;

}  // namespace quarn::shortcut::factory
