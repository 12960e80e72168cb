// Resampling of the editor's background: 735 x 450 to the editor's sizes.
#include <benchmark/benchmark.h>

#include <cmath>

#include "framework/graphics/resize.h"

namespace {

// Fills a fixed test pattern, the same on every run. The first two values wrap modulo 256 (x = 40,
// y = 0 gives 280, stored as 24), while the sine keeps the third between 28 and 228, so its
// conversion from double stays in range.
fw::OwnedImage<fw::RGBA> picture(int w, int h) {
    fw::OwnedImage<fw::RGBA> img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.at(x, y) = fw::RGBA{static_cast<uint8_t>(x * 7 + y), static_cast<uint8_t>(x ^ y),
                                    static_cast<uint8_t>(128 + 100 * std::sin(x * 0.05)), 255};
    return img;
}

// Both images and the resizer are made before the timed loop, so the iterations measure resizing
// with one reused resizer.
void resizeBackground(benchmark::State& state, fw::ResizeMode mode) {
    const auto src = picture(735, 450);
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    fw::OwnedImage<fw::RGBA> dst(w, h);
    fw::Resizer r;
    for (auto _ : state) {
        r.resize(src.toRef(), dst.toRef(), mode);
        // Together these make the pixels count as observed, so the compiler cannot drop the resize
        // as unused work.
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    // Items are destination pixels, 744525 per iteration at 1103 x 675.
    state.SetItemsProcessed(state.iterations() * int64_t{w} * h);
}

void BM_ResizeLinear(benchmark::State& state) { resizeBackground(state, fw::ResizeMode::linear); }
void BM_ResizeSrgbAlpha(benchmark::State& state) { resizeBackground(state, fw::ResizeMode::srgbStraightAlpha); }

// One-shot form: contributor lists and buffers rebuilt on every call, as
// after a change of editor size.
void BM_ResizeLinearOneShot(benchmark::State& state) {
    const auto src = picture(735, 450);
    fw::OwnedImage<fw::RGBA> dst(1103, 675);
    for (auto _ : state) {
        fw::resizeImage(src.toRef(), dst.toRef(), fw::ResizeMode::linear);
        benchmark::DoNotOptimize(dst.data());
    }
}

}  // namespace

// The sizes are 1.5, 0.75 and 1.25 times 735 x 450, rounded to whole pixels.
BENCHMARK(BM_ResizeLinear)->Args({1103, 675})->Args({551, 337})->Args({919, 562})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeSrgbAlpha)->Args({1103, 675})->Args({551, 337})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeLinearOneShot)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
