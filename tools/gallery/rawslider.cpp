// Sheet of the raw slider: at rest, hovered with the ghost handle, dragged,
// in a section that is off, with a bar handle and an inner bar, lit from the
// middle, and horizontal.
#include "editor/widgets/rawslider.h"

#include "tools/gallery/boxoutline.h"
#include "tools/gallery/gallery.h"
#include "tools/gallery/sheet.h"

namespace gallery {

namespace {

constexpr int kTileW = 110, kTileH = 240;
const fw::MouseState kHeld{.leftButtonDown = true};

// One picture of the sheet. A drag takes precedence: when dragToY is 0 or more, the hover position
// is not used.
struct State {
    const char* caption;
    ovf::RawSliderStyle style;
    double value;
    bool sectionOff;
    int hoverX, hoverY;  // tile pixels; negative: no pointer over it
    int dragToY;         // a drag from the handle to this height; negative: none
};

// Draws one state in a tile of its own with fresh parameters, so nothing carries over between
// pictures. The box is in tile pixels, x and y are the tile's place on the sheet.
void drawState(Sheet& sheet, const State& s, fw::box2i box, int tileW, int tileH, int x, int y) {
    fw::LinearFloatParameter param{0, "Amount", "", 0.0, 1.0, 0.5};
    // On by default; states with sectionOff set it to 0 before the slider is created.
    fw::BoolParameter section{1, "Section on/off", true};
    param.setFromHost(s.value);
    if (s.sectionOff) section.setFromHost(0.0);
    Tile t(tileW, tileH);
    t.add<BoxOutline>(box);
    auto* slider = t.add<ovf::UIRawSlider>(box, &param, &section, s.style);
    if (s.dragToY >= 0) {
        // The point is relative to the slider, so the box's corner is added to get tile pixels.
        // Asking the slider where its handle is keeps the drag starting on it for any style or
        // value.
        const ovf::UIRawSlider::Point p = slider->pointOf(static_cast<float>(s.value));
        const int hx = box.min_x + static_cast<int>(p.x), hy = box.min_y + static_cast<int>(p.y);
        t.host().move(hx, hy);
        t.host().click(hx, hy);
        // The drag goes in two steps, first halfway and then to the target. The button is not
        // released, so the slider is painted while held.
        t.host().move(hx, (hy + s.dragToY) / 2, kHeld);
        t.host().move(hx, s.dragToY, kHeld);
    } else if (s.hoverX >= 0) {
        t.host().move(s.hoverX, s.hoverY);
    }
    for (int i = 0; i < 60; ++i) t.host().tick();  // the highlight settles
    t.paint();
    sheet.put(t, x, y, s.caption);
}

}  // namespace

fw::OwnedImage<fw::RGBA> renderRawSlider() {
    constexpr int kGap = 14;
    const int rowH = Sheet::kCaptionHeight + kTileH + 12;
    Sheet sheet(20 + 6 * (kTileW + kGap), 48 + rowH + Sheet::kCaptionHeight + 80 + 12, "UIRawSlider");
    auto col = [](int i) { return 20 + i * (kTileW + kGap); };
    const fw::box2i vbox{35, 20, 75, 220};  // 40 x 200
    ovf::RawSliderStyle bar;
    bar.handleStyle = 1;
    bar.innerBarRatio = 0.12f;
    ovf::RawSliderStyle grows;
    grows.handleRatioHovered = 0.4f;
    // With the value at 0.25 the trail's base lies above the handle, unlike in the other states.
    grows.trailBase = 0.5f;
    const State states[] = {
        {"at rest, 0.3", {}, 0.3, false, -1, -1, -1},    {"hovered: ghost", {}, 0.3, false, 55, 50, -1},
        {"dragged", {}, 0.3, false, -1, -1, 90},         {"section off", {}, 0.7, true, -1, -1, -1},
        {"bar, inner bar", bar, 0.6, false, -1, -1, -1}, {"lit from 0.5, grows", grows, 0.25, false, 55, 160, -1},
    };
    for (int i = 0; i < 6; ++i) drawState(sheet, states[i], vbox, kTileW, kTileH, col(i), 44);

    ovf::RawSliderStyle horizontal;
    horizontal.vertical = false;
    // The second row starts at 44 + 274 = 318; its tiles are 80 high and end at 420, within the
    // sheet's 436.
    const int y2 = 44 + rowH;
    // Two columns and the gap between them, 234 pixels, so the wide tiles line up with columns 0
    // and 2 of the row above.
    const int wideW = 2 * kTileW + kGap;
    drawState(sheet, {"horizontal, 0.7", horizontal, 0.7, false, -1, -1, -1}, fw::box2i{10, 20, 226, 60}, wideW, 80,
              col(0), y2);
    // A copy, so it stays horizontal and differs just in its handle.
    ovf::RawSliderStyle horizontalBar = horizontal;
    horizontalBar.handleStyle = 1;
    drawState(sheet, {"horizontal bar, hovered", horizontalBar, 0.3, false, 180, 40, -1}, fw::box2i{10, 20, 226, 60},
              wideW, 80, col(2), y2);
    return sheet.take();
}

}  // namespace gallery
