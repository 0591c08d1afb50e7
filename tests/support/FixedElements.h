#pragma once
// Stand for populated elements and the element registry's collection; stop at population and registration.
#include <memory>
#include <string>
#include <vector>

#include "core/ShortCutList.h"
#include "core/ShortCutRepository.h"

namespace quarn::test {

class FixedElement : public shortcut::core::TShortCutList {
public:
  FixedElement(std::string name, std::string description, std::vector<shortcut::core::IShortCutItemPtr> items)
      : TShortCutList(nullptr), name_(std::move(name)), description_(std::move(description)) {
    for (auto& item : items) Add(item);
  }
  std::string GetName() const override { return name_; }
  std::string GetDescription() const override { return description_; }
  bool IsUseable() override { return true; }

protected:
  void PopulateShortCuts() override {}

private:
  std::string name_, description_;
};

class FixedRegistry : public shortcut::core::IShortCutRepository {
public:
  std::vector<shortcut::core::IShortCutListPtr> elements;
  int collections = 0;  // GetShortCutElements calls
  void Add(const shortcut::core::TShortCutListClass&) override {}
  std::vector<shortcut::core::IShortCutListPtr> GetShortCutElements() override {
    ++collections;
    return elements;
  }
  std::vector<shortcut::core::TShortCutListClass> Classes() const override { return {}; }
};

}  // namespace quarn::test
