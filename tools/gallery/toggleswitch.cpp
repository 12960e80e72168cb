// Sheet of the toggle switch: the editor's switch images, off, switched by a
// click, back to the default by an Alt-click, resampled to other boxes.
#include "editor/widgets/toggleswitch.h"

#include "tools/gallery/decodedasset.h"
#include "tools/gallery/gallery.h"
#include "tools/gallery/sheet.h"

namespace gallery {

namespace {
constexpr int kTileW = 120, kTileH = 90;
}  // namespace

fw::OwnedImage<fw::RGBA> renderToggleSwitch() {
    // Decoded once and shared by the five tiles.
    const fw::OwnedImage<fw::RGBA> on = decodedAsset(ovf::switchOnImage()), off = decodedAsset(ovf::switchOffImage());
    constexpr int kGap = 16;
    Sheet sheet(20 + 5 * (kTileW + kGap), 48 + Sheet::kCaptionHeight + kTileH + 16,
                "UIImageToggleSwitch (the editor's 32 x 32 switch images)");
    auto col = [](int i) { return 20 + i * (kTileW + kGap); };
    const int y = 44;
    // The three boxes share the centre (60, 45) of the tile, so the sizes can be compared; 48 and
    // 24 force the 32-pixel images to be resampled.
    const fw::box2i box32{44, 29, 76, 61}, box48{36, 21, 84, 69}, box24{48, 33, 72, 57};
    struct State {
        const char* caption;
        fw::box2i box;
        bool startOn;
        bool click;
        fw::MouseState mods;
    } states[] = {
        {"off", box32, false, false, {}},
        {"a click: on", box32, false, true, {}},
        {"on, Alt-click: default", box32, true, true, fw::MouseState{.altPressed = true}},
        {"on at 48 x 48", box48, true, false, {}},
        {"off at 24 x 24", box24, false, false, {}},
    };
    for (int i = 0; i < 5; ++i) {
        const State& s = states[i];
        // The default is off, so the Alt-click on a switch that starts on has a different state to
        // return to. Declared before the tile, it outlives the switch pointing at it.
        fw::BoolParameter param{1, "Section on/off", false};
        param.setFromHost(s.startOn ? 1.0 : 0.0);
        Tile t(kTileW, kTileH);
        t.add<ovf::UIImageToggleSwitch>(s.box, &param, on, off);
        // The middle of the box, which hits the switch whatever its size.
        const int cx = (s.box.min_x + s.box.max_x) / 2, cy = (s.box.min_y + s.box.max_y) / 2;
        if (s.click) {
            // The modifiers travel with the click; for the plain click they are empty. The release
            // completes the gesture before painting.
            t.host().click(cx, cy, fw::MouseButton::left, false, s.mods);
            t.host().release(cx, cy);
        }
        t.paint();
        sheet.put(t, col(i), y, s.caption);
    }
    return sheet.take();
}

}  // namespace gallery
