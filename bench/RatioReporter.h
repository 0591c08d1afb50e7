#pragma once
// The console report of a benchmark run that also keeps each benchmark's time per iteration, so that the run can
// end with the ratios of measured to baseline in the same run.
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
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      // By its full name, and by its function's name alone when that is not ambiguous ("BM_X/min_time:2.000").
      times[run.benchmark_name()] = run.GetAdjustedRealTime();
      times.try_emplace(run.run_name.function_name, run.GetAdjustedRealTime());
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // "what: 1.23 (target: at most 3.00)", or a line saying which of the two did not run.
  void PrintRatio(const char* what, const char* measured, const char* baseline, double target) {
    const double m = times[measured];
    const double b = times[baseline];
    if (m > 0 && b > 0)
      std::printf("%s: %.2f (target: at most %.2f)\n", what, m / b, target);
    else
      std::printf("%s: no ratio, %s or %s did not run\n", what, measured, baseline);
  }

  std::map<std::string, double> times;
};

}  // namespace quarn::bench
