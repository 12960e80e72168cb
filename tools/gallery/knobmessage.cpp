// Sheet of the knob with message: the editor's 80-pixel filmstrip at three
// values, turned with its message shown, the 96-pixel one scaled, and an
// integer parameter.
#include "editor/widgets/flatdemoknob.h"
#include "tools/gallery/decodedasset.h"
#include "tools/gallery/gallery.h"
#include "tools/gallery/sheet.h"

namespace gallery {

namespace {

constexpr int kTileW = 130, kTileH = 130;
const fw::MouseState kHeld{.leftButtonDown = true};

}  // namespace

fw::OwnedImage<fw::RGBA> renderKnobWithMessage() {
    const fw::OwnedImage<fw::RGBA> knob80 = decodedAsset(ovf::knob80Filmstrip());
    const fw::OwnedImage<fw::RGBA> knob96 = decodedAsset(ovf::knob96Filmstrip());
    constexpr int kGap = 14, kFrames = 101;
    // Five columns of 144 pixels after a 20-pixel margin give a width of 740. The height comes to
    // 216: tiles put at 44 have their pixels from 66 to 196.
    Sheet sheet(20 + 5 * (kTileW + kGap), 48 + Sheet::kCaptionHeight + kTileH + 16,
                "UIFilmstripdemoKnob (the editor's knob filmstrips)");
    auto col = [](int i) { return 20 + i * (kTileW + kGap); };
    // Both boxes are centred in the 130-pixel tile. The first fits the 80-pixel frames exactly;
    // the second is 110 wide, so the 96-pixel frames have to be scaled up.
    const fw::box2i box80{25, 25, 105, 105}, box110{10, 10, 120, 120};
    const double values[] = {0.0, 0.5, 1.0};
    for (int i = 0; i < 3; ++i) {
        // Declared before the tile, so it is destroyed after the tile and the knob that holds its
        // address.
        fw::LinearFloatParameter gain{0, "Gain", "dB", -36.0, 36.0, 0.0};
        // The value is normalised: 0, 0.5 and 1 stand for -36, 0 and +36 dB.
        gain.setFromHost(values[i]);
        Tile t(kTileW, kTileH);
        t.add<ovf::UIFilmstripdemoKnob>(box80, &gain, knob80, kFrames, galleryFont());
        t.paint();
        static const char* const captions[] = {"value 0", "value 0.5", "value 1"};
        sheet.put(t, col(i), 44, captions[i]);
    }
    {
        fw::LinearFloatParameter gain{0, "Gain", "dB", -36.0, 36.0, 0.0};
        Tile t(kTileW, kTileH);
        auto* k = t.add<ovf::UIFilmstripdemoKnob>(box80, &gain, knob80, kFrames, galleryFont());
        // Fixed text, not derived from the parameter, so it need not match the value the drag
        // reaches.
        k->displayMessage("+9.0 dB");
        t.host().move(65, 65);
        // No release follows: the moves below report the button as held, and the tile is painted
        // in mid-drag.
        t.host().click(65, 65);
        t.host().move(65, 45, kHeld);  // up a quarter of the box: a sixteenth of the range
        t.host().move(65, -15, kHeld);
        t.paint();
        sheet.put(t, col(3), 44, "turned, message shown");
    }
    {
        fw::IntegerParameter steps{1, "Steps", "", 0, 8, 6};
        Tile t(kTileW, kTileH);
        t.add<ovf::UIFilmstripdemoKnob>(box110, &steps, knob96, kFrames, galleryFont());
        t.paint();
        sheet.put(t, col(4), 44, "96 px frames, 6 of 0..8");
    }
    return sheet.take();
}

}  // namespace gallery
