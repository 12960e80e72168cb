// The open editor when little changes. The editor opens in an X11 window
// (on the program's own Xvfb) of a client whose audio thread processes
// silence in real time, 512-frame blocks at 48 kHz, as a host's does; for a
// few seconds the window ticks, the meters take their feeds and the editor
// repaints. Reports the pixels repainted per tick (pixels_per_tick) and of
// them those sent to the screen (shown_per_tick), the
// ticks painted per second (frames_per_s) and the CPU time of the editor's
// threads as a share of one core: the window's tick thread (tick_pct), its
// event and painting thread (window_pct), the drawing pool (draw_pct), and
// the audio thread (audio_pct, the processing and the meter feeds).
// Not a timed test: the figures go to the README.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "client/main.h"
#include "framework/core/fpguard.h"
#include "framework/ui/guigraphics.h"
#include "tests/window/x11_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

// CPU time (seconds) of this process's threads whose name starts with `name`.
double threadSeconds(const char* name) {
    double total = 0;
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return 0;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        const std::string base = std::string("/proc/self/task/") + e->d_name;
        char comm[64] = {};
        if (FILE* f = std::fopen((base + "/comm").c_str(), "r")) {
            if (!std::fgets(comm, sizeof comm, f)) comm[0] = 0;
            std::fclose(f);
        }
        if (std::strncmp(comm, name, std::strlen(name)) != 0) continue;
        unsigned long long ns = 0;
        if (FILE* f = std::fopen((base + "/schedstat").c_str(), "r")) {
            if (std::fscanf(f, "%llu", &ns) != 1) ns = 0;
            std::fclose(f);
        }
        total += static_cast<double>(ns) * 1e-9;
    }
    closedir(dir);
    return total;
}

struct Times {
    double tick, window, draw, audio;
    static Times now() {
        return {threadSeconds("ovf-tick"), threadSeconds("ovf-window"), threadSeconds("ovf-draw"),
                threadSeconds("bench-audio")};
    }
};

// A host's audio thread: silence in 512-frame blocks at the real-time pace.
class SilentAudio {
public:
    explicit SilentAudio(ovf::OrlanLimiterClient& client) : client_(client) {
        thread_ = std::thread([this] { run(); });
    }
    ~SilentAudio() {
        stop_ = true;
        thread_.join();
    }

private:
    void run() {
        pthread_setname_np(pthread_self(), "bench-audio");
        std::vector<float> in(512, 0.0f), outL(512), outR(512);
        const float* ins[2] = {in.data(), in.data()};
        float* outs[2] = {outL.data(), outR.data()};
        const auto block = std::chrono::nanoseconds(512LL * 1'000'000'000 / 48000);
        auto next = Clock::now();
        while (!stop_) {
            {
                fw::FPControlGuard guard;
                client_.processAudioFromHost(ins, outs, 512, {});
            }
            next += block;
            std::this_thread::sleep_until(next);
        }
    }
    ovf::OrlanLimiterClient& client_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// range(0): 1 with the free-edition notice shown (as the editor opens), 0 closed.
void BM_IdleEditorInWindow(benchmark::State& state) {
    if (x11test::xvfbDisplay().empty()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    constexpr int kWidth = 735, kHeight = 450;
    x11test::Connection x;
    const Window parent = x11test::createParent(x, kWidth, kHeight);
    auto* client = fw::createClient<ovf::OrlanLimiterClient>();
    client->resetFromHost(48000, 512, 2, 2);
    auto* gui = dynamic_cast<fw::GUIGraphics*>(client->createGraphicsFromHost());
    void* child = gui ? gui->openUI(x11test::asHandle(parent), nullptr, fw::GraphicsBackend::x11) : nullptr;
    if (!child) {
        state.SkipWithError("the editor did not open");
        fw::destroyClient(client);
        return;
    }
    if (state.range(0) == 0) x11test::click(x, x11test::asWindow(child), kWidth / 2, kHeight / 2);
    {
        SilentAudio audio(*client);
        std::this_thread::sleep_for(std::chrono::seconds(1));  // the first paints, the notice's click
        const double seconds = 4.0;
        for (auto _ : state) {
            const Times t0 = Times::now();
            const uint64_t f0 = gui->framesPainted(), p0 = gui->pixelsPainted(), s0 = gui->pixelsShown();
            const auto w0 = Clock::now();
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
            const double wall = std::chrono::duration<double>(Clock::now() - w0).count();
            const Times t1 = Times::now();
            const double frames = static_cast<double>(gui->framesPainted() - f0);
            const double pixels = static_cast<double>(gui->pixelsPainted() - p0);
            const double shown = static_cast<double>(gui->pixelsShown() - s0);
            state.counters["tick_pct"] = 100 * (t1.tick - t0.tick) / wall;
            state.counters["window_pct"] = 100 * (t1.window - t0.window) / wall;
            state.counters["draw_pct"] = 100 * (t1.draw - t0.draw) / wall;
            state.counters["audio_pct"] = 100 * (t1.audio - t0.audio) / wall;
            state.counters["frames_per_s"] = frames / wall;
            state.counters["pixels_per_tick"] = frames > 0 ? pixels / frames : 0;
            state.counters["shown_per_tick"] = frames > 0 ? shown / frames : 0;
        }
    }
    gui->closeUI();
    fw::destroyClient(client);
}

}  // namespace

BENCHMARK(BM_IdleEditorInWindow)->ArgName("notice")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
