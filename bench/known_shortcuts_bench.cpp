// The Known Shortcuts model on 100,000 generated items: a filter pass against one substring search per item's
// details, and building the conflict table against inserting the same pairs into a hash map.
#include <benchmark/benchmark.h>

#include <random>
#include <unordered_map>

#include "view/KnownShortcutsModel.h"

namespace {

using namespace quarn::shortcut;
namespace platform = quarn::platform;

constexpr int kItems = 100000;
constexpr int kElements = 20;

class GeneratedElement : public core::TShortCutList {
public:
  GeneratedElement(int index, int count, std::mt19937& random) : TShortCutList(nullptr), name_("Element " + std::to_string(index)) {
    static const char* words[] = {"Find", "Replace", "Toggle", "Bookmark", "Line", "Block", "Indent", "Comment",
                                  "Select", "Word", "Navigate", "Symbol", "Refactor", "Rename", "Unit", "Class"};
    for (int i = 0; i < count; ++i) {
      std::string details = std::string(words[random() % 16]) + " " + words[random() % 16] + " " + words[random() % 16];
      const auto primary = static_cast<platform::TShortCut>((0x30 + random() % 0x50) | (random() % 8) << 13);
      const auto secondary = static_cast<platform::TShortCut>(random() % 4 == 0 ? 0x41 + random() % 26 : 0);
      Add(core::NewShortCut(details, primary, secondary, random() % 3 == 0 ? "Configuration: Options -> Editor" : ""));
    }
  }
  std::string GetName() const override { return name_; }
  bool IsUseable() override { return true; }

protected:
  void PopulateShortCuts() override {}

private:
  std::string name_;
};

class GeneratedRegistry : public core::IShortCutRepository {
public:
  GeneratedRegistry() {
    std::mt19937 random(42);
    for (int e = 0; e < kElements; ++e) elements_.push_back(std::make_shared<GeneratedElement>(e, kItems / kElements, random));
  }
  void Add(const core::TShortCutListClass&) override {}
  std::vector<core::IShortCutListPtr> GetShortCutElements() override { return elements_; }
  std::vector<core::TShortCutListClass> Classes() const override { return {}; }
  const std::vector<core::IShortCutListPtr>& Elements() const { return elements_; }

private:
  std::vector<core::IShortCutListPtr> elements_;
};

GeneratedRegistry& Registry() {
  static GeneratedRegistry registry;
  return registry;
}

void BM_Baseline_SubstringPerItemDetails(benchmark::State& state) {
  std::size_t hits = 0;
  for (auto _ : state) {
    for (const auto& element : Registry().Elements())
      for (int i = 0, n = element->Count(); i < n; ++i) hits += element->GetShortCut(i)->Details().find("bookmark") != std::string::npos;
  }
  benchmark::DoNotOptimize(hits);
}

void BM_FilterPass_TextWithoutCase(benchmark::State& state) {
  auto registry = std::shared_ptr<GeneratedRegistry>(&Registry(), [](auto*) {});
  view::TKnownShortcutsModel model(registry, [](platform::TShortCut) { return std::string(); });
  model.RescanShortCutKeys();
  for (auto _ : state) model.FilterShortCuts({.text = "bookmark"});
}

void BM_FilterPass_PrimaryKey(benchmark::State& state) {
  auto registry = std::shared_ptr<GeneratedRegistry>(&Registry(), [](auto*) {});
  view::TKnownShortcutsModel model(registry, [](platform::TShortCut) { return std::string(); });
  model.RescanShortCutKeys();
  for (auto _ : state) model.FilterShortCuts({.primary = 0x4000});
}

void BM_Baseline_HashMapInsertOfThePairs(benchmark::State& state) {
  for (auto _ : state) {
    std::unordered_map<std::uint32_t, std::vector<core::IShortCutItemPtr>> map;
    for (const auto& element : Registry().Elements())
      for (int i = 0, n = element->Count(); i < n; ++i) {
        auto item = element->GetShortCut(i);
        map[(std::uint32_t{item->Primary()} << 16) | item->Secondary()].push_back(std::move(item));
      }
    benchmark::DoNotOptimize(map);
  }
}

void BM_ConflictTableBuild(benchmark::State& state) {
  auto registry = std::shared_ptr<GeneratedRegistry>(&Registry(), [](auto*) {});
  view::TKnownShortcutsModel model(registry, [](platform::TShortCut) { return std::string(); });
  model.RescanShortCutKeys();
  for (auto _ : state) model.PopulateConflicts();
}

BENCHMARK(BM_Baseline_SubstringPerItemDetails)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterPass_TextWithoutCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterPass_PrimaryKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_HashMapInsertOfThePairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConflictTableBuild)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
