#pragma once
// The road to the host IDE's services.
#include <memory>
#include <string>
#include <vector>

#include "repository/IFileVersionInformation.h"
#include "platform/WinTypes.h"
#include "platform/ide/KeyboardServices.h"
#include "platform/ide/Menu.h"

namespace quarn::shortcut::repository {

using platform::ide::IOTAKeyboardServicesPtr;
using platform::ide::TKeyBindingRec;
using platform::ide::TMainMenuPtr;

// One IDE key binding with the module whose code handles it.
struct TModuleDetail {
  std::string Module = "<ide?>";
  std::string Path = "<unknown>";
  IFileVersionInformationPtr FileVersionInformation;
  TKeyBindingRec KeyBindingRec;

  // The owner's name: the module's file description, else its product name, else the module name.
  std::string GetDisplayText() const;
};

class IToolsApiRepository {
public:
  virtual ~IToolsApiRepository() = default;
  virtual int GetBDSVersion() = 0;
  virtual int GetPackageVersion() = 0;
  virtual std::string GetIDEName() = 0;
  virtual TMainMenuPtr GetMainMenu() = 0;
  virtual bool GetBaseRegistryKey(std::string& ABaseRegistryKey) = 0;
  virtual bool IsPackageLoaded(const std::string& APackageName) = 0;
  virtual bool GetKeyboardServices(IOTAKeyboardServicesPtr& AOTAKeyboardServices) = 0;
  virtual std::vector<TModuleDetail> GetKeyboardBindingsDetails(platform::TShortCut AShortCut) = 0;
};

using IToolsApiRepositoryPtr = std::shared_ptr<IToolsApiRepository>;

}  // namespace quarn::shortcut::repository
