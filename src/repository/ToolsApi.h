#pragma once
// The IDE services over the environment's IDE host.
#include <memory>

#include "platform/Environment.h"
#include "repository/IRegistry.h"
#include "repository/ISystem.h"
#include "repository/IToolsApi.h"

namespace quarn::shortcut::repository {

class TToolsApiRepository final : public IToolsApiRepository {
public:
  // An environment without an IDE host (environment->ide empty) offers no IDE service at all.
  TToolsApiRepository(std::shared_ptr<platform::Environment> environment, IRegistryRepositoryPtr ARegistryRepository,
                      ISystemRepositoryPtr ASystemRepository);

  int GetBDSVersion() override;
  int GetPackageVersion() override;
  std::string GetIDEName() override;
  TMainMenuPtr GetMainMenu() override;
  bool GetBaseRegistryKey(std::string& ABaseRegistryKey) override;
  bool IsPackageLoaded(const std::string& APackageName) override;
  bool GetKeyboardServices(IOTAKeyboardServicesPtr& AOTAKeyboardServices) override;
  std::vector<TModuleDetail> GetKeyboardBindingsDetails(platform::TShortCut AShortCut) override;

private:
  platform::ide::IdeHost* Host() const;

  std::shared_ptr<platform::Environment> environment_;
  IRegistryRepositoryPtr FRegistryRepository;
  ISystemRepositoryPtr FSystemRepository;
};

// The short IDE name of a package version, as add-on experts use it in their file names: 26 gives "XE12".
std::string IDENameOfPackageVersion(int APackageVersion);

}  // namespace quarn::shortcut::repository
