// The cost of one population's hot-key probes (109 keys x 8 modifier sets) through the X11 backend, as the
// system repository probes (every trial registration given back at once, all in one exchange), against the bare
// X requests probing one by one needs at least: one grab, one round trip, one ungrab per combination (target:
// at most 0.3 of it). Needs a display.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "platform/hotkey/X11HotKeyService.h"
// After the project's headers: Xlib defines None and Bool as macros.
#include <X11/Xlib.h>

namespace {

using quarn::platform::hotkey::X11HotKeyService;

const std::uint32_t kModifierOrder[] = {0, 4, 2, 6, 1, 5, 3, 7};

std::vector<std::uint32_t> ExaminedKeys() {
  std::vector<std::uint32_t> keys = {0x08, 0x09, 0x0C, 0x0D, 0x1B, 0x1C};
  auto range = [&](std::uint32_t from, std::uint32_t to) {
    for (std::uint32_t k = from; k <= to; ++k) keys.push_back(k);
  };
  range(0x20, 0x2F);
  range(0x30, 0x39);
  range(0x41, 0x5A);
  range(0x60, 0x6F);
  range(0x70, 0x87);
  range(0xBA, 0xC0);
  range(0xDB, 0xDE);
  return keys;
}

std::shared_ptr<quarn::platform::hotkey::HotKeyService> gService;
X11HotKeyService* X11() { return static_cast<X11HotKeyService*>(gService.get()); }

void BM_RepositoryProbes(benchmark::State& state) {
  std::vector<quarn::platform::hotkey::Combination> combinations;
  for (std::uint32_t vk : ExaminedKeys()) {
    for (std::uint32_t modifiers : kModifierOrder) combinations.push_back({modifiers, vk});
  }
  std::size_t taken = 0;
  for (auto _ : state) {
    for (const bool registered : gService->RegisterAndUnregisterEach(0, 0xC000, combinations)) {
      if (!registered) ++taken;
    }
  }
  state.counters["probes"] = static_cast<double>(combinations.size());
  state.counters["taken"] = static_cast<double>(taken) / static_cast<double>(state.iterations());
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// confirmUngrab: also wait for the ungrab, which a probe must do so that no other client finds the key
// held after it returns; without it the loop is the least a probe could cost.
void BareGrabLoop(benchmark::State& state, bool confirmUngrab) {
  Display* display = XOpenDisplay(nullptr);
  const Window root = DefaultRootWindow(display);
  const XErrorHandler previous = XSetErrorHandler(IgnoreErrors);
  std::vector<std::pair<int, unsigned>> combinations;
  for (std::uint32_t vk : ExaminedKeys()) {
    for (std::uint32_t modifiers : kModifierOrder) {
      combinations.emplace_back(static_cast<int>(X11()->Keycode(vk)), X11HotKeyService::ModifierMask(modifiers));
    }
  }
  for (auto _ : state) {
    for (const auto& [keycode, mask] : combinations) {
      if (keycode == 0) continue;
      XGrabKey(display, keycode, mask, root, True, GrabModeAsync, GrabModeAsync);
      XSync(display, False);
      XUngrabKey(display, keycode, mask, root);
      if (confirmUngrab) XSync(display, False);
    }
  }
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
}

void BM_BareGrabLoop(benchmark::State& state) { BareGrabLoop(state, false); }
void BM_BareGrabLoopConfirmed(benchmark::State& state) { BareGrabLoop(state, true); }

BENCHMARK(BM_BareGrabLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareGrabLoopConfirmed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepositoryProbes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    std::printf("hotkey_probe_bench: skipped, no DISPLAY (run it under Xvfb)\n");
    return 0;
  }
  gService = quarn::platform::hotkey::MakeX11HotKeyService(nullptr);
  if (!gService) {
    std::printf("hotkey_probe_bench: skipped, cannot open display %s\n", display);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  quarn::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double bare = reporter.Time("BM_BareGrabLoop");
  const double confirmed = reporter.Time("BM_BareGrabLoopConfirmed");
  const double probes = reporter.Time("BM_RepositoryProbes");
  if (bare > 0 && confirmed > 0 && probes > 0) {
    std::printf("repository probes / bare grab loop: %.2f (target: at most 0.30)\n", probes / bare);
    std::printf("repository probes / bare grab loop with confirmed ungrab: %.2f\n", probes / confirmed);
  }
  gService.reset();
  benchmark::Shutdown();
  return 0;
}
