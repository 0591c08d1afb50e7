#pragma once
// The console report of a benchmark run that also keeps each benchmark's time per iteration, so that the run can
// end with the ratios of measured to baseline in the same run. With repetitions the median of each is used.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace quarn::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") {
          medians[run.run_name.function_name] = run.GetAdjustedRealTime();
          medians[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        continue;
      }
      // By its full name, and by its function's name alone when that is not ambiguous ("BM_X/min_time:2.000").
      times[run.benchmark_name()] = run.GetAdjustedRealTime();
      times.try_emplace(run.run_name.function_name, run.GetAdjustedRealTime());
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // "what: 1.23 (target: at most 3.00)", or a line saying which of the two did not run.
  void PrintRatio(const char* what, const char* measured, const char* baseline, double target) {
    const double m = Time(measured);
    const double b = Time(baseline);
    if (m > 0 && b > 0)
      std::printf("%s: %.2f (target: at most %.2f)\n", what, m / b, target);
    else
      std::printf("%s: no ratio, %s or %s did not run\n", what, measured, baseline);
  }

  double Time(const std::string& name) const {
    if (const auto median = medians.find(name); median != medians.end()) return median->second;
    const auto time = times.find(name);
    return time == times.end() ? 0 : time->second;
  }

  std::map<std::string, double> times, medians;
};

// Whole-process benchmarks run one after another drift with the machine's load, which then lands in their ratio:
// their repetitions are interleaved at random instead, and each ratio taken of the medians. Arguments the user
// gives come after, so they still decide.
inline std::vector<char*> InterleavedRepetitionsArguments(int argc, char** argv) {
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args{argv[0], interleave};
  args.insert(args.end(), argv + 1, argv + argc);
  args.push_back(nullptr);
  return args;
}

}  // namespace quarn::bench
