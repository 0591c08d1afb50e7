// `vindra keyboard` on the sample environment as a whole process, the page and the terminal drawing, against
// `vindra list` on the same sample (target: at most 1.5 times). Each pair runs in turns, list then the measured
// command, so that a change in the machine's load falls on both; the median of the turns' ratios and the ratio
// of the total times are printed. None asks an X display; each uses a settings file of its own. The page to a
// regular file pays for the export writer's durable replace (a new temporary file, fsync, rename over the last
// run's page); to /dev/null it is written in place, which shows the rest of its cost, and `vindra export` of the
// HTML matrix to a file pays the same writer's price.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "VindraProcess.h"

namespace {

using quarn::bench::VindraProcess;

struct Pair {
  const char* name;
  const char* label;
  std::vector<std::string> measured;
  VindraProcess::PairedRatio ratio;
};

}  // namespace

int main(int argc, char** argv) {
  const VindraProcess vindra;
  std::vector<Pair> pairs = {
      {"BM_KeyboardPageOverList", "keyboard -o FILE / list", {"keyboard", "-o", vindra.File("keyboard.htm")}, {}},
      {"BM_KeyboardPageToDeviceOverList", "keyboard -o /dev/null / list", {"keyboard", "-o", "/dev/null"}, {}},
      {"BM_KeyboardTextOverList", "keyboard --text / list", {"keyboard", "--text"}, {}},
      {"BM_ExportHtmlOverList",
       "export --format html -o FILE (for comparison) / list",
       {"export", "--format", "html", "-o", vindra.File("matrix.htm")},
       {}},
  };
  for (Pair& pair : pairs) {
    benchmark::RegisterBenchmark(
        pair.name,
        [&vindra, &pair](benchmark::State& state) { pair.ratio = vindra.RunPaired(state, {"list"}, pair.measured); })
        ->UseManualTime()
        ->Iterations(150)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (const Pair& pair : pairs) {
    if (pair.ratio.median > 0)
      std::printf("%s: %.2f, of the totals %.2f (target: at most 1.50)\n", pair.label, pair.ratio.median,
                  pair.ratio.total);
  }
  benchmark::Shutdown();
  return 0;
}
