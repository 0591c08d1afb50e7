#pragma once
#include <memory>

#include "factory/IRepository.h"
#include "platform/Environment.h"

namespace quarn::shortcut::factory {

// Makes every repository afresh, over the environment it was created for.
class TRepositoryFactory final : public IRepositoryFactory {
public:
  explicit TRepositoryFactory(std::shared_ptr<platform::Environment> environment)
      : environment_(std::move(environment)) {}

  // A new factory over the process's current environment, looked up afresh for every repository it makes (the
  // element registry makes its factory at package load, before the front end has set the environment up).
  static IRepositoryFactoryPtr New();
  // A new factory over a given environment (tests, tools).
  static IRepositoryFactoryPtr New(std::shared_ptr<platform::Environment> environment);

  repository::IIniFileRepositoryPtr IniFileRepository() override;
  repository::IRegistryRepositoryPtr RegistryRepository() override;
  repository::IRegistryRepositoryPtr RegistryRepository(std::uint32_t AAccess) override;
  repository::ISystemRepositoryPtr SystemRepository() override;
  repository::IToolsApiRepositoryPtr ToolsApiRepository() override;
  repository::IXmlFileRepositoryPtr XmlFileRepository() override;
  platform::ScanScope OpenScan() override;

private:
  std::shared_ptr<platform::Environment> Environment() const;

  std::shared_ptr<platform::Environment> environment_;  // empty: the current one
};

}  // namespace quarn::shortcut::factory
