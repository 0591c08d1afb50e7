// Whole-process costs of `vindra`, each command started through `sh -c` as a user's script would start it,
// against baselines run in the same process:
//   - `vindra list` without a display against `cat` of its output to /dev/null (target: at most 3);
//   - `vindra list` and `vindra export` with a display against the same without one (target: at most 1.5),
//     when $DISPLAY is set (run it under Xvfb).
// Each pair is run in turns, the baseline then the measured command, so that a change in the machine's load
// falls on both; the ratio of their total times and the median of the ratios of each turn are printed.
// A desktop always has clients of its own (the window manager, a panel); the benchmark holds one connection to the
// display for as long as it runs, as they do. Without one, each run would be the display's last client, and a
// server that resets when its last client leaves (as Xvfb and Xorg do by default) would make the next run wait
// for the reset, which is no cost of ours.
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path gDir;

std::string Vindra(const std::string& arguments) {
  return std::string("'") + VINDRA_CLI_PATH + "' --settings '" + (gDir / "settings.reg").string() + "' " + arguments;
}

const std::string kNoDisplay = "--no-global-hotkeys ";

std::string CatListOutput() { return "cat '" + (gDir / "list.out").string() + "' >/dev/null"; }
std::string List(const std::string& display) { return Vindra(display + "list >/dev/null"); }
std::string Export(const std::string& display) {
  return Vindra(display + "export --format csv -o '" + (gDir / "matrix.csv").string() + "' >/dev/null");
}

// Seconds the command took, started through `sh -c`; negative when it failed.
double Timed(const std::string& command) {
  const auto t0 = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The baseline and the measured command in turns; the measured one's time is the benchmark's.
void Pair(benchmark::State& state, const std::string& baseline, const std::string& measured) {
  double baselineTotal = 0, measuredTotal = 0;
  std::vector<double> ratios;
  for (auto _ : state) {
    const double b = Timed(baseline);
    const double m = Timed(measured);
    if (b < 0 || m < 0) {
      state.SkipWithError(("failed: " + (b < 0 ? baseline : measured)).c_str());
      return;
    }
    baselineTotal += b;
    measuredTotal += m;
    ratios.push_back(m / b);
    state.SetIterationTime(m);
  }
  std::sort(ratios.begin(), ratios.end());
  const auto runs = static_cast<double>(ratios.size());
  state.counters["baseline_ms"] = 1000 * baselineTotal / runs;
  state.counters["measured_ms"] = 1000 * measuredTotal / runs;
  state.counters["ratio"] = measuredTotal / baselineTotal;
  state.counters["median_ratio"] = ratios[ratios.size() / 2];
}

void BM_ListWithoutDisplayOverCat(benchmark::State& state) {  // target: at most 3
  Pair(state, CatListOutput(), List(kNoDisplay));
}
void BM_ListWithDisplayOverWithout(benchmark::State& state) {  // target: at most 1.5
  Pair(state, List(kNoDisplay), List(""));
}
void BM_ExportWithDisplayOverWithout(benchmark::State& state) {  // target: at most 1.5
  Pair(state, Export(kNoDisplay), Export(""));
}

}  // namespace

int main(int argc, char** argv) {
  gDir = fs::temp_directory_path() / ("vindra-process-bench-" + std::to_string(::getpid()));
  fs::create_directories(gDir);
  if (std::system(Vindra(kNoDisplay + "list >'" + (gDir / "list.out").string() + "'").c_str()) != 0) {
    std::printf("process_bench: `vindra list` failed\n");
    return 1;
  }
  const char* display = std::getenv("DISPLAY");
  ::Display* desktopClient = display != nullptr && *display != '\0' ? XOpenDisplay(nullptr) : nullptr;
  benchmark::RegisterBenchmark("BM_ListWithoutDisplayOverCat", BM_ListWithoutDisplayOverCat)
      ->UseManualTime()
      ->Iterations(300)
      ->Unit(benchmark::kMillisecond);
  if (desktopClient) {
    benchmark::RegisterBenchmark("BM_ListWithDisplayOverWithout", BM_ListWithDisplayOverWithout)
        ->UseManualTime()
        ->Iterations(150)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ExportWithDisplayOverWithout", BM_ExportWithDisplayOverWithout)
        ->UseManualTime()
        ->Iterations(150)
        ->Unit(benchmark::kMillisecond);
  } else {
    std::printf("process_bench: no display to open, the runs with a display are skipped (run it under Xvfb)\n");
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf(
      "targets: ratio (and median_ratio) of list without a display over cat at most 3; of list and "
      "export with a display over without one at most 1.5\n");
  benchmark::Shutdown();
  if (desktopClient) XCloseDisplay(desktopClient);
  std::error_code ec;
  fs::remove_all(gDir, ec);
  return 0;
}
