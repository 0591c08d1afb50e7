#include "core/ShortCutList.h"

#include <stdexcept>
#include <string>

#include "platform/ScopeExit.h"

namespace quarn::shortcut::core {

TShortCutList::TShortCutList(factory::IRepositoryFactoryPtr ARepositoryFactory)
    : FRepositoryFactory(std::move(ARepositoryFactory)) {}

IShortCutItemPtr TShortCutList::GetShortCut(int AIndex) const {
  if (AIndex < 0 || AIndex >= Count()) {
    throw std::out_of_range("List index out of bounds (" + std::to_string(AIndex) + ")");
  }
  return FShortCutItemList[static_cast<std::size_t>(AIndex)];
}

void TShortCutList::Add(const IShortCutItemPtr& AShortCutItem) {
  if (AShortCutItem && (AShortCutItem->Primary() != 0 || AShortCutItem->Secondary() != 0)) {
    FShortCutItemList.push_back(AShortCutItem);
  }
}

void TShortCutList::RetrieveShortCuts() {
  // The factory and the INI and registry repositories are released whether population returns or raises;
  // the XML and system repositories stay until the element goes.
  platform::ScopeExit release([this] {
    FRepositoryFactory.reset();
    FIniFileRepository.reset();
    FRegistryRepository.reset();
  });
  PopulateShortCuts();
}

const factory::IRepositoryFactoryPtr& TShortCutList::Factory() const {
  // The factory is released once the element is populated; asking for a repository after that is a
  // program error, reported rather than dereferenced.
  if (!FRepositoryFactory) throw std::logic_error(GetName() + ": repository asked for after population");
  return FRepositoryFactory;
}

repository::IIniFileRepositoryPtr TShortCutList::IniFileRepository() {
  if (!FIniFileRepository || !FCacheRepositories) FIniFileRepository = Factory()->IniFileRepository();
  return FIniFileRepository;
}

repository::IXmlFileRepositoryPtr TShortCutList::XmlFileRepository() {
  if (!FXmlFileRepository || !FCacheRepositories) FXmlFileRepository = Factory()->XmlFileRepository();
  return FXmlFileRepository;
}

repository::IRegistryRepositoryPtr TShortCutList::RegistryRepository() {
  if (!FRegistryRepository || !FCacheRepositories) FRegistryRepository = Factory()->RegistryRepository();
  return FRegistryRepository;
}

repository::ISystemRepositoryPtr TShortCutList::SystemRepository() {
  if (!FSystemRepository || !FCacheRepositories) FSystemRepository = Factory()->SystemRepository();
  return FSystemRepository;
}

}  // namespace quarn::shortcut::core
