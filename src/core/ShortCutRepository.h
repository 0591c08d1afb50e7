#pragma once
// The element registry: every element kind, in registration order, and the collection of populated elements.
#include <memory>
#include <string>
#include <vector>

#include "core/ElementError.h"
#include "core/ElementState.h"
#include "core/ShortCutList.h"
#include "factory/IRepository.h"

namespace quarn::shortcut::core {

class IShortCutRepository {
public:
  virtual ~IShortCutRepository() = default;
  virtual void Add(const TShortCutListClass& AShortCutListClass) = 0;
  // New elements, one per usable class that yielded items, in registration order.
  virtual std::vector<IShortCutListPtr> GetShortCutElements() = 0;
  // The same, and how every kind fared, in registration order, from the same test of each kind. A stand-in
  // registry that makes no elements of registered kinds tells of none.
  virtual std::vector<IShortCutListPtr> GetShortCutElementsWithStates(std::vector<ElementState>& states) {
    states.clear();
    return GetShortCutElements();
  }
  // The registered kinds, in registration order.
  virtual std::vector<TShortCutListClass> Classes() const = 0;
};

using IShortCutRepositoryPtr = std::shared_ptr<IShortCutRepository>;

class TShortCutRepository final : public IShortCutRepository {
public:
  explicit TShortCutRepository(factory::IRepositoryFactoryPtr ARepositoryFactory)
      : FRepositoryFactory(std::move(ARepositoryFactory)) {}

  void Add(const TShortCutListClass& AShortCutListClass) override {
    FShortCutListClassList.push_back(AShortCutListClass);
  }
  std::vector<IShortCutListPtr> GetShortCutElements() override;
  std::vector<IShortCutListPtr> GetShortCutElementsWithStates(std::vector<ElementState>& states) override;
  std::vector<TShortCutListClass> Classes() const override { return FShortCutListClassList; }

private:
  std::vector<IShortCutListPtr> Collect(std::vector<ElementState>* states);

  std::vector<TShortCutListClass> FShortCutListClassList;
  factory::IRepositoryFactoryPtr FRepositoryFactory;
};

// The process-wide registry, created on first use with a new repository factory.
IShortCutRepositoryPtr GetShortCutRepository();
// Releases the process-wide registry (package unload); the next GetShortCutRepository makes a new one.
void ReleaseShortCutRepository();

}  // namespace quarn::shortcut::core
