#pragma once
// The base of every element. Elements are made by make_shared; an element hands itself to the item builder
// as shared_from_this(), so that a builder can never hold an element that has gone.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/IShortCutList.h"
#include "factory/IRepository.h"

namespace quarn::shortcut::core {

class TShortCutList : public IShortCutList, public std::enable_shared_from_this<TShortCutList> {
public:
  explicit TShortCutList(factory::IRepositoryFactoryPtr ARepositoryFactory);
  ~TShortCutList() override = default;

  std::string GetName() const override = 0;
  std::string GetDescription() const override { return {}; }
  bool IsUseable() override { return false; }

  int Count() const override { return static_cast<int>(FShortCutItemList.size()); }
  // Raises std::out_of_range outside 0 .. Count - 1.
  IShortCutItemPtr GetShortCut(int AIndex) const override;
  // Keeps the item when it has a primary or a secondary shortcut.
  void Add(const IShortCutItemPtr& AShortCutItem) override;
  void RetrieveShortCuts() override;

  repository::IIniFileRepositoryPtr IniFileRepository() override;
  repository::IXmlFileRepositoryPtr XmlFileRepository() override;
  repository::IRegistryRepositoryPtr RegistryRepository() override;
  repository::ISystemRepositoryPtr SystemRepository() override;

  std::string Name() const { return GetName(); }
  // Why the last IsUseable answered false, in a few words for the user ("" when it did not say).
  const std::string& UnusableReason() const { return FUnusableReason; }
  IShortCutItemPtr ShortCut(int AIndex) const { return GetShortCut(AIndex); }

protected:
  virtual void PopulateShortCuts() = 0;
  // The constructor's factory; only for IsUseable and population.
  const factory::IRepositoryFactoryPtr& RepositoryFactory() const { return FRepositoryFactory; }
  // Records why the element is not usable; returns false so that IsUseable can end with it.
  bool NotUseable(std::string reason) {
    FUnusableReason = std::move(reason);
    return false;
  }

private:
  const factory::IRepositoryFactoryPtr& Factory() const;

  const bool FCacheRepositories = true;
  std::vector<IShortCutItemPtr> FShortCutItemList;
  factory::IRepositoryFactoryPtr FRepositoryFactory;
  repository::IIniFileRepositoryPtr FIniFileRepository;
  repository::IRegistryRepositoryPtr FRegistryRepository;
  repository::IXmlFileRepositoryPtr FXmlFileRepository;
  repository::ISystemRepositoryPtr FSystemRepository;
  std::string FUnusableReason;
};

// A registered element kind: its class name and a way to make a new element of it from a factory.
struct TShortCutListClass {
  std::string ClassName;
  std::function<std::shared_ptr<TShortCutList>(const factory::IRepositoryFactoryPtr&)> Create;
};

// The kind of an element class, under the name the class gives in its `kClassName` (every element class
// declares its own, so that a derived element never registers under its base's name).
template <typename TElement>
TShortCutListClass ShortCutListClassOf() {
  return {std::string(TElement::kClassName),
          [](const factory::IRepositoryFactoryPtr& f) { return std::make_shared<TElement>(f); }};
}

}  // namespace quarn::shortcut::core
