// Where the editor puts its widgets at each of its six sizes, the value
// labels' text size, and what a reflow marks dirty.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/gui.h"
#include "editor/offscreeneditor.h"
#include "editor_test_helpers.h"

namespace {

using fw::box2i;
using ovf::OffscreenEditor;
using ovf::OrlanLimiterGUI;

struct Row {
    const char* name;
    int child;  // place in the editor's child list
    box2i at735, at478, at1103;
};

// The editor's layout at 735 x 450 and at its smallest and largest sizes
// (each scaled coordinate rounded from the single-precision product).
const Row kRows[] = {
    {"knob p0", 0, {224, 413, 256, 445}, {146, 269, 166, 289}, {336, 620, 384, 668}},
    {"label p0", 1, {245, 410, 345, 450}, {159, 267, 224, 293}, {368, 615, 518, 675}},
    {"switch p1", 2, {8, 80, 40, 112}, {5, 52, 26, 73}, {12, 120, 60, 168}},
    {"bottom curve", 3, {149, 166, 229, 246}, {97, 108, 149, 160}, {224, 249, 344, 369}},
    {"label p3", 4, {48, 207, 148, 237}, {31, 135, 96, 154}, {72, 311, 222, 356}},
    {"top curve", 5, {69, 86, 149, 166}, {45, 56, 97, 108}, {104, 129, 224, 249}},
    {"label p2", 6, {154, 89, 254, 119}, {100, 58, 165, 77}, {231, 134, 381, 179}},
    {"clipping LED", 7, {155, 32, 195, 52}, {101, 21, 127, 34}, {233, 48, 293, 78}},
    {"switch p4", 8, {258, 80, 290, 112}, {168, 52, 189, 73}, {387, 120, 435, 168}},
    {"knob p6", 9, {460, 110, 540, 190}, {299, 72, 351, 124}, {690, 165, 810, 285}},
    {"label p6", 10, {449, 70, 549, 110}, {292, 46, 357, 72}, {674, 105, 824, 165}},
    {"knob p5", 11, {320, 110, 400, 190}, {208, 72, 260, 124}, {480, 165, 600, 285}},
    {"label p5", 12, {310, 70, 410, 110}, {202, 46, 267, 72}, {465, 105, 615, 165}},
    {"knob p7", 13, {610, 100, 706, 196}, {397, 65, 459, 127}, {915, 150, 1059, 294}},
    {"label p7", 14, {608, 70, 708, 110}, {395, 46, 460, 72}, {912, 105, 1062, 165}},
    {"input bar", 15, {245, 318, 745, 338}, {159, 207, 485, 220}, {368, 477, 1118, 507}},
    {"output bar", 16, {245, 343, 745, 363}, {159, 223, 485, 236}, {368, 515, 1118, 545}},
    {"input read-out", 17, {200, 313, 300, 343}, {130, 204, 195, 223}, {300, 470, 450, 515}},
    {"output read-out", 18, {200, 338, 300, 368}, {130, 220, 195, 239}, {300, 507, 450, 552}},
    {"version label", 19, {5, 343, 105, 373}, {3, 223, 68, 243}, {8, 515, 158, 560}},
    {"knob p8", 20, {461, 413, 493, 445}, {300, 269, 321, 289}, {692, 620, 740, 668}},
    {"label p8", 21, {482, 410, 582, 450}, {313, 267, 378, 293}, {723, 615, 873, 675}},
    {"notice", 22, {30, 50, 680, 350}, {20, 33, 442, 228}, {45, 75, 1020, 525}},
    {"resizer", 23, {705, 420, 735, 450}, {448, 263, 478, 293}, {1073, 645, 1103, 675}},
};

struct Size {
    int w, h;
    float textSize, letterSpacing;
};
const Size kSizes[] = {
    {478, 293, 10.405442f, 1.3006803f}, {551, 338, 11.994557f, 1.4993197f}, {625, 383, 13.605442f, 1.7006803f},
    {735, 450, 16.0f, 2.0f},           {919, 563, 20.005442f, 2.5006802f}, {1103, 675, 24.010885f, 3.0013607f},
};

const int kValueLabelChildren[] = {1, 4, 6, 10, 12, 14, 21};

void expectLayout(OrlanLimiterGUI& gui, box2i Row::*column) {
    ASSERT_EQ(gui.childCount(), OrlanLimiterGUI::numWidgets);
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(gui.child(row.child)->position(), row.*column);
    }
}

// Each size taken fresh, then the default size again after the two extremes.
TEST(EditorLayout, EveryBoxAtTheWorkedSizes) {
    struct Step {
        int w, h;
        box2i Row::*column;
    };
    OffscreenEditor e;
    for (const Step step : {Step{735, 450, &Row::at735}, Step{478, 293, &Row::at478}, Step{1103, 675, &Row::at1103},
                            Step{478, 293, &Row::at478}, Step{735, 450, &Row::at735}}) {
        SCOPED_TRACE(std::to_string(step.w) + "x" + std::to_string(step.h));
        e.resize(step.w, step.h);
        expectLayout(e.gui(), step.column);
    }
}

