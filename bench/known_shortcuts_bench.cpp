// The Known Shortcuts model on 100,000 generated items: a filter pass against one substring search per item's
// details, and building the conflict table against inserting the same pairs into a hash map.
#include <benchmark/benchmark.h>

#include <unordered_map>

#include "GeneratedShortcuts.h"
#include "view/KnownShortcutsModel.h"

namespace {

using namespace quarn::shortcut;
namespace platform = quarn::platform;

// The reference outlives the temporary pointer because the static one keeps the registry alive
// until the program exits.
quarn::bench::GeneratedRegistry& Registry() { return *quarn::bench::SharedGeneratedRegistry(); }

void BM_Baseline_SubstringPerItemDetails(benchmark::State& state) {
  std::size_t hits = 0;
  for (auto _ : state) {
    for (const auto& element : Registry().Elements())
      for (int i = 0, n = element->Count(); i < n; ++i)
        hits += element->GetShortCut(i)->Details().find("bookmark") != std::string::npos;
  }
  // Using the sum after the loop keeps the compiler from dropping the searches as unused work.
  benchmark::DoNotOptimize(hits);
}

// The model is built and scanned before the loop, so the time is that of the filter pass alone.
// The callback returns an empty string, which keeps the cost of spelling out keys out of it.
void BM_FilterPass_TextWithoutCase(benchmark::State& state) {
  auto registry = quarn::bench::SharedGeneratedRegistry();
  view::KnownShortcutsModel model(registry, [](platform::TShortCut) { return std::string(); });
  model.RescanShortCutKeys();
  for (auto _ : state) model.FilterShortCuts({.text = "bookmark"});
}

void BM_FilterPass_PrimaryKey(benchmark::State& state) {
  auto registry = quarn::bench::SharedGeneratedRegistry();
  view::KnownShortcutsModel model(registry, [](platform::TShortCut) { return std::string(); });
  model.RescanShortCutKeys();
  // 0x4000 is one modifier bit of the generated primaries (2 << 13) with no key code in the low
  // bits.
  for (auto _ : state) model.FilterShortCuts({.primary = 0x4000});
}

void BM_Baseline_HashMapInsertOfThePairs(benchmark::State& state) {
  for (auto _ : state) {
    // A new map each time makes every iteration pay for growth, insertion and destruction.
    std::unordered_map<std::uint32_t, std::vector<core::IShortCutItemPtr>> map;
    for (const auto& element : Registry().Elements())
      for (int i = 0, n = element->Count(); i < n; ++i) {
        auto item = element->GetShortCut(i);
        // Primary goes in the high 16 bits and secondary in the low: 0x4041 and 0x42 give
        // 0x40410042. It is widened before the shift so that the top modifier bit does not
        // overflow a signed int. The item is moved from only inside push_back, after its key has
        // been computed.
        map[(std::uint32_t{item->Primary()} << 16) | item->Secondary()].push_back(std::move(item));
      }
    benchmark::DoNotOptimize(map);
  }
}

void BM_ConflictTableBuild(benchmark::State& state) {
  auto registry = quarn::bench::SharedGeneratedRegistry();
  view::KnownShortcutsModel model(registry, [](platform::TShortCut) { return std::string(); });
  model.RescanShortCutKeys();
  // The same model is reused, so each iteration after the first repeats the build on one that
  // already had its conflicts populated.
  for (auto _ : state) model.PopulateConflicts();
}

BENCHMARK(BM_Baseline_SubstringPerItemDetails)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterPass_TextWithoutCase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterPass_PrimaryKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_HashMapInsertOfThePairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConflictTableBuild)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
