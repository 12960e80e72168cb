// Sheet of the horizontal menus: the float menu and the dropdown closed,
// hovered and opened over the labels to their right, the fixed menu with its
// hovered and current cells, and with an image strip.
#include <cmath>
#include <string_view>

#include "editor/widgets/dropdown.h"
#include "editor/widgets/fixedhorizontalmenu.h"
#include "editor/widgets/horizontalfloatmenu.h"
#include "editor/widgets/label.h"
#include "framework/graphics/canvas.h"
#include "tools/gallery/gallery.h"
#include "tools/gallery/sheet.h"

namespace gallery {

namespace {

// The parameter's value is the index of the current label: four labels go with a range of 0 to 3,
// and 2 means x4.
const std::string_view kRatios[] = {"x1", "x2", "x4", "x8"};
const std::string_view kModes[] = {"Soft", "Hard", "Tape", "Tube", "Diode"};
constexpr int kTileW = 360, kTileH = 70;
constexpr fw::box2i kFloatBox{20, 20, 260, 44};   // four cells of 60 columns
constexpr fw::box2i kFixedBox{20, 18, 340, 50};   // five cells of 64 columns

// Called before the menu is added, so that an open menu lies over the labels. They start at x 90,
// right of the first cell (20 to 80), but reach into the full box, which ends at 260.
void addNeighbours(Tile& t) {
    const fw::RGBA grey{210, 210, 210, 255};
    t.add<ovf::UILabel>(fw::box2i{90, 15, 200, 50}, galleryFont(), grey, 16, "Ceiling");
    t.add<ovf::UILabel>(fw::box2i{210, 15, 340, 50}, galleryFont(), grey, 16, "-3.00 db");
}

// Five frames of 64 x 32 side by side: a curve drawn harder from frame to frame.
fw::OwnedImage<fw::RGBA> modeStrip() {
    fw::OwnedImage<fw::RGBA> img(5 * 64, 32);
    fw::Canvas c;
    c.initialize(img.toRef());
    for (int k = 0; k < 5; ++k) {
        const float x0 = static_cast<float>(k * 64);
        c.fillStyle(fw::RGBA{40, 90, 150, 150});
        // Leaves a margin of 6 on all sides of the frame: 6 + 52 + 6 = 64 and 6 + 20 + 6 = 32.
        c.fillRect(x0 + 6, 6, 52, 20);
        c.fillStyle(fw::RGBA{250, 200, 90, 255});
        for (int i = 0; i < 44; ++i) {
            // Maps i from 0..43 to u from -1..1.
            const float u = static_cast<float>(i) / 43.0f * 2.0f - 1.0f;
            const float drive = 1.0f + 2.5f * static_cast<float>(k);
            // Dividing by tanh(drive) makes each curve end at exactly -1 and 1, whatever its drive
            // (1, 3.5, 6, 8.5, 11), so only the steepness changes. The drive is at least 1, so the
            // divisor is never 0.
            const float v = std::tanh(drive * u) / std::tanh(drive);
            // Image y grows downwards, hence the minus: v from -1 to 1 runs from y 24 up to y 8.
            c.fillCircle(x0 + 10 + static_cast<float>(i), 16 - 8 * v, 1.5f);
        }
    }
    return img;
}

// The menu is handed the parameter's address, so callers declare the parameter before the tile,
// which is then destroyed first.
template <typename Menu>
Menu* addMenu(Tile& t, fw::IntegerParameter& p, fw::box2i box, ovf::MenuLabels labels) {
    return t.add<Menu>(box, &p, labels, galleryFont());
}

// Press and release at one point. No move is sent, so callers place the hovering pointer
// themselves afterwards.
void clickAt(Tile& t, int x, int y) {
    t.host().click(x, y);
    t.host().release(x, y);
}

}  // namespace

// Each block builds its own parameter and tile, so no state carries over between pictures. Pointer
// events must come before paint(), and paint() before the tile is put on the sheet.
fw::OwnedImage<fw::RGBA> renderHorizontalMenus() {
    const int rowH = kTileH + Sheet::kCaptionHeight + 14;
    Sheet sheet(2 * (kTileW + 30) + 10, 3 * rowH + 40,
                "Horizontal menus: UIhorizontalfloatmenu, UIDropdown, UIFixedHorizontalmenu");
    auto col = [](int i) { return 20 + i * (kTileW + 30); };
    auto row = [rowH](int i) { return 40 + i * rowH; };

    {
        fw::IntegerParameter p{0, "Ratio", "", 0, 3, 1};
        Tile t(kTileW, kTileH);
        addNeighbours(t);
        addMenu<ovf::UIhorizontalfloatmenu>(t, p, kFloatBox, kRatios);
        t.paint();
        sheet.put(t, col(0), row(0), "Float menu: closed, labels beside it");
    }
    {
        fw::IntegerParameter p{0, "Ratio", "", 0, 3, 1};
        Tile t(kTileW, kTileH);
        addNeighbours(t);
        addMenu<ovf::UIhorizontalfloatmenu>(t, p, kFloatBox, kRatios);
        clickAt(t, 30, 30);
        // x = 170, the middle of cell 2 (140 to 200), which is x4.
        t.host().move(20 + 2 * 60 + 30, 30);
        t.paint();
        sheet.put(t, col(1), row(0), "Float menu: open over them, on x4");
    }
    {
        fw::IntegerParameter p{0, "Ratio", "", 0, 3, 2};
        Tile t(kTileW, kTileH);
        addNeighbours(t);
        addMenu<ovf::UIDropdown>(t, p, kFloatBox, kRatios);
        t.host().move(30, 30);
        t.paint();
        sheet.put(t, col(0), row(1), "Dropdown: closed, hovered");
    }
    {
        fw::IntegerParameter p{0, "Ratio", "", 0, 3, 2};
        Tile t(kTileW, kTileH);
        addNeighbours(t);
        addMenu<ovf::UIDropdown>(t, p, kFloatBox, kRatios);
        clickAt(t, 30, 30);
        // x = 230, the middle of cell 3. The pointer only moves there without a click, so the
        // value stays 2 (x4).
        t.host().move(20 + 3 * 60 + 30, 30);
        t.paint();
        sheet.put(t, col(1), row(1), "Dropdown: open, on x8 (x4 current)");
    }
    {
        fw::IntegerParameter p{0, "Mode", "", 0, 4, 1};
        Tile t(kTileW, kTileH);
        addMenu<ovf::UIFixedHorizontalmenu>(t, p, kFixedBox, kModes);
        // x = 242, inside cell 3 (212 to 276), while the value 1 keeps Hard current.
        t.host().move(20 + 3 * 64 + 30, 30);
        t.paint();
        sheet.put(t, col(0), row(2), "Fixed menu: Hard current, on Tube");
    }
    {
        fw::IntegerParameter p{0, "Mode", "", 0, 4, 3};
        Tile t(kTileW, kTileH);
        auto* m = addMenu<ovf::UIFixedHorizontalmenu>(t, p, kFixedBox, kModes);
        // The strip has one 64 x 32 frame per label, the size of a cell in kFixedBox: 320 / 5 = 64
        // wide and 50 - 18 = 32 high.
        m->setImage(modeStrip());
        t.paint();
        sheet.put(t, col(1), row(2), "Fixed menu: image strip, Tube current");
    }
    return sheet.take();
}

}  // namespace gallery
