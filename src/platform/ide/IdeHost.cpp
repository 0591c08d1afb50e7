#include "platform/ide/IdeHost.h"

#include <algorithm>
#include <stdexcept>

#include "platform/text/Text.h"

namespace quarn::platform::ide {
namespace {
template <typename T>
bool EraseOne(std::vector<T>& items, const T& item) {
  auto it = std::find(items.begin(), items.end(), item);
  if (it == items.end()) return false;
  items.erase(it);
  return true;
}
}  // namespace

void TActionList::Add(TActionPtr AAction) { actions_.push_back(std::move(AAction)); }
bool TActionList::Remove(const TActionPtr& AAction) { return EraseOne(actions_, AAction); }

const TPackageInfo& PackageServices::GetPackage(int AIndex) const {
  if (AIndex < 0 || static_cast<std::size_t>(AIndex) >= packages_.size())
    throw std::out_of_range("package index " + std::to_string(AIndex) + " out of range");
  return packages_[static_cast<std::size_t>(AIndex)];
}

void PackageServices::AddPackage(TPackageInfo APackage) { packages_.push_back(std::move(APackage)); }

bool PackageServices::RemovePackage(const std::string& AName) {
  return std::erase_if(packages_, [&](const TPackageInfo& p) { return text::SameTextAscii(p.Name, AName); }) > 0;
}

void SplashScreenServices::AddPluginBitmap(const std::string& ACaption, const std::string& ABitmap,
                                           bool AIsUnRegistered, const std::string& ALicenseStatus,
                                           const std::string& ASKUName) {
  entries_.push_back({ACaption, ABitmap, AIsUnRegistered, ALicenseStatus, ASKUName});
}

int AboutBoxServices::AddPluginInfo(const std::string& ATitle, const std::string& ADescription,
                                    const std::string& ABitmap, bool AIsUnRegistered, const std::string& ALicenseStatus,
                                    const std::string& ASKUName, const std::string& AProductName) {
  const int index = nextIndex_++;
  entries_.push_back({index, ATitle, ADescription, ABitmap, AIsUnRegistered, ALicenseStatus, ASKUName, AProductName});
  return index;
}

bool AboutBoxServices::RemovePluginInfo(int AIndex) {
  return std::erase_if(entries_, [&](const TAboutEntry& e) { return e.Index == AIndex; }) > 0;
}

void EnvironmentOptionsServices::RegisterAddInOptions(INTAAddInOptionsPtr AOptions) {
  pages_.push_back(std::move(AOptions));
}

bool EnvironmentOptionsServices::UnregisterAddInOptions(const INTAAddInOptionsPtr& AOptions) {
  return EraseOne(pages_, AOptions);
}

}  // namespace quarn::platform::ide
