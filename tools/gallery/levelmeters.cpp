// Sheet of the level meter family: the level meter as built and after a
// click, the bar graph unfed and fed, the bar level label.
#include <vector>

#include "editor/widgets/bargraph.h"
#include "editor/widgets/barlevellabel.h"
#include "editor/widgets/levelmeter.h"
#include "tools/gallery/gallery.h"
#include "tools/gallery/sheet.h"

namespace gallery {

namespace {

constexpr int kTileW = 130, kTileH = 200;

// Twelve bars, red at the top through amber to green.
const fw::RGBA kBars[] = {{240, 50, 40, 255},  {240, 90, 40, 255},  {240, 150, 40, 255}, {230, 200, 40, 255},
                          {180, 220, 50, 255}, {120, 220, 60, 255}, {80, 210, 70, 255},  {60, 200, 80, 255},
                          {60, 190, 90, 255},  {60, 180, 100, 255}, {60, 170, 110, 255}, {60, 160, 120, 255}};

}  // namespace

fw::OwnedImage<fw::RGBA> renderLevelMeters() {
    // 200 for the tile, 22 for the caption and a gap of 14 make 236, so the rows start at 40 and
    // 276 and the sheet measures 530 x 512.
    const int rowH = kTileH + Sheet::kCaptionHeight + 14;
    Sheet sheet(3 * (kTileW + 40) + 20, 2 * rowH + 40, "Level meter, bar graph and bar level label");
    auto col = [](int i) { return 20 + i * (kTileW + 40); };
    auto row = [rowH](int i) { return 40 + i * rowH; };

    {
        Tile t(kTileW, kTileH);
        t.add<ovf::UILevelMeter>(fw::box2i{35, 20, 95, 180});
        t.paint();
        sheet.put(t, col(0), row(0), "Level meter: as built");
    }
    {
        Tile t(kTileW, kTileH);
        t.add<ovf::UILevelMeter>(fw::box2i{35, 20, 95, 180});
        // The point lies inside the meter's box. The click comes before the first paint, so the
        // picture shows just the state it leaves behind.
        t.host().click(60, 100);
        t.paint();
        sheet.put(t, col(1), row(0), "Level meter: after a click");
    }
    {
        // Both parameters are declared ahead of the tile and so outlive the labels that are given
        // their addresses.
        fw::LinearFloatParameter ceiling{5, "Ceiling", "db", -60.0, 0.0, -3.0};
        fw::LinearFloatParameter mix{8, "Mix", "%", 0.0, 100.0, 100.0};
        Tile t(kTileW, kTileH);
        const fw::RGBA light{230, 226, 220, 255};
        t.add<ovf::UIBarLevelLabel>(fw::box2i{15, 40, 115, 70}, &ceiling, galleryFont(), light);
        // Same parameter as the label above with the last argument set, so the two can be compared
        // directly. The third label keeps that argument but has another unit and range.
        t.add<ovf::UIBarLevelLabel>(fw::box2i{15, 80, 115, 110}, &ceiling, galleryFont(), light, true);
        t.add<ovf::UIBarLevelLabel>(fw::box2i{15, 120, 115, 150}, &mix, galleryFont(), light, true);
        t.paint();
        sheet.put(t, col(2), row(0), "Bar level labels");
    }
    {
        // The last argument puts the panel on the diffuse map, since the bar graph draws on the
        // PBR layer.
        Tile t(kTileW, kTileH, true);
        t.add<ovf::UIBargraph>(fw::box2i{25, 15, 105, 185}, kBars, -60.0f, 6.0f);
        t.paint();
        sheet.put(t, col(0), row(1), "Bar graph: no values");
    }
    {
        Tile t(kTileW, kTileH, true);
        auto* g = t.add<ovf::UIBargraph>(fw::box2i{25, 15, 105, 185}, kBars, -60.0f, 6.0f);
        // On the scale of 66 dB from -60 to +6, -12 lies 48 dB up (about 73 %) and -30 lies 30 dB
        // up (about 45 %).
        const float levels[] = {-12.0f, -30.0f};
        g->setValues(levels);
        t.paint();
        sheet.put(t, col(1), row(1), "Bar graph: -12 and -30 dB");
    }
    {
        Tile t(kTileW, kTileH, true);
        auto* g = t.add<ovf::UIBargraph>(fw::box2i{25, 15, 105, 185}, kBars, -60.0f, 6.0f);
        // The two ends of the scale: 6 is exactly its top, while -70 lies 10 dB below its bottom
        // and tests a value out of range.
        const float levels[] = {6.0f, -70.0f};
        g->setValues(levels);
        t.paint();
        sheet.put(t, col(2), row(1), "Bar graph: full and empty");
    }
    return sheet.take();
}

}  // namespace gallery
