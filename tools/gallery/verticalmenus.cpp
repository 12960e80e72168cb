// Sheet of the vertical menus: closed, hovered, opened over the widgets
// below them, with an image strip, and after a choice that wrote its preset
// row into two further parameters.
#include <string_view>

#include "editor/widgets/adv_paramlabel.h"
#include "editor/widgets/downverticalpresetmenu.h"
#include "editor/widgets/label.h"
#include "editor/widgets/upverticalmenu.h"
#include "framework/graphics/canvas.h"
#include "tools/gallery/gallery.h"
#include "tools/gallery/sheet.h"

namespace gallery {

namespace {

const std::string_view kPresets[] = {"Preset 1", "Preset 2", "Preset 3", "Preset 4", "Preset 5", "Preset 6"};
constexpr int kTileW = 200, kTileH = 250;
constexpr fw::box2i kMenuBox{30, 20, 170, 212};  // six cells of 32 rows

// The parameters of one tile: the menu's and the two its preset rows fill.
struct Params {
    fw::IntegerParameter preset{0, "Preset", "", 0, 5, 1};
    fw::LinearFloatParameter frequency{17, "Frequency", "Hz", 20.0, 20000.0, 1000.0, "%2.0f"};
    fw::LinearFloatParameter ratio{18, "Ratio", ":1", 1.0, 10.0, 2.0, "%2.2f"};
    fw::Parameter* table[19] = {};
    Params() {
        table[17] = &frequency;
        table[18] = &ratio;
    }
};

// Two text labels where the open menu will lie.
void addNeighbours(Tile& t) {
    const fw::RGBA grey{210, 210, 210, 255};
    t.add<ovf::UILabel>(fw::box2i{20, 70, 180, 100}, galleryFont(), grey, 16, "Ceiling -3.00 db");
    t.add<ovf::UILabel>(fw::box2i{20, 140, 180, 170}, galleryFont(), grey, 16, "Mix 100.00 %");
}

// Six frames of 140 x 32: a band that warms up from frame to frame, with
// k + 1 pips, fading out to the right.
fw::OwnedImage<fw::RGBA> presetStrip() {
    fw::OwnedImage<fw::RGBA> img(140, 6 * 32);
    fw::Canvas c;
    c.initialize(img.toRef());
    for (int k = 0; k < 6; ++k) {
        const float y = static_cast<float>(k * 32);
        for (int x = 0; x < 140; x += 4) {
            c.fillStyle(fw::RGBA{static_cast<uint8_t>(60 + 35 * k), static_cast<uint8_t>(120 + 8 * k),
                                 static_cast<uint8_t>(200 - 30 * k), static_cast<uint8_t>(230 - x * 3 / 2)});
            c.fillRect(static_cast<float>(x), y + 3, 4, 26);
        }
        c.fillStyle(fw::RGBA{250, 245, 235, 255});
        for (int p = 0; p <= k; ++p) c.fillCircle(20.0f + 18.0f * static_cast<float>(p), y + 16, 5);
    }
    return img;
}

template <typename Menu>
Menu* addMenu(Tile& t, Params& p) {
    return t.add<Menu>(kMenuBox, &p.preset, std::span<fw::Parameter* const>(p.table), ovf::MenuLabels(kPresets),
                       galleryFont());
}

// Menu coordinates to tile pixels.
int tx(int x) { return kMenuBox.min_x + x; }
int ty(int y) { return kMenuBox.min_y + y; }

}  // namespace

fw::OwnedImage<fw::RGBA> renderVerticalMenus() {
    Sheet sheet(3 * (kTileW + 30) + 10, 2 * (kTileH + Sheet::kCaptionHeight + 16) + 40,
                "Vertical menus: UIUpVerticalmenu, UIDownVerticalpresetmenu");
    const int row0 = 40, row1 = row0 + kTileH + Sheet::kCaptionHeight + 16;
    auto col = [](int i) { return 20 + i * (kTileW + 30); };

    {  // closed, over two labels: only the current value's cell is there
        Params p;
        Tile t(kTileW, kTileH);
        addNeighbours(t);
        addMenu<ovf::UIUpVerticalmenu>(t, p);
        t.paint();
        sheet.put(t, col(0), row0, "Up menu: closed");
    }
    {  // closed, the pointer over it
        Params p;
        Tile t(kTileW, kTileH);
        addNeighbours(t);
        addMenu<ovf::UIUpVerticalmenu>(t, p);
        t.host().move(tx(70), ty(10));
        t.paint();
        sheet.put(t, col(1), row0, "Up menu: closed, hovered");
    }
    {  // open over the labels, the pointer over "Preset 4"
        Params p;
        Tile t(kTileW, kTileH);
        addNeighbours(t);
        addMenu<ovf::UIUpVerticalmenu>(t, p);
        t.host().click(tx(70), ty(10));
        t.host().release(tx(70), ty(10));
        t.host().move(tx(70), ty(3 * 32 + 16));
        t.paint();
        sheet.put(t, col(2), row0, "Up menu: open, on Preset 4");
    }
    {  // the preset menu open, the pointer over the current value
        Params p;
        Tile t(kTileW, kTileH);
        addNeighbours(t);
        addMenu<ovf::UIDownVerticalpresetmenu>(t, p);
        t.host().click(tx(70), ty(10));
        t.host().release(tx(70), ty(10));
        t.host().move(tx(70), ty(1 * 32 + 16));
        t.paint();
        sheet.put(t, col(0), row1, "Preset menu: open, on current");
    }
    {  // with an image strip: frames instead of texts
        Params p;
        Tile t(kTileW, kTileH);
        addNeighbours(t);
        auto* m = addMenu<ovf::UIDownVerticalpresetmenu>(t, p);
        m->setImage(presetStrip());
        t.host().click(tx(70), ty(10));
        t.host().release(tx(70), ty(10));
        t.host().move(tx(70), ty(4 * 32 + 16));
        t.paint();
        sheet.put(t, col(1), row1, "Preset menu: image strip");
    }
    {  // after choosing Preset 4: row 3 wrote 3700 Hz and 1.5:1
        Params p;
        Tile t(kTileW, kTileH);
        addMenu<ovf::UIDownVerticalpresetmenu>(t, p);
        const fw::RGBA grey{210, 210, 210, 255};
        for (auto [param, y] : {std::pair{&p.frequency, 120}, std::pair{&p.ratio, 170}}) {
            auto* l = t.add<ovf::UIAdvParamLabel>(fw::box2i{20, y, 180, y + 30}, param);
            l->font(galleryFont());
            l->showDecimals(true);
            l->color(grey);
            l->textSize(16.0f);
        }
        t.add<ovf::UILabel>(fw::box2i{10, 90, 190, 115}, galleryFont(), fw::RGBA{236, 160, 60, 255}, 13,
                            "its preset row wrote");
        t.host().click(tx(70), ty(10));
        t.host().release(tx(70), ty(10));
        t.host().click(tx(70), ty(3 * 32 + 16));
        t.host().release(tx(70), ty(3 * 32 + 16));
        t.host().move(5, kTileH - 5);
        t.host().tick();
        t.paint();
        sheet.put(t, col(2), row1, "Preset menu: Preset 4 chosen");
    }
    return sheet.take();
}

}  // namespace gallery
