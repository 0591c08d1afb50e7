// `vindra conflicts` on the sample environment as a whole process, against `vindra list` on the same sample in
// the same run. Both ask no X display and use a settings file of their own.
#include <benchmark/benchmark.h>

#include "RatioReporter.h"
#include "VindraProcess.h"

namespace {

const quarn::bench::VindraProcess* gVindra = nullptr;

void BM_Baseline_ListProcess(benchmark::State& state) { gVindra->RunEach(state, {"list"}); }
void BM_ConflictsProcess(benchmark::State& state) { gVindra->RunEach(state, {"conflicts"}); }

BENCHMARK(BM_Baseline_ListProcess)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ConflictsProcess)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  const quarn::bench::VindraProcess vindra;
  gVindra = &vindra;
  benchmark::Initialize(&argc, argv);
  quarn::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("vindra conflicts / vindra list, whole process on the sample", "BM_ConflictsProcess",
                      "BM_Baseline_ListProcess", 1.5);
  benchmark::Shutdown();
  return 0;
}
