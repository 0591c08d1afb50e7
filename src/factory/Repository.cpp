#include "factory/Repository.h"

#include "repository/IniFile.h"
#include "repository/Registry.h"
#include "repository/System.h"
#include "repository/ToolsApi.h"
#include "repository/XmlFile.h"

namespace quarn::shortcut::factory {

IRepositoryFactoryPtr TRepositoryFactory::New() { return std::make_shared<TRepositoryFactory>(nullptr); }

IRepositoryFactoryPtr TRepositoryFactory::New(std::shared_ptr<platform::Environment> environment) {
  return std::make_shared<TRepositoryFactory>(std::move(environment));
}

std::shared_ptr<platform::Environment> TRepositoryFactory::Environment() const {
  return environment_ ? environment_ : platform::Environment::Current();
}

repository::IIniFileRepositoryPtr TRepositoryFactory::IniFileRepository() {
  return std::make_shared<repository::TIniFileRepository>(Environment());
}

repository::IRegistryRepositoryPtr TRepositoryFactory::RegistryRepository() {
  return RegistryRepository(platform::KEY_READ);
}

repository::IRegistryRepositoryPtr TRepositoryFactory::RegistryRepository(std::uint32_t AAccess) {
  return std::make_shared<repository::TRegistryRepository>(Environment(), AAccess);
}

repository::ISystemRepositoryPtr TRepositoryFactory::SystemRepository() {
  return std::make_shared<repository::TSystemRepository>(Environment());
}

repository::IToolsApiRepositoryPtr TRepositoryFactory::ToolsApiRepository() {
  // The IDE repository gets a fresh system repository and a fresh default-access registry repository.
  auto system = SystemRepository();
  auto registry = RegistryRepository();
  return std::make_shared<repository::TToolsApiRepository>(Environment(), std::move(registry), std::move(system));
}

repository::IXmlFileRepositoryPtr TRepositoryFactory::XmlFileRepository() {
  return std::make_shared<repository::TXmlFileRepository>(Environment());
}

platform::ScanScope TRepositoryFactory::OpenScan() {
  const auto environment = Environment();
  if (!environment || !environment->scans) return {};
  return environment->scans->Open();
}

}  // namespace quarn::shortcut::factory
