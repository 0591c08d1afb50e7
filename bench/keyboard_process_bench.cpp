// `vindra keyboard` on the sample environment as a whole process, the page and the terminal drawing, against
// `vindra list` on the same sample in the same run (target: at most 1.5 times). None asks an X display; each
// uses a settings file of its own. The page to a regular file pays for the export writer's durable replace (a
// new temporary file, fsync, rename); to /dev/null it is written in place, which shows the rest of its cost,
// and `vindra export` of the HTML matrix to a file pays the same writer's price.
#include <benchmark/benchmark.h>

#include <utility>

#include "RatioReporter.h"
#include "VindraProcess.h"

namespace {

const quarn::bench::VindraProcess* gVindra = nullptr;

void BM_Baseline_ListProcess(benchmark::State& state) { gVindra->RunEach(state, {"list"}); }
void BM_KeyboardPageProcess(benchmark::State& state) {
  gVindra->RunEach(state, {"keyboard", "-o", gVindra->File("keyboard.htm")});
}
void BM_KeyboardPageToDeviceProcess(benchmark::State& state) {
  gVindra->RunEach(state, {"keyboard", "-o", "/dev/null"});
}
void BM_KeyboardTextProcess(benchmark::State& state) { gVindra->RunEach(state, {"keyboard", "--text"}); }
void BM_ExportHtmlProcess(benchmark::State& state) {
  gVindra->RunEach(state, {"export", "--format", "html", "-o", gVindra->File("matrix.htm")});
}

}  // namespace

int main(int argc, char** argv) {
  const quarn::bench::VindraProcess vindra;
  gVindra = &vindra;
  auto args = quarn::bench::InterleavedRepetitionsArguments(argc, argv);
  argc = static_cast<int>(args.size()) - 1;
  argv = args.data();
  const std::pair<const char*, void (*)(benchmark::State&)> runs[] = {
      {"BM_Baseline_ListProcess", BM_Baseline_ListProcess},
      {"BM_KeyboardPageProcess", BM_KeyboardPageProcess},
      {"BM_KeyboardPageToDeviceProcess", BM_KeyboardPageToDeviceProcess},
      {"BM_KeyboardTextProcess", BM_KeyboardTextProcess},
      {"BM_ExportHtmlProcess", BM_ExportHtmlProcess},
  };
  for (const auto& [name, run] : runs)
    benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.3)->Repetitions(9);
  benchmark::Initialize(&argc, argv);
  quarn::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("keyboard -o FILE / list", "BM_KeyboardPageProcess", "BM_Baseline_ListProcess", 1.5);
  reporter.PrintRatio("keyboard -o /dev/null / list", "BM_KeyboardPageToDeviceProcess", "BM_Baseline_ListProcess", 1.5);
  reporter.PrintRatio("keyboard --text / list", "BM_KeyboardTextProcess", "BM_Baseline_ListProcess", 1.5);
  reporter.PrintRatio("export --format html -o FILE (for comparison) / list", "BM_ExportHtmlProcess",
                      "BM_Baseline_ListProcess", 1.5);
  benchmark::Shutdown();
  return 0;
}
