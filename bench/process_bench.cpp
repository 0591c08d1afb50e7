// Whole-process costs of `vindra`, each command started through `sh -c` as a user's script would start it,
// against baselines run in the same process:
//   - `vindra list` without a display against `cat` of its output to /dev/null (target: at most 3);
//   - `vindra list` and `vindra export` with a display against the same without one (target: at most 1.5),
//     when $DISPLAY is set (run it under Xvfb).
// A desktop always has clients of its own (the window manager, a panel); the benchmark holds one connection to the
// display for as long as it runs, as they do. Without one, each run would be the display's last client, and a
// server that resets when its last client leaves (as Xvfb and Xorg do by default) would make the next run wait
// for the reset, which is no cost of ours.
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>

#include "RatioReporter.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path gDir;

std::string Vindra(const std::string& arguments) {
  return std::string("'") + VINDRA_CLI_PATH + "' --settings '" + (gDir / "settings.reg").string() + "' " + arguments;
}

void Shell(benchmark::State& state, const std::string& command) {
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError(("failed: " + command).c_str());
      return;
    }
  }
}

const std::string kNoDisplay = "--no-global-hotkeys ";

void BM_CatListOutput(benchmark::State& state) { Shell(state, "cat '" + (gDir / "list.out").string() + "' >/dev/null"); }
void BM_ListWithoutDisplay(benchmark::State& state) { Shell(state, Vindra(kNoDisplay + "list >/dev/null")); }
void BM_ListWithDisplay(benchmark::State& state) { Shell(state, Vindra("list >/dev/null")); }
void BM_ExportWithoutDisplay(benchmark::State& state) {
  Shell(state, Vindra(kNoDisplay + "export --format csv -o '" + (gDir / "matrix.csv").string() + "' >/dev/null"));
}
void BM_ExportWithDisplay(benchmark::State& state) {
  Shell(state, Vindra("export --format csv -o '" + (gDir / "matrix.csv").string() + "' >/dev/null"));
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
  const bool haveDisplay = desktopClient != nullptr;
  benchmark::RegisterBenchmark("BM_CatListOutput", BM_CatListOutput)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_ListWithoutDisplay", BM_ListWithoutDisplay)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_ExportWithoutDisplay", BM_ExportWithoutDisplay)->Unit(benchmark::kMillisecond);
  if (haveDisplay) {
    benchmark::RegisterBenchmark("BM_ListWithDisplay", BM_ListWithDisplay)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_ExportWithDisplay", BM_ExportWithDisplay)->Unit(benchmark::kMillisecond);
  } else {
    std::printf("process_bench: no display to open, the runs with a display are skipped (run it under Xvfb)\n");
  }
  benchmark::Initialize(&argc, argv);
  quarn::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("list without a display / cat of its output", "BM_ListWithoutDisplay", "BM_CatListOutput", 3.0);
  if (haveDisplay) {
    reporter.PrintRatio("list with a display / without one", "BM_ListWithDisplay", "BM_ListWithoutDisplay", 1.5);
    reporter.PrintRatio("export with a display / without one", "BM_ExportWithDisplay", "BM_ExportWithoutDisplay", 1.5);
  }
  benchmark::Shutdown();
  if (desktopClient) XCloseDisplay(desktopClient);
  std::error_code ec;
  fs::remove_all(gDir, ec);
  return 0;
}
