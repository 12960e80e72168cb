// The editor at its largest size (1103 x 675), without a window:
// - its resident memory beyond the plug-in without an editor (measured
//   first, in a fresh process, so that no earlier editor's freed memory
//   hides it), by kind of page;
// - editor creation to its first complete frame, for the process's first
//   editor and repeated;
// - a full repaint;
// - a tick with every meter moving (one slice of meter data fed to the two
//   LED bars, the clipping-amount LED and the two peak read-outs, a tick, a
//   repaint of what changed).
// The repaint and the tick report the heap allocations per frame once their
// frames were drawn once ("allocs") and fail if there is any.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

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

// The resident set of the process, in bytes, by kind of page (from
// /proc/self/smaps): the process's own memory (heap, pages mapped for
// images, thread stacks), the pages of this program's file (its code and the
// embedded files, what the plug-in's library holds), and the pages of other
// files (the system libraries).
struct Resident {
    double anon = 0, ownFile = 0, otherFiles = 0;
    double total() const { return anon + ownFile + otherFiles; }
    Resident operator-(const Resident& o) const {
        return {anon - o.anon, ownFile - o.ownFile, otherFiles - o.otherFiles};
    }
    static Resident now() {
        Resident r;
        char self[4096] = {};
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n <= 0) return r;
        FILE* f = std::fopen("/proc/self/smaps", "r");
        if (!f) return r;
        char line[4352];
        double* kind = &r.anon;
        while (std::fgets(line, sizeof line, f)) {
            unsigned long kb = 0;
            if (std::sscanf(line, "Rss: %lu kB", &kb) == 1) {
                *kind += static_cast<double>(kb) * 1024.0;
                continue;
            }
            // A mapping's first line: address range, permissions, offset, device, inode, path.
            char range[64], path[4096] = {};
            if (std::sscanf(line, "%63s %*s %*s %*s %*s %4095s", range, path) < 1 || !std::strchr(range, '-')) continue;
            if (path[0] != '/')
                kind = &r.anon;  // [heap], [stack], anonymous pages
            else
                kind = std::strcmp(path, self) == 0 ? &r.ownFile : &r.otherFiles;
        }
        std::fclose(f);
        return r;
    }
};

struct EditorMemory {
    Resident added;
    double firstFrameMs = 0;  // the same editor's creation to its first complete frame
};

// What the editor adds to a plug-in instance once it is open at the largest
// size and has drawn its frames: the resident memory (what the system holds
// for the process) and the heap in use. Measured once per process, on the
// first run, before any other editor existed in it: later runs would reuse
// memory that the first one freed.
EditorMemory measureEditorMemory() {
    ovf::OrlanLimiterClient* client = fw::createClient<ovf::OrlanLimiterClient>();
    const Resident before = Resident::now();
    EditorMemory m;
    {
        const auto start = std::chrono::steady_clock::now();
        fw::IGraphics* gui = client->createGraphicsFromHost();
        fw::OffscreenHost host(*dynamic_cast<fw::GUIGraphics*>(gui));
        host.resize(kWidth, kHeight);
        host.paintAll();
        m.firstFrameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        host.move(kWidth / 2, kHeight / 2);
        host.click(kWidth / 2, kHeight / 2);  // closes the notice
        host.release(kWidth / 2, kHeight / 2);
        for (int i = 0; i < 60; ++i) {
            host.tick();
            host.paint();
        }
        m.added = Resident::now() - before;
    }
    fw::destroyClient(client);
    return m;
}

// "rss_MiB": what the editor adds to the resident set (measureEditorMemory),
// of it "anon_MiB" the process's own memory, "lib_MiB" the pages of the
// program's file (the plug-in's code and embedded files, read while the
// editor decodes and draws) and "syslibs_MiB" pages of the system libraries
// first read in this process, which a host has in use already.
// "first_frame_ms": that first editor's creation to its first complete frame,
// the case a host meets (BM_CreationToFirstFrame repeats it in a process
// that has run editors before). The same figures on every repetition.
void BM_ResidentMemoryAtLargestSize(benchmark::State& state) {
    static const EditorMemory m = measureEditorMemory();
    for (auto _ : state) benchmark::DoNotOptimize(m.added.anon);
    state.counters["rss_MiB"] = m.added.total() / kMiB;
    state.counters["anon_MiB"] = m.added.anon / kMiB;
    state.counters["lib_MiB"] = m.added.ownFile / kMiB;
    state.counters["syslibs_MiB"] = m.added.otherFiles / kMiB;
    state.counters["first_frame_ms"] = m.firstFrameMs;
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