TEST(EditorLayout, TheSixSizesAreTheOnlyOnes) {
    const fw::SizeConstraints c = OrlanLimiterGUI::makeSizeConstraints();
    ASSERT_EQ(c.numSizes(), 6);
    for (int i = 0; i < 6; ++i) {
        int w = 0, h = 0;
        c.sizeAt(i, &w, &h);
        EXPECT_EQ(w, kSizes[i].w);
        EXPECT_EQ(h, kSizes[i].h);
    }
    OffscreenEditor e;
    // A size in between goes to the nearest ratio: (800/735 + 500/450) / 2 = 1.100 -> 1.0.
    EXPECT_TRUE(e.gui().requestUIResize(800, 500));
    EXPECT_EQ(e.gui().currentWidth(), 735);
    EXPECT_EQ(e.gui().currentHeight(), 450);
    EXPECT_TRUE(e.gui().requestUIResize(2000, 2000));
    EXPECT_EQ(e.gui().currentWidth(), 1103);
    EXPECT_EQ(e.gui().currentHeight(), 675);
}

// At each size: the editor takes it, the background fills every pixel that
// no widget covers, the resizer sits in the corner, the two curves meet at a
// corner, and the value labels' text follows the scale while the other texts
// keep theirs.
TEST(EditorLayout, RendersAtEachOfTheSixSizes) {
    for (const Size& size : kSizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        OffscreenEditor e;
        OrlanLimiterGUI& gui = e.gui();
        e.resize(size.w, size.h);
        const fw::ImageRef<fw::RGBA> image = e.paint();
        ASSERT_EQ(image.w, size.w);
        ASSERT_EQ(image.h, size.h);
        EXPECT_EQ(gui.position(), (box2i{0, 0, size.w, size.h}));

        const fw::OwnedImage<fw::RGBA>& bg = gui.cachedBackground();
        ASSERT_EQ(bg.width(), size.w);
        ASSERT_EQ(bg.height(), size.h);
        long uncovered = 0, wrong = 0;
        for (int y = 0; y < size.h; ++y)
            for (int x = 0; x < size.w; ++x) {
                bool covered = false;
                for (int i = 0; i < gui.childCount() && !covered; ++i) covered = gui.child(i)->position().contains(x, y);
                if (covered) continue;
                ++uncovered;
                if (!editortest::sameRGB(image.at(x, y), bg.at(x, y))) ++wrong;
            }
        EXPECT_GT(uncovered, size.w * size.h / 4);
        EXPECT_EQ(wrong, 0) << "pixels outside every widget that are not the background";

        EXPECT_EQ(gui.child(23)->position(), (box2i{size.w - 30, size.h - 30, size.w, size.h}));
        const box2i top = gui.child(5)->position(), bottom = gui.child(3)->position();
        EXPECT_EQ(top.max_x, bottom.min_x);
        EXPECT_EQ(top.max_y, bottom.min_y);

        for (int child : kValueLabelChildren) {
            auto* label = dynamic_cast<ovf::UIAdvParamLabel*>(gui.child(child));
            ASSERT_NE(label, nullptr) << "child " << child;
            EXPECT_FLOAT_EQ(label->textSize(), size.textSize) << "child " << child;
            EXPECT_FLOAT_EQ(label->letterSpacing(), size.letterSpacing) << "child " << child;
        }
        EXPECT_EQ(gui.inputReadout().textSize(), 14.0f);
        EXPECT_EQ(gui.outputReadout().textSize(), 14.0f);
        EXPECT_EQ(dynamic_cast<ovf::UILabel&>(*gui.child(19)).fontSize(), 12);
    }
}

std::vector<uint32_t> generations(const OrlanLimiterGUI& gui) {
    std::vector<uint32_t> g;
    for (int i = 0; i < gui.childCount(); ++i) g.push_back(gui.child(i)->dirtyGeneration());
    return g;
}

// A reflow at an unchanged size moves nothing: only the seven value labels,
// whose text size and spacing are set again, ask for a repaint.
TEST(EditorLayout, ReflowAtTheSameSizeRepaintsOnlyTheValueLabels) {
    for (const Size& size : {kSizes[0], kSizes[3], kSizes[5]}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        OffscreenEditor e;
        OrlanLimiterGUI& gui = e.gui();
        e.resize(size.w, size.h);
        e.paint();
        const std::vector<uint32_t> before = generations(gui);
        gui.reflow();
        const std::vector<uint32_t> after = generations(gui);
        box2i labels{};
        for (int i = 0; i < gui.childCount(); ++i) {
            const bool isLabel = std::find(std::begin(kValueLabelChildren), std::end(kValueLabelChildren), i) !=
                                 std::end(kValueLabelChildren);
            if (isLabel) labels = labels.expand(gui.child(i)->position());
            EXPECT_EQ(after[i] != before[i], isLabel) << "child " << i;
        }
        const box2i repainted = e.host().paint();
        EXPECT_EQ(repainted, labels);
    }
}

// A widget found away from its place is put back, and both the area it
// leaves and the one it takes are repainted.
TEST(EditorLayout, AMovedWidgetRepaintsItsOldAndNewArea) {
    OffscreenEditor e;
    OrlanLimiterGUI& gui = e.gui();
    e.resize(735, 450);
    e.paint();
    fw::UIElement& knob = *gui.child(11);  // ceiling knob
    const box2i home = knob.position();
    const box2i away{20, 380, 100, 460};
    knob.setPosition(away);
    const uint32_t before = knob.dirtyGeneration();
    gui.reflow();
    EXPECT_EQ(knob.position(), home);
    EXPECT_GT(knob.dirtyGeneration(), before);
    const box2i repainted = e.host().paint();
    EXPECT_TRUE(repainted.contains(home));
    EXPECT_TRUE(repainted.contains(away.intersection(gui.position())));
}

}  // namespace
