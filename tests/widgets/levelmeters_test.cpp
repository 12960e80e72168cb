// The level meter, the bar graph and the bar level label: the meter's columns
// at its initial and reset values and its click that passes on, the bar
// graph's lighting, values and PBR maps, the label's text, redraws and
// partial repaints.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "editor/widgets/bargraph.h"
#include "editor/widgets/barlevellabel.h"
#include "editor/widgets/levelmeter.h"
#include "widget_host.h"

namespace {

using namespace wtest;
using ovf::UIBargraph;
using ovf::UIBarLevelLabel;
using ovf::UILevelMeter;

// ------------------------------------------------------------ level meter

const RGBA kTop{232, 96, 90, 255};

TEST(LevelMeter, InitialValuesShowOnlyTheHangingColumn) {
    // 30 x 100: m = 6, b = 6; both segments of the first column lie below the
    // box; the second column spans x 26 to 32 (cut at 30), 90.9 pixels deep.
    Hosted<UILevelMeter> h(100, 140, box2i{20, 20, 50, 120});
    EXPECT_EQ(h.widget->level1(), -119.0f);
    for (int y : {0, 50, 89}) {
        SCOPED_TRACE(y);
        for (int x : {26, 29}) EXPECT_EQ(h.at(x, y), kTop);
        for (int x : {0, 6, 11, 15, 25}) EXPECT_EQ(h.at(x, y), h.background(x, y));
    }
    const RGBA edge = h.at(27, 90);  // 0.909 covered
    EXPECT_NE(edge, kTop);
    EXPECT_NE(edge, h.background(27, 90));
    EXPECT_EQ(h.at(27, 91), h.background(27, 91));
    expectTiledRepaintEqualsFull(h);
}

TEST(LevelMeter, ClickResetsOnceAndPassesOn) {
    HostGui gui(100, 140);
    OffscreenHost host(gui);
    std::vector<std::string> log;
    auto* below = new uitest::LogElement(gui.uiContext(), "below", &log);
    auto* meter = new UILevelMeter(gui.uiContext());
    gui.addChild(below);
    gui.addChild(meter);
    host.resize(100, 140);
    below->setPosition(box2i{0, 0, 100, 140});
    meter->setPosition(box2i{20, 20, 50, 120});
    host.paintAll();
    const uint32_t g0 = meter->dirtyGeneration();
    EXPECT_TRUE(host.click(30, 30));
    EXPECT_EQ(std::count(log.begin(), log.end(), "below:click"), 1);  // not taken by the meter
    EXPECT_EQ(meter->level1(), -99.91357421875f);
    EXPECT_EQ(meter->level2(), -99.91357421875f);
    EXPECT_EQ(meter->level3(), 1.0000011920928955f);
    const uint32_t g1 = meter->dirtyGeneration();
    EXPECT_GT(g1, g0);
    host.paint();
    // Depth (1.0000012 + 60) * 100 / 66 = 92.42: rows 0..91 full.
    EXPECT_EQ(host.image().at(20 + 27, 20 + 91), kTop);
    EXPECT_NE(host.image().at(20 + 27, 20 + 92), kTop);
    host.click(30, 30);  // already reset: nothing changes
    EXPECT_EQ(meter->dirtyGeneration(), g1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "below:click"), 2);
    gui.destroyChildren();
}

// --------------------------------------------------------------- bar graph

TEST(Bargraph, LightingOfTenBarsAtHalfScale) {
    // Bars 0 to 4 (t from 1.0 down to 0.556) unlit, bar 5 (t = 0.444, s = 0.417) 93, bars 6 to 9 lit.
    const int expected[] = {0, 0, 0, 0, 0, 93, 160, 160, 160, 160};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(UIBargraph::barAlpha(i, 10, 0.5f), expected[i]) << i;
    // No value: unlit. A single bar follows the value as the bottom bar does.
    EXPECT_EQ(UIBargraph::barAlpha(9, 10, std::nanf("")), 0);
    EXPECT_EQ(UIBargraph::barAlpha(0, 1, 0.0f), 0);
    EXPECT_EQ(UIBargraph::barAlpha(0, 1, 0.5f), 80);
    EXPECT_EQ(UIBargraph::barAlpha(0, 1, 1.0f), 160);
}

const RGBA kColors[] = {{250, 40, 40, 255}, {250, 160, 40, 255}, {200, 220, 40, 255}, {80, 220, 60, 255},
                        {60, 200, 80, 255}, {60, 180, 100, 255}, {60, 160, 120, 255}, {60, 140, 140, 255},
                        {60, 120, 160, 255}, {60, 100, 180, 255}};

struct Graph : Hosted<UIBargraph> {
    Graph() : Hosted<UIBargraph>(140, 240, box2i{20, 20, 120, 220}, std::span<const RGBA>(kColors), -60.0f, 0.0f) {}
    // Centre of bar i of a channel, editor pixels: box 100 x 200, m = 6,
    // pitch 18.8, hw = 44, bar 30.8 x 15.04.
    static int cx(int channel) { return 20 + static_cast<int>(6 + (channel ? 1.15f : 0.15f) * 44 + 15.4f); }
    static int cy(int i) { return 20 + static_cast<int>(6 + (i + 0.1f) * 18.8f + 7.5f); }
};

