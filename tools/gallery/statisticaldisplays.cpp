// Sheet of the statistical level displays: unfed, fed a steady level, a
// fluctuating one and a loud one, the RMS display, and the label display on
// its dark background.
#include <cmath>
#include <vector>

#include "editor/widgets/leveldisplay.h"
#include "editor/widgets/levellabeldisplay.h"
#include "editor/widgets/rmsleveldisplay.h"
#include "tools/gallery/gallery.h"
#include "tools/gallery/sheet.h"

namespace gallery {

namespace {

constexpr int kTileW = 130, kTileH = 200;
constexpr fw::box2i kBox{35, 20, 95, 180};  // 60 x 160
constexpr fw::RGBA kBarColor{236, 160, 60, 255};

// Feeds one second of levels at 48 kHz in 512-value blocks, ticking at 60 Hz,
// then paints.
template <typename D>
void feed(Tile& t, D* d, float (*level)(int)) {
    std::vector<float> block(512);
    int n = 0;
    for (int b = 0; b < 94; ++b) {
        for (float& v : block) v = level(n++);
        d->sendLinearFeedbackToUI(block.data(), 512, 48000.0f);
        if (b % 2 == 1) t.host().tick(1.0 / 60.0);
    }
    t.paint();
}

}  // namespace

fw::OwnedImage<fw::RGBA> renderStatisticalDisplays() {
    const int rowH = kTileH + Sheet::kCaptionHeight + 14;
    Sheet sheet(3 * (kTileW + 40) + 20, 2 * rowH + 40, "Statistical level displays: mean bar and mean + deviation");
    auto col = [](int i) { return 20 + i * (kTileW + 40); };
    auto row = [rowH](int i) { return 40 + i * rowH; };

    {
        Tile t(kTileW, kTileH);
        t.add<ovf::UILevelDisplay>(kBox, kBarColor);
        t.paint();
        sheet.put(t, col(0), row(0), "Level display: no feed");
    }
    {
        Tile t(kTileW, kTileH);
        auto* d = t.add<ovf::UILevelDisplay>(kBox, kBarColor);
        feed(t, d, [](int) { return 0.1f; });
        sheet.put(t, col(1), row(0), "Steady -20 dB");
    }
    {
        Tile t(kTileW, kTileH);
        auto* d = t.add<ovf::UILevelDisplay>(kBox, kBarColor);
        // A level swinging between -60 and about -6 dB: the translucent band
        // above the mean bar is the deviation.
        feed(t, d, [](int n) {
            const float s = 0.5f + 0.5f * std::sin(static_cast<float>(n) * 0.003f);
            return 0.001f + 0.5f * s * s * s;
        });
        sheet.put(t, col(2), row(0), "Swinging level");
    }
    {
        Tile t(kTileW, kTileH);
        auto* d = t.add<ovf::UIRMSLevelDisplay>(kBox, fw::RGBA{90, 190, 120, 255});
        feed(t, d, [](int n) { return 0.02f + 0.3f * std::fabs(std::sin(static_cast<float>(n) * 0.0011f)); });
        sheet.put(t, col(0), row(1), "RMS display, fed");
    }
    {
        Tile t(kTileW, kTileH);
        auto* d = t.add<ovf::UILevelDisplay>(kBox, kBarColor);
        feed(t, d, [](int) { return 1.6f; });
        sheet.put(t, col(1), row(1), "Above 0 dB: full");
    }
    {
        Tile t(kTileW, kTileH);
        t.add<ovf::UILevelLabelDisplay>(kBox);
        t.paint();
        sheet.put(t, col(2), row(1), "Label display (no feed)");
    }
    return sheet.take();
}

}  // namespace gallery
