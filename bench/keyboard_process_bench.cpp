// `vindra keyboard` on the sample environment as a whole process, the page and the terminal drawing, against
// `vindra list` on the same sample in the same run (target: at most 1.5 times). None asks an X display; each
// uses a settings file of its own. The page to a regular file pays for the export writer's durable replace (a
// new temporary file, fsync, rename); to /dev/null it is written in place, which shows the rest of its cost,
// and `vindra export` of the HTML matrix to a file pays the same writer's price.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path gDir;

// Runs vindra with `command`, its output thrown away; false when it does not exit 0.
bool Run(const std::vector<std::string>& command) {
  std::vector<std::string> args{VINDRA_BINARY, "--settings", (gDir / "settings.reg").string(), "--no-global-hotkeys"};
  args.insert(args.end(), command.begin(), command.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void RunEach(benchmark::State& state, const std::vector<std::string>& command) {
  for (auto _ : state) {
    if (!Run(command)) {
      state.SkipWithError("vindra did not exit 0");
      break;
    }
  }
}

void BM_Baseline_ListProcess(benchmark::State& state) { RunEach(state, {"list"}); }
void BM_KeyboardPageProcess(benchmark::State& state) {
  RunEach(state, {"keyboard", "-o", (gDir / "keyboard.htm").string()});
}
void BM_KeyboardPageToDeviceProcess(benchmark::State& state) { RunEach(state, {"keyboard", "-o", "/dev/null"}); }
void BM_KeyboardTextProcess(benchmark::State& state) { RunEach(state, {"keyboard", "--text"}); }
void BM_ExportHtmlProcess(benchmark::State& state) {
  RunEach(state, {"export", "--format", "html", "-o", (gDir / "matrix.htm").string()});
}

// Keeps the time per iteration of each benchmark, for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

void PrintRatio(RatioReporter& reporter, const char* what, const char* measured) {
  const double m = reporter.times[measured];
  const double b = reporter.times["BM_Baseline_ListProcess"];
  if (m > 0 && b > 0) std::printf("%s / list: %.2f (target: at most 1.50)\n", what, m / b);
}

}  // namespace

int main(int argc, char** argv) {
  gDir = fs::temp_directory_path() / ("vindra-keyboard-bench-" + std::to_string(::getpid()));
  fs::create_directories(gDir);
  benchmark::RegisterBenchmark("BM_Baseline_ListProcess", BM_Baseline_ListProcess)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(2.0);
  benchmark::RegisterBenchmark("BM_KeyboardPageProcess", BM_KeyboardPageProcess)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(2.0);
  benchmark::RegisterBenchmark("BM_KeyboardPageToDeviceProcess", BM_KeyboardPageToDeviceProcess)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(2.0);
  benchmark::RegisterBenchmark("BM_KeyboardTextProcess", BM_KeyboardTextProcess)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(2.0);
  benchmark::RegisterBenchmark("BM_ExportHtmlProcess", BM_ExportHtmlProcess)
      ->Unit(benchmark::kMillisecond)
      ->MinTime(2.0);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatio(reporter, "keyboard -o FILE", "BM_KeyboardPageProcess");
  PrintRatio(reporter, "keyboard -o /dev/null", "BM_KeyboardPageToDeviceProcess");
  PrintRatio(reporter, "keyboard --text", "BM_KeyboardTextProcess");
  PrintRatio(reporter, "export --format html -o FILE (for comparison)", "BM_ExportHtmlProcess");
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(gDir, ec);
  return 0;
}
