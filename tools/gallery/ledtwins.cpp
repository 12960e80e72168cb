// Sheet of the upright twins of the editor's LED bar and clipping-amount LED:
// unfed, fed, and (the bar) fed loud then quieter, its hold marker above.
#include <vector>

#include "editor/widgets/led_clippingamt_vertical.h"
#include "editor/widgets/ledbargraph_vertical.h"
#include "tools/gallery/gallery.h"
#include "tools/gallery/sheet.h"

namespace gallery {

namespace {
constexpr int kTileW = 124, kTileH = 240;
constexpr float kRate = 48000.0f;
}  // namespace

fw::OwnedImage<fw::RGBA> renderLedTwins() {
    constexpr int kGap = 14;
    Sheet sheet(20 + 6 * (kTileW + kGap), 48 + Sheet::kCaptionHeight + kTileH + 16,
                "UILEDBargraph_vertical and UILED_clippingamt_vertical");
    auto col = [](int i) { return 20 + i * (kTileW + kGap); };
    // Linear sample values for the bar (scale -60..+6 dB), then as many
    // quieter blocks; clipping amounts in dB for the LED (scale 0..9).
    const struct {
        const char* caption;
        float level;
        int ticksAfter;
    } bars[] = {{"bar: unfed", -1.0f, 0}, {"bar: -12 dB", 0.25f, 0}, {"bar: +3, then -11 dB", 1.41f, 40}},
      leds[] = {{"LED: unfed", -1.0f, 0}, {"LED: 2 dB (dim top)", 2.0f, 0}, {"LED: 9 dB", 9.0f, 0}};
    std::vector<float> block(512);
    for (int i = 0; i < 3; ++i) {
        Tile t(kTileW, kTileH);
        auto* bar = t.add<ovf::UILEDBargraph_vertical>(fw::box2i{42, 20, 82, 220}, -60.0f, 6.0f, 12, 24, 36, 128);
        if (bars[i].level >= 0.0f) {
            std::fill(block.begin(), block.end(), bars[i].level);
            bar->sendLinearValueToUI(block.data(), 512, kRate);
            t.host().tick();
            std::fill(block.begin(), block.end(), bars[i].level * 0.2f);
            for (int k = 0; k < bars[i].ticksAfter; ++k) {
                bar->sendLinearValueToUI(block.data(), 512, kRate);
                t.host().tick();
            }
        }
        t.paint();
        sheet.put(t, col(i), 44, bars[i].caption);
    }
    for (int i = 0; i < 3; ++i) {
        Tile t(kTileW, kTileH);
        auto* led = t.add<ovf::UILED_clippingamt_vertical>(fw::box2i{47, 20, 77, 220}, 0.0f, 9.0f, 1, 3, 5, 7);
        if (leds[i].level >= 0.0f) {
            std::fill(block.begin(), block.end(), leds[i].level);
            led->sendLinearValueToUI(block.data(), 512, kRate);
            t.host().tick();
        }
        t.paint();
        sheet.put(t, col(3 + i), 44, leds[i].caption);
    }
    return sheet.take();
}

}  // namespace gallery
