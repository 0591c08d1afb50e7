// A whole key allocation matrix export (CSV) of the sample environment whose IDE has its 165 key bindings
// repeated 10, 100 and 1,000 times (1,650 / 16,500 / 165,000 bindings, over the same modules), against the
// sample itself in the same run. Each binding's cell names the module's file description, so without a read
// of each module once per export the cost per binding grows with its module's version resource. Target:
// 165,000 bindings within 2 s, and a cost linear in the bindings.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "RatioReporter.h"
#include "app/EnvironmentSetup.h"
#include "exports/Csv.h"
#include "exports/MatrixExport.h"
#include "factory/Repository.h"
#include "platform/ide/IdeHost.h"

namespace {

using namespace quarn::shortcut;
namespace platform = quarn::platform;
namespace fs = std::filesystem;

const fs::path kDir = fs::temp_directory_path() / ("vindra-export-scaling-" + std::to_string(::getpid()));

// The sample with each keyboard's bindings repeated `times` times.
std::shared_ptr<platform::Environment> SampleWithBindings(int times) {
  quarn::app::EnvironmentOptions options;
  options.overlay = (kDir / "settings.reg").string();
  options.noGlobalHotKeys = true;
  auto environment = quarn::app::BuildEnvironment(options);
  const auto& sample = *environment->ide->Keyboard;
  auto generated = std::make_shared<platform::ide::KeyboardServices>();
  for (const std::string& name : sample.KeyboardNames()) {
    generated->AddKeyboard(name);
    const auto bindings = sample.Bindings(name);
    for (int i = 0; i < times; ++i) {
      for (const auto& binding : bindings) generated->AddBinding(name, binding);
    }
  }
  generated->SetActiveKeyboard(sample.ActiveKeyboard());
  environment->ide->Keyboard = generated;
  return environment;
}

void BM_Export(benchmark::State& state) {
  const auto environment = SampleWithBindings(static_cast<int>(state.range(0)));
  const auto factory = factory::TRepositoryFactory::New(environment);
  const std::string file = (kDir / "matrix.csv").string();
  for (auto _ : state) {
    exports::TCsvShortcutExport format(factory);
    const auto result = exports::TMatrixExport(factory).ExecuteTo(&format, file, {.OpenAfterwards = false});
    if (result.Status != exports::TMatrixExportStatus::Written) state.SkipWithError("the export was not written");
  }
  state.counters["bindings"] = static_cast<double>(165 * state.range(0));
}

BENCHMARK(BM_Export)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  fs::create_directories(kDir);
  benchmark::Initialize(&argc, argv);
  quarn::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double sample = reporter.Time("BM_Export/1") / 1e3;
  if (sample > 0) {
    std::printf("%10s %10s %14s %16s\n", "bindings", "seconds", "/ the sample", "per binding x");
    const double perBindingBase = reporter.Time("BM_Export/10") / 1e3 / 1650;
    for (int times : {10, 100, 1000}) {
      const double s = reporter.Time("BM_Export/" + std::to_string(times)) / 1e3;
      if (s <= 0) continue;
      std::printf("%10d %10.3f %14.1f %16.2f\n", 165 * times, s, s / sample, (s / (165.0 * times)) / perBindingBase);
    }
    std::printf("target: 165,000 bindings within 2 s; per binding x (against 1,650) near 1 when linear\n");
  }
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(kDir, ec);
  return 0;
}
