// `vindra conflicts` on the sample environment as a whole process, against `vindra list` on the same sample in
// the same run. Both ask no X display and use a settings file of their own.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "RatioReporter.h"

extern char** environ;

namespace {

const std::string& Settings() {
  static const std::string settings = [] {
    char pattern[] = "/tmp/vindra-process-bench-XXXXXX";
    const char* dir = ::mkdtemp(pattern);
    if (!dir) std::abort();
    return std::string(dir) + "/settings.reg";
  }();
  return settings;
}

// Runs vindra with `command`, its output thrown away; false when it does not exit 0.
bool Run(const std::vector<std::string>& command) {
  std::vector<std::string> args{VINDRA_BINARY, "--settings", Settings(), "--no-global-hotkeys"};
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
void BM_ConflictsProcess(benchmark::State& state) { RunEach(state, {"conflicts"}); }

BENCHMARK(BM_Baseline_ListProcess)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ConflictsProcess)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  quarn::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("vindra conflicts / vindra list, whole process on the sample", "BM_ConflictsProcess",
                      "BM_Baseline_ListProcess", 1.5);
  benchmark::Shutdown();
  return 0;
}
