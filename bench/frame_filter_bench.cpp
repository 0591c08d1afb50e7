// The Known Shortcuts frame on 100,000 generated items (offscreen): one character typed into the description
// filter, up to the repainted tree, against the widget-free model's filter pass of the same text alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeView>

#include "GeneratedShortcuts.h"
#include "frame/KnownShortcuts.h"
#include "platform/keys/ShortCutText.h"
#include "view/KnownShortcutsModel.h"

namespace {

using namespace quarn::shortcut;
namespace platform = quarn::platform;

using quarn::bench::SharedGeneratedRegistry;

std::shared_ptr<quarn::bench::GeneratedRegistry> Registry() { return SharedGeneratedRegistry(); }

// The texts typed: each differs from the one before by one character.
const char* const kTexts[] = {"Bo", "Boo", "Book", "Boo"};

void BM_Baseline_ModelFilterPass(benchmark::State& state) {
  view::KnownShortcutsModel model(Registry(), [](platform::TShortCut s) { return platform::keys::ShortCutToText(s); });
  model.RescanShortCutKeys();
  std::size_t n = 0;
  for (auto _ : state) {
    view::KnownShortcutsFilter filter;
    filter.text = kTexts[n++ % 4];
    model.FilterShortCuts(filter);
    benchmark::DoNotOptimize(model.IsVisible(0, 0));
  }
}
BENCHMARK(BM_Baseline_ModelFilterPass)->Unit(benchmark::kMillisecond);

// One keystroke in the description edit: the filter pass, the rows moved in the Qt model, every group
// expanded and the tree's viewport painted.
void BM_Frame_TypeOneCharacter(benchmark::State& state) {
  frame::TfrmKnownShortcuts view(nullptr, nullptr, Registry());
  view.resize(800, 600);
  view.show();
  QApplication::processEvents();
  view.edtDesc->setText(kTexts[0]);
  view.vtAssignments->viewport()->repaint();
  std::size_t n = 1;
  for (auto _ : state) {
    view.edtDesc->setText(kTexts[n++ % 4]);
    view.vtAssignments->viewport()->repaint();
  }
  state.counters["visible_rows_group0"] = view.ItemModel().rowCount(view.ItemModel().index(0, 0));
}
BENCHMARK(BM_Frame_TypeOneCharacter)->Unit(benchmark::kMillisecond);

// The same with every group collapsed by the user after the first pass.
void BM_Frame_TypeOneCharacterCollapsed(benchmark::State& state) {
  frame::TfrmKnownShortcuts view(nullptr, nullptr, Registry());
  view.resize(800, 600);
  view.show();
  QApplication::processEvents();
  std::size_t n = 0;
  for (auto _ : state) {
    view.edtDesc->setText(kTexts[n++ % 4]);
    state.PauseTiming();
    view.vtAssignments->collapseAll();
    view.vtAssignments->viewport()->repaint();
    state.ResumeTiming();
    view.vtAssignments->viewport()->repaint();
  }
}
BENCHMARK(BM_Frame_TypeOneCharacterCollapsed)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
