/*
 * Builds a fixed set of shortcut lists in memory, so that benchmarks can go through the repository
 * interface without a real environment. The registry's constructor passes one seeded random engine
 * through its elements in turn, and each element fills itself while it is constructed. Nothing
 * here adds items after that, and callers share one registry held by a function-local static.
 */
#pragma once
// 100,000 generated shortcut items in 20 elements, the same in every run, for the Known Shortcuts benchmarks.
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/ShortCutRepository.h"

namespace quarn::bench {

inline constexpr int kGeneratedItems = 100000;
inline constexpr int kGeneratedElements = 20;

class GeneratedElement : public shortcut::core::TShortCutList {
public:
  GeneratedElement(int index, int count, std::mt19937& random)
      : TShortCutList(nullptr), name_("Element " + std::to_string(index)) {
    static const char* words[] = {"Find",     "Replace", "Toggle", "Bookmark", "Line",     "Block",
                                  "Indent",   "Comment", "Select", "Word",     "Navigate", "Symbol",
                                  "Refactor", "Rename",  "Unit",   "Class"};
    for (int i = 0; i < count; ++i) {
      std::string details = std::string(words[random() % 16]) + " " + words[random() % 16] + " " + words[random() % 16];
      // Key codes run from 0x30 to 0x7F, with modifiers in bits 13 to 15: remainders 17 and 2 give
      // 0x41 | 0x4000 = 0x4041. With 640 primaries and 27 secondaries there are at most 17,280
      // pairs, so 100,000 items must repeat some.
      const auto primary = static_cast<platform::TShortCut>((0x30 + random() % 0x50) | (random() % 8) << 13);
      const auto secondary = static_cast<platform::TShortCut>(random() % 4 == 0 ? 0x41 + random() % 26 : 0);
      Add(shortcut::core::NewShortCut(details, primary, secondary,
                                      random() % 3 == 0 ? "Configuration: Options -> Editor" : ""));
    }
  }
  std::string GetName() const override { return name_; }
  bool IsUseable() override { return true; }

protected:
  void PopulateShortCuts() override {}

private:
  std::string name_;
};

class GeneratedRegistry : public shortcut::core::IShortCutRepository {
public:
  GeneratedRegistry() {
    // Each element continues the same sequence, so one extra draw anywhere changes the items
    // generated after it.
    std::mt19937 random(42);
    for (int e = 0; e < kGeneratedElements; ++e)
      elements_.push_back(std::make_shared<GeneratedElement>(e, kGeneratedItems / kGeneratedElements, random));
  }
  void Add(const shortcut::core::TShortCutListClass&) override {}
  std::vector<shortcut::core::IShortCutListPtr> GetShortCutElements() override { return elements_; }
  std::vector<shortcut::core::TShortCutListClass> Classes() const override { return {}; }
  const std::vector<shortcut::core::IShortCutListPtr>& Elements() const { return elements_; }

private:
  std::vector<shortcut::core::IShortCutListPtr> elements_;
};

// One registry for the whole run.
inline std::shared_ptr<GeneratedRegistry> SharedGeneratedRegistry() {
  static auto registry = std::make_shared<GeneratedRegistry>();
  return registry;
}

}  // namespace quarn::bench
