// Clash analysis of 100,000 generated items against inserting the same pairs into a hash map, in the same run.
#include <benchmark/benchmark.h>

#include <unordered_map>

#include "GeneratedShortcuts.h"
#include "RatioReporter.h"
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
    auto sources = view::ClashSourcesOf(Elements());
    // Three of the generated elements stand for the OS hot keys, the main menu and the keymap, so that every kind
    // of clash is found.
    sources[0].role = view::SourceRole::OsHotKeys;
    sources[1].role = view::SourceRole::MainMenu;
    sources[2].role = view::SourceRole::EditorKeymap;
    const view::ClashAnalysis analysis(std::move(sources));
    clashes = analysis.Clashes().size();
    benchmark::DoNotOptimize(clashes);
  }
  state.counters["clashes"] = static_cast<double>(clashes);
}

BENCHMARK(BM_Baseline_HashMapInsertOfThePairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClashAnalysis)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  quarn::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("clash analysis of 100,000 items / hash-map insert of their pairs", "BM_ClashAnalysis",
                      "BM_Baseline_HashMapInsertOfThePairs", 3.0);
  benchmark::Shutdown();
  return 0;
}
