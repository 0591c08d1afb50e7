// A whole scan of the embedded sample environment, as `vindra list` makes it: every registered element created
// through the real repository factory, asked whether it is usable, and populated from the sample's registry,
// settings files and module files. No other program's hot keys are probed (no X display is asked). The baseline
// is constructing the environment alone (loading the registry files and the host profile), measured in the
// same run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/EnvironmentSetup.h"
#include "app/Package.h"
#include "core/ShortCutRepository.h"

namespace {

using namespace quarn;

// A settings file in a folder of its own: the scan writes nothing, and the user's own settings stay out of it.
app::EnvironmentOptions SampleOptions() {
  static const std::string settings = [] {
    char pattern[] = "/tmp/vindra-scan-bench-XXXXXX";
    const char* dir = ::mkdtemp(pattern);
    if (!dir) std::abort();
    return std::string(dir) + "/settings.reg";
  }();
  app::EnvironmentOptions options;
  options.overlay = settings;
  options.noGlobalHotKeys = true;
  options.warning = [](const std::string&) {};
  return options;
}

void BM_Baseline_BuildSampleEnvironment(benchmark::State& state) {
  const auto options = SampleOptions();
  for (auto _ : state) benchmark::DoNotOptimize(app::BuildEnvironment(options));
}

void BM_ScanSampleEnvironment(benchmark::State& state) {
  platform::Environment::SetCurrent(app::BuildEnvironment(SampleOptions()));
  shortcut::package::Startup();
  std::size_t elements = 0, items = 0;
  for (auto _ : state) {
    const auto found = shortcut::core::GetShortCutRepository()->GetShortCutElements();
    elements = found.size();
    items = 0;
    for (const auto& element : found) items += static_cast<std::size_t>(element->Count());
    benchmark::DoNotOptimize(items);
  }
  shortcut::package::Shutdown();
  platform::Environment::SetCurrent(nullptr);
  state.counters["elements"] = static_cast<double>(elements);
  state.counters["items"] = static_cast<double>(items);
  if (items < 400) state.SkipWithError("the sample gave fewer items than it holds: the scan is not whole");
}

// What a command pays in all: the environment, then one scan.
void BM_BuildAndScanSampleEnvironment(benchmark::State& state) {
  const auto options = SampleOptions();
  shortcut::package::Startup();
  for (auto _ : state) {
    platform::Environment::SetCurrent(app::BuildEnvironment(options));
    benchmark::DoNotOptimize(shortcut::core::GetShortCutRepository()->GetShortCutElements());
  }
  shortcut::package::Shutdown();
  platform::Environment::SetCurrent(nullptr);
}

BENCHMARK(BM_Baseline_BuildSampleEnvironment)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScanSampleEnvironment)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildAndScanSampleEnvironment)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
