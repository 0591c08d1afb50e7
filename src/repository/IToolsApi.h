#pragma once
// The road to the host IDE's services.
#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "platform/ide/KeyboardServices.h"
#include "platform/ide/Menu.h"
#include "repository/IFileVersionInformation.h"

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
  // 20, the BDS version of RAD Studio 10.3; cannot fail.
  virtual int GetBDSVersion() = 0;
  // The ProductVersion stored under the base registry key; 26 (10.3) without a host, key or number there.
  virtual int GetPackageVersion() = 0;
  // The short IDE name of GetPackageVersion ("XE12" for 26); cannot fail.
  virtual std::string GetIDEName() = 0;
  // The IDE's main menu; null without an IDE host or menu.
  virtual TMainMenuPtr GetMainMenu() = 0;
  // True with the IDE's key below HKEY_CURRENT_USER; false with it empty without IDE services.
  virtual bool GetBaseRegistryKey(std::string& ABaseRegistryKey) = 0;
  // True when a loaded package has that name (without regard to case); false otherwise or without an IDE host.
  virtual bool IsPackageLoaded(const std::string& APackageName) = 0;
  // True with the keyboard services; false with it null when the IDE has none.
  virtual bool GetKeyboardServices(IOTAKeyboardServicesPtr& AOTAKeyboardServices) = 0;
  // One detail per IDE binding of the shortcut, each with its handler's module ("<ide?>" when no loaded module
  // holds the code); empty for a shortcut without a key, without bindings or without keyboard services.
  virtual std::vector<TModuleDetail> GetKeyboardBindingsDetails(platform::TShortCut AShortCut) = 0;
};

using IToolsApiRepositoryPtr = std::shared_ptr<IToolsApiRepository>;

}  // namespace quarn::shortcut::repository