TEST(Bargraph, ValuesMapTheLevelRangeAndClamp) {
    Graph g;
    EXPECT_TRUE(std::isnan(g.widget->getValue(0)));
    const float a[] = {-30.0f, 6.0f};
    g.widget->setValues(a);
    EXPECT_FLOAT_EQ(g.widget->getValue(0), 0.5f);
    EXPECT_EQ(g.widget->getValue(1), 1.0f);  // above the maximum
    const float b[] = {-90.0f};  // only channel 0 given
    g.widget->setValues(b);
    EXPECT_EQ(g.widget->getValue(0), 0.0f);
    EXPECT_EQ(g.widget->getValue(1), 1.0f);
    const float c[] = {std::nanf(""), -std::numeric_limits<float>::infinity()};
    g.widget->setValues(c);
    EXPECT_TRUE(std::isnan(g.widget->getValue(0)));
    EXPECT_EQ(g.widget->getValue(1), 0.0f);
}

TEST(Bargraph, BarsInTheDiffuseDepthAndMaterialMaps) {
    Graph g;
    const float half[] = {-30.0f, -60.0f};  // channel 0 at 0.5, channel 1 at 0
    const uint32_t before = g.widget->dirtyGeneration();
    g.widget->setValues(half);
    EXPECT_GT(g.widget->dirtyGeneration(), before);
    g.host.paint();
    const ImageRef<RGBA> diffuse = g.gui.diffuseMap(), material = g.gui.materialMap();
    const ImageRef<L16> depth = g.gui.depthMap();
    auto dim = [](RGBA c, int a) {
        auto ch = [a](uint8_t v) { return static_cast<uint8_t>((v * (a + 255) + 255) / 510); };
        return RGBA{ch(c.r), ch(c.g), ch(c.b), static_cast<uint8_t>(a)};
    };
    const int alpha0[] = {0, 0, 0, 0, 0, 93, 160, 160, 160, 160};
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(diffuse.at(Graph::cx(0), Graph::cy(i)), dim(kColors[i], alpha0[i]));
        EXPECT_EQ(diffuse.at(Graph::cx(1), Graph::cy(i)), dim(kColors[i], 0));
        EXPECT_EQ(depth.at(Graph::cx(0), Graph::cy(i)).l, 16000);
        EXPECT_EQ(material.at(Graph::cx(1), Graph::cy(i)), (RGBA{0, 128, 255, 255}));
    }
    // Between the columns and between the bars: nothing drawn.
    EXPECT_EQ(depth.at(20 + 50, Graph::cy(3)).l, 0);
    EXPECT_EQ(depth.at(Graph::cx(0), 20 + 6).l, 0);  // the top margin
    // Partial repaints give the maps of a full one.
    g.widget->setDirtyWhole();
    g.host.paint();
    const std::vector<RGBA> full = uitest::copyPixels(diffuse);
    for (int ty = 0; ty < 7; ++ty)
        for (int tx = 0; tx < 3; ++tx)
            g.widget->setDirty(box2i{tx * 34, ty * 29, tx * 34 + 34, ty * 29 + 29}, UILayer::allLayers);
    g.host.paint();
    EXPECT_EQ(uitest::copyPixels(diffuse), full);
}

TEST(Bargraph, NoBarColoursDrawNothing) {
    HostGui gui(100, 100);
    OffscreenHost host(gui);
    auto* g = new UIBargraph(gui.uiContext(), {}, 0.0f, 1.0f);
    gui.addChild(g);
    host.resize(100, 100);
    g->setPosition(box2i{0, 0, 100, 100});
    const float v[] = {0.5f, 0.5f};
    g->setValues(v);
    host.paintAll();
    EXPECT_EQ(gui.depthMap().at(30, 50).l, 0);
    gui.destroyChildren();
}

// -------------------------------------------------------- bar level label

struct LabelCase {
    bool showDecimals;
    double value;
    const char* text;
};

TEST(BarLevelLabel, ShowsTheParameterTextCentred) {
    const LabelCase cases[] = {{false, -3.0, "-3 db"}, {true, -3.0, "-3.00 db"}, {true, -41.5, "-41.50 db"}};
    for (const LabelCase& k : cases) {
        SCOPED_TRACE(k.text);
        PluginParams p;
        p.ceiling.setFromHost(p.ceiling.toNormalized(k.value));
        const RGBA color{20, 20, 20, 255};
        Hosted<UIBarLevelLabel> h(200, 60, box2i{30, 10, 150, 40}, &p.ceiling, displayFont(), color,
                                  k.showDecimals);
        EXPECT_EQ(h.widget->paramString(), k.text);
        // The same text drawn by the test at the box's centre.
        OwnedImage<RGBA> ref(200, 60);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x) ref.at(x, y) = backgroundAt(x, y);
        fillText(ref.toRef(), displayFont(), k.text, 10.0f, 0.5f, color, 90.0f, 25.0f);
        EXPECT_TRUE(uitest::sameImage(h.host.image(), ref.toRef()));
        expectTiledRepaintEqualsFull(h);
    }
}

TEST(BarLevelLabel, RedrawsOnEveryTickAndChangeAndLeavesWithItsListener) {
    PluginParams p;
    {
        Hosted<UIBarLevelLabel> h(200, 60, box2i{30, 10, 150, 40}, &p.ceiling, displayFont(), RGBA{0, 0, 0, 255});
        EXPECT_EQ(p.ceiling.listenerCount(), 1);
        uint32_t g = h.widget->dirtyGeneration();
        h.host.tick();
        EXPECT_GT(h.widget->dirtyGeneration(), g);
        g = h.widget->dirtyGeneration();
        p.ceiling.setFromHost(0.5);
        EXPECT_GT(h.widget->dirtyGeneration(), g);
        h.host.paint();
        EXPECT_EQ(h.widget->paramString(), "-30 db");
    }
    EXPECT_EQ(p.ceiling.listenerCount(), 0);
}

}  // namespace
