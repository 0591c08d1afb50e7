#pragma once
// Starts the command line as a whole process for the whole-process benchmarks: its output thrown away, no X
// display asked, and a settings file in a folder of the run's own that is removed when the run ends.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace quarn::bench {

class VindraProcess {
public:
  VindraProcess()
      : dir_(std::filesystem::temp_directory_path() / ("vindra-process-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
  }
  ~VindraProcess() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  VindraProcess(const VindraProcess&) = delete;
  VindraProcess& operator=(const VindraProcess&) = delete;

  // A path inside the run's folder, for files a command writes.
  std::string File(const std::string& name) const { return (dir_ / name).string(); }

  // Runs vindra with `command`; false when it does not exit 0.
  bool Run(const std::vector<std::string>& command) const {
    std::vector<std::string> args{VINDRA_BINARY, "--settings", File("settings.reg"), "--no-global-hotkeys"};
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

  // One run of `command` per iteration of `state`; the benchmark stops with an error at the first failed run.
  void RunEach(benchmark::State& state, const std::vector<std::string>& command) const {
    for (auto _ : state) {
      if (!Run(command)) {
        state.SkipWithError("vindra did not exit 0");
        break;
      }
    }
  }

  // The ratios of a paired benchmark: of the total times, and the median of each turn's.
  struct PairedRatio {
    double total = 0;
    double median = 0;
  };

  // `baseline` then `measured` in each iteration of `state`, so that a change in the machine's load falls on
  // both; the measured run's time is the iteration's (use manual time).
  PairedRatio RunPaired(benchmark::State& state, const std::vector<std::string>& baseline,
                        const std::vector<std::string>& measured) const {
    double baselineTotal = 0, measuredTotal = 0;
    std::vector<double> ratios;
    auto timed = [this](const std::vector<std::string>& command) {
      const auto t0 = std::chrono::steady_clock::now();
      if (!Run(command)) return -1.0;
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    for (auto _ : state) {
      const double b = timed(baseline);
      const double m = timed(measured);
      if (b < 0 || m < 0) {
        state.SkipWithError("vindra did not exit 0");
        return {};
      }
      baselineTotal += b;
      measuredTotal += m;
      ratios.push_back(m / b);
      state.SetIterationTime(m);
    }
    if (ratios.empty()) return {};
    std::sort(ratios.begin(), ratios.end());
    const PairedRatio ratio{measuredTotal / baselineTotal, ratios[ratios.size() / 2]};
    state.counters["baseline_ms"] = 1000 * baselineTotal / static_cast<double>(ratios.size());
    state.counters["ratio"] = ratio.total;
    state.counters["median_ratio"] = ratio.median;
    return ratio;
  }

private:
  std::filesystem::path dir_;
};

}  // namespace quarn::bench
