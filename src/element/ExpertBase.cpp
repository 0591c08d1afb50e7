#include "element/ExpertBase.h"

#include "platform/ScopeExit.h"
#include "platform/text/Text.h"

namespace quarn::shortcut::element {

bool TPackageExpertBaseElement::IsPackageLoaded(const std::string& APackageName) {
  return RepositoryFactory()->ToolsApiRepository()->IsPackageLoaded(APackageName);
}

bool TDLLExpertBaseElement::IsVersionAllowed(const platform::tagVS_FIXEDFILEINFO&) { return true; }

bool TDLLExpertBaseElement::CheckForExpertDLL(const std::string& AExpertName) {
  std::string baseKey;
  if (!RepositoryFactory()->ToolsApiRepository()->GetBaseRegistryKey(baseKey)) {
    return NotUseable("the IDE gives no base registry key");
  }
  const auto registry = RepositoryFactory()->RegistryRepository();
  const std::string expertsKey = baseKey + "\\Experts\\";
  if (!registry->OpenKeyReadOnly(expertsKey)) return NotUseable("the IDE's key " + expertsKey + " is missing");
  platform::ScopeExit close([&] { registry->CloseKey(); });

  const std::string path = registry->ReadString(AExpertName);
  if (path.empty()) return NotUseable("no \"" + AExpertName + "\" entry under " + expertsKey);
  if (!SystemRepository()->FileExists(path, true)) return NotUseable("DLL not found at " + path);
  platform::tagVS_FIXEDFILEINFO info;
  if (!SystemRepository()->GetVersionInformation(path, info)) return NotUseable("no version resource in " + path);
  if (!IsVersionAllowed(info))
    return NotUseable("version " + FileVersionText(info) + " of " + path + " is not accepted");
  return true;
}

std::string FileVersionText(const platform::tagVS_FIXEDFILEINFO& info) {
  return platform::text::Format("%u.%u.%u.%u", info.dwFileVersionMS >> 16, info.dwFileVersionMS & 0xFFFF,
                                info.dwFileVersionLS >> 16, info.dwFileVersionLS & 0xFFFF);
}

}  // namespace quarn::shortcut::element
