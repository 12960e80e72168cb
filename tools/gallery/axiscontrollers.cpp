// Sheet of the axis controllers, and of the bend curve, the clipping curves'
// twin that the editor does not create: each as built, after a click,
// hovered, and in a drag.
#include "editor/widgets/uibendcurve.h"
#include "editor/widgets/xaxiscontroller.h"
#include "editor/widgets/yaxiscontroller.h"
#include "editor/widgets/ybarcontroller.h"
#include "tools/gallery/boxoutline.h"
#include "tools/gallery/gallery.h"
#include "tools/gallery/sheet.h"

namespace gallery {

namespace {

constexpr int kTileW = 140, kTileH = 140;
constexpr fw::RGBA kLabel{214, 210, 204, 255};
const fw::MouseState kHeld{.leftButtonDown = true};

// The states of one row: the controller's box in the tile and the pointer
// positions (tile pixels) of the click, the hover and the drag.
struct Row {
    const char* name;
    fw::box2i box;
    int clickX, clickY;
    int hoverX, hoverY;
    int dragX, dragY;  // the drag goes there from the click, in three moves
    const char* dragCaption;
};

// A click where the pointer moved to.
void clickAt(Tile& t, int x, int y) {
    t.host().move(x, y);
    t.host().click(x, y);
    t.host().release(x, y);
}

// The widget over a frame that shows its box.
template <typename W>
void addOutlined(Tile& t, fw::box2i box, fw::FloatParameter* param) {
    t.add<BoxOutline>(box);
    t.add<W>(box, param);
}

template <typename W>
void drawRow(Sheet& sheet, const Row& r, int y, auto col) {
    sheet.text(16, y + Sheet::kCaptionHeight + kTileH / 2, r.name, 13.0f, kLabel);
    fw::LinearFloatParameter param{0, "Amount", "", 0.0, 1.0, 0.25};
    {
        Tile t(kTileW, kTileH);
        addOutlined<W>(t, r.box, &param);
        t.paint();
        sheet.put(t, col(0), y, "as built");
    }
    {
        Tile t(kTileW, kTileH);
        addOutlined<W>(t, r.box, &param);
        clickAt(t, r.clickX, r.clickY);
        t.host().move(kTileW - 1, kTileH - 1);  // the pointer leaves
        t.paint();
        sheet.put(t, col(1), y, "after a click");
    }
    {
        Tile t(kTileW, kTileH);
        addOutlined<W>(t, r.box, &param);
        clickAt(t, r.clickX, r.clickY);
        t.host().move(r.hoverX, r.hoverY);
        t.paint();
        sheet.put(t, col(2), y, "then hovered");
    }
    {
        Tile t(kTileW, kTileH);
        addOutlined<W>(t, r.box, &param);
        t.host().move(r.clickX, r.clickY);
        t.host().click(r.clickX, r.clickY);
        for (int i = 1; i <= 3; ++i)
            t.host().move(r.clickX + (r.dragX - r.clickX) * i / 3, r.clickY + (r.dragY - r.clickY) * i / 3, kHeld);
        t.paint();
        sheet.put(t, col(3), y, r.dragCaption);
    }
}

}  // namespace

fw::OwnedImage<fw::RGBA> renderAxisControllers() {
    constexpr int kNameW = 190, kGap = 14;
    const int rowH = Sheet::kCaptionHeight + kTileH + 12;
    Sheet sheet(kNameW + 4 * (kTileW + kGap) + 6, 48 + 4 * rowH + 6, "Axis controllers and the bend curve");
    auto col = [](int i) { return kNameW + i * (kTileW + kGap); };
    auto row = [rowH](int i) { return 44 + i * rowH; };
    // Vertical ones: a 40 x 110 box; the horizontal one 120 x 40.
    const fw::box2i vbox{50, 15, 90, 125}, hbox{10, 50, 130, 90}, square{30, 30, 110, 110};
    drawRow<ovf::UIYBARController>(sheet, {"UIYBARController", vbox, 70, 60, 60, 100, 70, 25, "dragged up"}, row(0),
                                   col);
    drawRow<ovf::UIYAXISController>(
        sheet, {"UIYAXISController", vbox, 70, 80, 62, 35, 130, 40, "dragged out to the right"}, row(1), col);
    drawRow<ovf::UIXAXISController>(sheet, {"UIXAXISController", hbox, 40, 70, 100, 62, 110, 74, "dragged right"},
                                    row(2), col);
    drawRow<ovf::UIBendcurve>(sheet, {"UIBendcurve", square, 70, 90, 50, 50, 70, 50, "dragged up"}, row(3), col);
    return sheet.take();
}

}  // namespace gallery
