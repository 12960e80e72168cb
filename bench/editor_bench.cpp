// The editor at its largest size (1103 x 675), without a window: a full
// repaint, and a tick with the meters moving (one slice of meter data fed to
// each meter, a tick, a repaint of what changed). Each benchmark reports the
// heap allocations per frame once its frames were drawn once ("allocs")
// and fails if there is any.
#include <benchmark/benchmark.h>

#include "editor/offscreeneditor.h"
#include "tests/support/allocation_counter.h"

namespace {

constexpr int kWidth = 1103, kHeight = 675;

void reportAllocations(benchmark::State& state, const alloccount::Scope& scope) {
    if (!alloccount::kAllocationsCounted) return;
    const long n = scope.count();
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kAvgIterations);
    if (n > 0) state.SkipWithError("the editor allocated during its frames");
}

// range(0): 1 with the free-edition notice shown (as the editor opens), 0 closed.
void BM_FullRepaint(benchmark::State& state) {
    ovf::OffscreenEditor editor;
    editor.resize(kWidth, kHeight);
    if (state.range(0) == 0) editor.click(kWidth / 2, kHeight / 2);
    editor.paintAll();
    editor.paintAll();
    alloccount::Scope scope;
    for (auto _ : state) {
        benchmark::DoNotOptimize(editor.paintAll().pixels);
        benchmark::ClobberMemory();
    }
    reportAllocations(state, scope);
}

void BM_TickWithMetersMoving(benchmark::State& state) {
    ovf::OffscreenEditor editor;
    editor.resize(kWidth, kHeight);
    editor.click(kWidth / 2, kHeight / 2);  // the notice would hide the meters
    ovf::MeterLoop loop;
    for (int i = 0; i < loop.period; ++i) loop.frame(editor);
    alloccount::Scope scope;
    for (auto _ : state) {
        loop.frame(editor);
        benchmark::ClobberMemory();
    }
    reportAllocations(state, scope);
}

}  // namespace

BENCHMARK(BM_FullRepaint)->ArgName("notice")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickWithMetersMoving)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
