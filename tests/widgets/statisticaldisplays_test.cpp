// The statistical level displays: the mean and deviation bars of a known
// window, steady and loud inputs, empty windows, inputs that are not levels
// (NaN, infinities, negative values, empty and huge blocks), the FIFO's
// sliding window across ticks, the PBR depth, partial repaints.
#include <cmath>
#include <limits>
#include <vector>

#include "editor/widgets/leveldisplay.h"
#include "editor/widgets/levellabeldisplay.h"
#include "editor/widgets/rmsleveldisplay.h"
#include "framework/graphics/blend.h"
#include "widget_host.h"

namespace {

using namespace wtest;
using ovf::UILevelDisplay;
using ovf::UILevelLabelDisplay;
using ovf::UIRMSLevelDisplay;

constexpr box2i kBox{30, 20, 70, 150};  // 40 x 130: margin 10, bars from x 10 to 30
const RGBA kBar{200, 40, 40, 255};
const RGBA kDeviation{95, 120, 138, 20};
constexpr float kInf = std::numeric_limits<float>::infinity();

template <typename W>
struct Display : Hosted<W> {
    // Subsampling 1: each value fed is one value of the window.
    Display() : Hosted<W>(100, 170, kBox, kBar, 1024, 1) {}
    void feed(std::vector<float> v) { this->widget->sendLinearFeedbackToUI(v.data(), static_cast<int>(v.size()), 48000.0f); }
    void tickAndPaint(double dt = 0) {
        this->host.tick(dt);
        this->host.paint();
    }
};

using FedTypes = ::testing::Types<UILevelDisplay, UIRMSLevelDisplay>;
template <typename W>
struct FedDisplays : ::testing::Test {};
TYPED_TEST_SUITE(FedDisplays, FedTypes);

// The colour of a pixel fully inside the bars whose tops lie above it.
RGBA barsOver(RGBA bg, bool mean, bool deviation) {
    RGBA c = bg;
    if (mean) c = compositeOver(kBar, c, kBar.a);
    if (deviation) c = compositeOver(kDeviation, c, kDeviation.a);
    return c;
}

TYPED_TEST(FedDisplays, KnownWindowGivesTheMeanAndTheDeviationBars) {
    Display<TypeParam> d;
    EXPECT_FLOAT_EQ(d.widget->scale(), 1.0f);
    EXPECT_FLOAT_EQ(d.widget->margin(), 10.0f);
    // 128 values at -40 dB and 128 at -20 dB: mean -30, deviation 10.
    std::vector<float> v;
    for (int i = 0; i < 256; ++i) v.push_back(i % 2 ? 0.1f : 0.01f);
    d.feed(v);
    d.tickAndPaint();
    const auto l = d.widget->levels();
    ASSERT_TRUE(l.any);
    EXPECT_NEAR(l.mean, -30.0f, 1e-3f);
    EXPECT_NEAR(l.high, -20.0f, 1e-3f);
    // Tops: 10 + (30/119) 110 = 37.73 and 10 + (20/119) 110 = 28.49.
    EXPECT_NEAR(d.widget->barTop(l.mean), 37.731f, 1e-3f);
    EXPECT_NEAR(d.widget->barTop(l.high), 28.487f, 1e-3f);
    struct Row {
        int y;
        bool mean, deviation;
    } rows[] = {{5, false, false}, {27, false, false}, {29, false, true},   {36, false, true},
                {38, true, true},  {119, true, true},  {120, false, false}, {125, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.y);
        for (int x : {10, 20, 29}) EXPECT_EQ(d.at(x, r.y), barsOver(d.background(x, r.y), r.mean, r.deviation));
        for (int x : {0, 9, 30, 39}) EXPECT_EQ(d.at(x, r.y), d.background(x, r.y));  // the margins
    }
    expectTiledRepaintEqualsFull(d);
}

TYPED_TEST(FedDisplays, SteadyInputLoudInputAndSilence) {
    struct Case {
        const char* what;
        float input;
        float top;  // of both bars; NAN: no bar at all
    } cases[] = {
        {"0.1: -20 dB, no deviation", 0.1f, 10.0f + 20.0f / 119.0f * 110.0f},
        {"above 1.0: full bars", 3.0f, 10.0f},
        {"-130 dB: an empty bar", 3.1622776e-7f, 120.0f},
        {"silence: -inf counts as the lowest level", 0.0f, 120.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Display<TypeParam> d;
        d.feed(std::vector<float>(300, k.input));
        d.tickAndPaint();
        const auto l = d.widget->levels();
        ASSERT_TRUE(l.any);
        EXPECT_NEAR(d.widget->barTop(l.mean), k.top, 2e-3f);
        EXPECT_NEAR(d.widget->barTop(l.high), k.top, 2e-3f);
        const int below = static_cast<int>(std::ceil(k.top)), above = static_cast<int>(std::floor(k.top)) - 1;
        if (below < 120) {
            EXPECT_EQ(d.at(20, below), barsOver(d.background(20, below), true, true));
        }
        EXPECT_EQ(d.at(20, above), d.background(20, above));
    }
}

TYPED_TEST(FedDisplays, InputsThatAreNotLevelsDrawNoNaN) {
    Display<TypeParam> d;
    // Before any data: nothing to draw, and a tick asks for no repaint.
    EXPECT_FALSE(d.widget->levels().any);
    const uint32_t before = d.widget->dirtyGeneration();
    d.host.tick();
    EXPECT_EQ(d.widget->dirtyGeneration(), before);
    EXPECT_EQ(countChangedPixels(d), 0);
    // Empty and null blocks: nothing.
    d.widget->sendLinearFeedbackToUI(nullptr, 100, 48000.0f);
    d.widget->sendLinearFeedbackToUI(std::vector<float>(4, 0.5f).data(), 0, 48000.0f);
    d.host.tick();
    EXPECT_EQ(d.widget->dirtyGeneration(), before);
    // Negative values and NaN give NaN decibels: left out. Infinity is the loudest level.
    d.feed({-0.5f, std::nanf(""), -kInf, kInf});
    d.tickAndPaint();
    auto l = d.widget->levels();
    ASSERT_TRUE(l.any);
    EXPECT_EQ(l.mean, 0.0f);  // +inf dominates: drawn as 0 dB
    EXPECT_FALSE(std::isnan(l.high));
    // Only values that are not levels: nothing drawn.
    Display<TypeParam> e;
    e.feed(std::vector<float>(256, -1.0f));
    e.tickAndPaint();
    EXPECT_FALSE(e.widget->levels().any);
    EXPECT_EQ(countChangedPixels(e), 0);
    // Half silence, half -20 dB: -inf counts as the floor, so the mean bar is
    // empty and the deviation bar reaches -20 dB.
    Display<TypeParam> f;
    std::vector<float> half;
    for (int i = 0; i < 256; ++i) half.push_back(i % 2 ? 0.1f : 0.0f);
    f.feed(half);
    f.tickAndPaint();
    l = f.widget->levels();
    EXPECT_LT(l.mean, -119.0f);
    EXPECT_NEAR(l.high, -20.0f, 1e-2f);
}

TYPED_TEST(FedDisplays, HugeBlocksAreFedInPartsAndTheWindowSlides) {
    Display<TypeParam> d;
    // 100 000 values: more than the scratch buffer and the FIFO; the FIFO keeps the newest 1024.
    std::vector<float> v(100000, 0.01f);
    for (int i = 100000 - 1024; i < 100000; ++i) v[static_cast<size_t>(i)] = 0.1f;
    d.feed(v);
    d.tickAndPaint();
    for (float x : d.widget->window()) EXPECT_NEAR(x, -20.0f, 1e-3f);
    // Ticks slide the window by the elapsed time at the FIFO's rate: 1/48000 s per value.
    d.feed(std::vector<float>(2000, 1.0f));  // overwrites the oldest: the FIFO holds 1024 values of 0 dB
    d.host.tick(0.0);
    for (float x : d.widget->window()) EXPECT_NEAR(x, 0.0f, 1e-3f);
}

TYPED_TEST(FedDisplays, EachTickSlidesTheWindowByTheElapsedTime) {
    Display<TypeParam> d;
    std::vector<float> v(256, 0.01f);
    v.resize(512, 0.1f);
    d.feed(v);
    d.host.tick(0.0);
    EXPECT_NEAR(d.widget->levels().mean, -40.0f, 1e-3f);
    d.host.tick(256.0 / 48000.0);  // reads the same 256 values, then lets them go
    EXPECT_NEAR(d.widget->levels().mean, -40.0f, 1e-3f);
    d.host.tick(0.0);
    EXPECT_NEAR(d.widget->levels().mean, -20.0f, 1e-3f);
}

TYPED_TEST(FedDisplays, PressesItsBoxDownOnThePBRLayer) {
    Display<TypeParam> d;
    const ImageRef<L16> depth = d.gui.depthMap();
    EXPECT_EQ(depth.at(kBox.min_x, kBox.min_y).l, 15000);
    EXPECT_EQ(depth.at(kBox.max_x - 1, kBox.max_y - 1).l, 15000);
    EXPECT_EQ(depth.at(kBox.max_x, kBox.min_y).l, 0);
    // A tick that brought values repaints the raw layer only.
    d.widget->setDirtyWhole(UILayer::allLayers);
    d.host.paint();
    d.gui.depthMap().at(kBox.min_x, kBox.min_y).l = 1;
    d.feed(std::vector<float>(10, 0.5f));
    d.tickAndPaint();
    EXPECT_EQ(depth.at(kBox.min_x, kBox.min_y).l, 1);
}

// The label display with its FIFO reachable, as a feed would fill it.
struct FilledLabelDisplay : UILevelLabelDisplay {
    explicit FilledLabelDisplay(UIContext& c) : UILevelLabelDisplay(c, 1024, 1) {}
    void pushDb(const std::vector<float>& db) { fifo().pushData(db.data(), static_cast<int>(db.size()), 48000.0f); }
};

TEST(LevelLabelDisplay, DarkBackgroundThenRedAndBrownBars) {
    Hosted<FilledLabelDisplay> d(100, 170, kBox);
    const RGBA dark{0, 5, 8, 255}, red{200, 5, 8, 255}, brown{100, 55, 8, 55};
    for (int y : {0, 60, 129})
        for (int x : {0, 20, 39}) EXPECT_EQ(d.at(x, y), dark);  // no data: the background alone
    std::vector<float> db;
    for (int i = 0; i < 256; ++i) db.push_back(i % 2 ? -20.0f : -40.0f);
    d.widget->pushDb(db);
    d.host.tick();
    d.host.paint();
    EXPECT_EQ(d.at(20, 20), dark);
    EXPECT_EQ(d.at(20, 33), compositeOver(brown, dark, brown.a));
    EXPECT_EQ(d.at(20, 80), compositeOver(brown, red, brown.a));
    EXPECT_EQ(d.at(5, 80), dark);
    expectTiledRepaintEqualsFull(d);
}

}  // namespace
