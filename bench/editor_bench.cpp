// The editor at its largest size (1103 x 675), without a window:
// - its resident memory beyond the plug-in without an editor (measured
//   first, in a fresh process, so that no earlier editor's freed memory
//   hides it);
// - editor creation to its first complete frame;
// - a full repaint;
// - a tick with every meter moving (one slice of meter data fed to the two
//   LED bars, the clipping-amount LED and the two peak read-outs, a tick, a
//   repaint of what changed).
// The repaint and the tick report the heap allocations per frame once their
// frames were drawn once ("allocs") and fail if there is any.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

#include "client/main.h"
#include "editor/offscreeneditor.h"
#include "framework/ui/offscreen.h"
#include "tests/support/allocation_counter.h"

namespace {

constexpr int kWidth = 1103, kHeight = 675;
constexpr double kMiB = 1024.0 * 1024.0;

void reportAllocations(benchmark::State& state, const alloccount::Scope& scope) {
    if (!alloccount::kAllocationsCounted) return;
    const long n = scope.count();
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kAvgIterations);
    if (n > 0) state.SkipWithError("the editor allocated during its frames");
}

// Resident set of the process, in bytes.
double residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// Heap bytes in use (main arena and mapped blocks).
double heapBytes() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

struct EditorMemory {
    double rssMiB = 0, heapMiB = 0;
};

// What the editor adds to a plug-in instance once it is open at the largest
// size and has drawn its frames: the resident memory (what the system holds
// for the process) and the heap in use. Measured once per process, on the
// first run, before any other editor existed in it: later runs would reuse
// memory that the first one freed.
EditorMemory measureEditorMemory() {
    ovf::OrlanLimiterClient* client = fw::createClient<ovf::OrlanLimiterClient>();
    const double rss0 = residentBytes(), heap0 = heapBytes();
    EditorMemory m;
    {
        fw::IGraphics* gui = client->createGraphicsFromHost();
        fw::OffscreenHost host(*dynamic_cast<fw::GUIGraphics*>(gui));
        host.resize(kWidth, kHeight);
        host.paintAll();
        host.move(kWidth / 2, kHeight / 2);
        host.click(kWidth / 2, kHeight / 2);  // closes the notice
        host.release(kWidth / 2, kHeight / 2);
        for (int i = 0; i < 60; ++i) {
            host.tick();
            host.paint();
        }
        m.rssMiB = (residentBytes() - rss0) / kMiB;
        m.heapMiB = (heapBytes() - heap0) / kMiB;
    }
    fw::destroyClient(client);
    return m;
}

// "rss_MiB" and "heap_MiB": see measureEditorMemory (the same figures on every
// repetition).
void BM_ResidentMemoryAtLargestSize(benchmark::State& state) {
    static const EditorMemory m = measureEditorMemory();
    for (auto _ : state) benchmark::DoNotOptimize(m.rssMiB);
    state.counters["rss_MiB"] = m.rssMiB;
    state.counters["heap_MiB"] = m.heapMiB;
}

// From the host's request for the editor to the first complete frame at the
// largest size: the editor's construction (font, images, widgets, drawing
// threads), its layout, the background resampled, and every widget drawn.
// The client is made and destroyed outside the timing.
void BM_CreationToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        ovf::OrlanLimiterClient* client = fw::createClient<ovf::OrlanLimiterClient>();
        state.ResumeTiming();
        fw::IGraphics* gui = client->createGraphicsFromHost();
        fw::OffscreenHost host(*dynamic_cast<fw::GUIGraphics*>(gui));
        host.resize(kWidth, kHeight);
        host.paintAll();
        benchmark::DoNotOptimize(host.image().pixels);
        benchmark::ClobberMemory();
        state.PauseTiming();
        fw::destroyClient(client);  // destroys the editor
        state.ResumeTiming();
    }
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

// Registered first: benchmarks run in this order.
BENCHMARK(BM_ResidentMemoryAtLargestSize)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreationToFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRepaint)->ArgName("notice")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickWithMetersMoving)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
