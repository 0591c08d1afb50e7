// Clash analysis of 100,000 generated items against inserting the same pairs into a hash map, in the same run.
#include <benchmark/benchmark.h>

#include <unordered_map>

#include "GeneratedShortcuts.h"
#include "view/ClashAnalysis.h"

namespace {

using namespace quarn::shortcut;

const std::vector<core::IShortCutListPtr>& Elements() { return quarn::bench::SharedGeneratedRegistry()->Elements(); }

void BM_Baseline_HashMapInsertOfThePairs(benchmark::State& state) {
  for (auto _ : state) {
    std::unordered_map<std::uint32_t, std::vector<core::IShortCutItemPtr>> map;
    for (const auto& element : Elements())
      for (int i = 0, n = element->Count(); i < n; ++i) {
        auto item = element->GetShortCut(i);
        map[(std::uint32_t{item->Primary()} << 16) | item->Secondary()].push_back(std::move(item));
      }
    benchmark::DoNotOptimize(map);
  }
}

// What a command pays: the items gathered from the elements, then the analysis.
void BM_ClashAnalysis(benchmark::State& state) {
  std::size_t clashes = 0;
  for (auto _ : state) {
    const view::ClashAnalysis analysis(view::ClashSourcesOf(Elements()));
    clashes = analysis.Clashes().size();
    benchmark::DoNotOptimize(clashes);
  }
  state.counters["clashes"] = static_cast<double>(clashes);
}

BENCHMARK(BM_Baseline_HashMapInsertOfThePairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClashAnalysis)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
