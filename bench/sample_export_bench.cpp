// A whole key allocation matrix export of the sample environment (the real IDE services, modules and
// version resources; no global hot keys), against the same 872 binding look-ups alone, each with the owners'
// names the cells show. The difference is what formatting and writing cost.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "app/EnvironmentSetup.h"
#include "app/Package.h"
#include "exports/Csv.h"
#include "exports/Html.h"
#include "exports/MatrixExport.h"
#include "factory/Repository.h"
#include "platform/keys/VirtualKeys.h"

namespace {

using namespace quarn::shortcut;
namespace platform = quarn::platform;

// The directory has a default initialiser, so it is set before the constructor body runs, although
// it is declared below. The body then creates it before building the environment, whose overlay
// path lies inside it.
struct Sample {
  Sample() {
    quarn::app::EnvironmentOptions options;
    options.overlay = (dir / "settings.reg").string();
    options.noGlobalHotKeys = true;
    std::filesystem::create_directories(dir);
    environment = quarn::app::BuildEnvironment(options);
    factory = factory::TRepositoryFactory::New(environment);
  }
  ~Sample() { std::filesystem::remove_all(dir); }
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vindra-sample-export-" + std::to_string(::getpid()));
  std::shared_ptr<platform::Environment> environment;
  factory::IRepositoryFactoryPtr factory;
};

// Built on first use. Both benchmarks reach it before their loops, so setting up the environment
// is not timed.
Sample& TheSample() {
  static Sample sample;
  return sample;
}

// Fetches the two repositories once, outside the loop, so that only the look-ups and the display
// texts are timed.
void BM_Baseline_872LookUpsWithOwners(benchmark::State& state) {
  const auto system = TheSample().factory->SystemRepository();
  const auto toolsApi = TheSample().factory->ToolsApiRepository();
  std::size_t owners = 0;
  for (auto _ : state) {
    for (const auto& row : quarn::platform::keys::TVirtualKeys) {
      if (!row.CheckedBy.Contains(quarn::platform::keys::TCheck::Matrix)) continue;
      for (std::uint32_t modifiers : quarn::platform::keys::TModifterCheckingOrder) {
        // The modifier bits become a shift state and then, with the key, the packed shortcut by
        // which bindings are looked up.
        const auto shortcut = system->ShortCut(row.Value, system->ModifiersToShiftState(static_cast<int>(modifiers)));
        for (const auto& detail : toolsApi->GetKeyboardBindingsDetails(shortcut))
          owners += detail.GetDisplayText().size();
      }
    }
  }
  // Keeps the summed lengths in use, so the texts cannot be optimised away.
  benchmark::DoNotOptimize(owners);
}

// Format and exporter are constructed anew in each iteration, so their set-up counts towards the
// export's time. The files go into the sample's directory and are removed with it.
template <typename TFormat>
void BM_WholeExport(benchmark::State& state) {
  const std::string file = (TheSample().dir / "matrix").string();
  for (auto _ : state) {
    TFormat format(TheSample().factory);
    const auto result = exports::TMatrixExport(TheSample().factory).ExecuteTo(&format, file, {.OpenAfterwards = false});
    if (result.Status != exports::TMatrixExportStatus::Written) state.SkipWithError("the export was not written");
  }
}

BENCHMARK(BM_Baseline_872LookUpsWithOwners)->Unit(benchmark::kMillisecond);
// Name replaces the template instantiation in the report with a plain name that filters can match.
BENCHMARK(BM_WholeExport<exports::TCsvShortcutExport>)->Name("BM_WholeExport_Csv")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeExport<exports::THtmlShortcutExport>)->Name("BM_WholeExport_Html")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
