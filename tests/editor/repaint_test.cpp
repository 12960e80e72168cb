// Repainting part of the editor gives the pixels of a full repaint, with the
// notice shown or closed, meters lit and at the smallest, default and
// largest sizes; the repaint short-cuts change no pixel of any frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "editor/gui.h"
#include "editor/offscreeneditor.h"
#include "editor_test_helpers.h"

namespace {

using fw::box2i;
using ovf::OffscreenEditor;

// Disjoint tiles of odd sizes, cutting across widget boxes.
std::vector<box2i> tiles(int w, int h, int tw, int th, int skip) {
    std::vector<box2i> out;
    int n = 0;
    for (int y = 0; y < h; y += th)
        for (int x = 0; x < w; x += tw)
            if (n++ % skip == 0) out.push_back(box2i{x, y, std::min(x + tw, w), std::min(y + th, h)});
    return out;
}

void expectPartialEqualsFull(OffscreenEditor& e) {
    const fw::OwnedImage<fw::RGBA> full = editortest::copyOf(e.paintAll());
    const fw::ImageRef<fw::RGBA> layer = e.image();
    for (const auto& pattern : {tiles(layer.w, layer.h, 37, 23, 3), tiles(layer.w, layer.h, 61, 47, 2),
                                tiles(layer.w, layer.h, 13, 11, 5)}) {
        // Spoil the layer everywhere, then repaint only the tiles.
        layer.fillAll(fw::RGBA{255, 0, 255, 255});
        for (const box2i& r : pattern) e.gui().addDirtyRect(r, false);
        e.paint();
        for (const box2i& r : pattern) {
            ASSERT_TRUE(editortest::sameColours(full.toRef(), layer, r))
                << "tile " << ::testing::PrintToString(r);
        }
    }
}

struct Case {
    int w, h;
    bool closeNotice;
};

TEST(EditorRepaint, PartialRepaintEqualsFullRepaint) {
    for (const Case c : {Case{478, 293, false}, Case{735, 450, false}, Case{735, 450, true},
                         Case{1103, 675, true}, Case{478, 293, true}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + (c.closeNotice ? ", notice closed" : ""));
        OffscreenEditor e;
        e.resize(c.w, c.h);
        if (c.closeNotice) e.click(c.w / 2, c.h / 2);
        e.feedInput(0.7f);
        e.feedOutput(0.3f);
        e.feedClip(5.0f);
        e.tick(3);
        e.paint();
        expectPartialEqualsFull(e);
    }
}

// Every byte of two frames; describes the first difference.
::testing::AssertionResult sameFrame(fw::ImageRef<fw::RGBA> expected, fw::ImageRef<fw::RGBA> actual) {
    if (expected.w != actual.w || expected.h != actual.h) return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < expected.h; ++y)
        for (int x = 0; x < expected.w; ++x)
            if (!(expected.at(x, y) == actual.at(x, y)))
                return ::testing::AssertionFailure()
                       << "at (" << x << ", " << y << ") " << ::testing::PrintToString(expected.at(x, y)) << " against "
                       << ::testing::PrintToString(actual.at(x, y));
    return ::testing::AssertionSuccess();
}

// An editor with the repaint short-cuts and one painting every frame the
// long way (every request drawn, the PBR pass under the background) go
// through the same steps: feeds of silence and of moving levels, ticks, the
// notice's click, a read-out's reset, host values, a resize. After every step
// both repaint what is dirty: each frame must be the same, byte for byte.
TEST(EditorRepaint, ShortCutsChangeNoFrame) {
    using Step = std::function<void(OffscreenEditor&)>;
    auto feed = [](float in, float out, float clip) {
        return [=](OffscreenEditor& e) {
            e.feedInput(in);
            e.feedOutput(out);
            e.feedClip(clip);
        };
    };
    for (const Case c : {Case{735, 450, false}, Case{1103, 675, false}, Case{478, 293, false}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const int w = c.w, h = c.h;
        std::vector<std::pair<std::string, Step>> steps;
        steps.push_back({"first frame", [](OffscreenEditor&) {}});
        for (int i = 0; i < 4; ++i) steps.push_back({"silence under the notice", feed(0, 0, 0)});
        steps.push_back({"a loud block", feed(1.5f, 0.9f, 9.0f)});
        steps.push_back({"a tick", [](OffscreenEditor& e) { e.tick(); }});
        steps.push_back({"the click that closes the notice", [=](OffscreenEditor& e) { e.click(w / 2, h / 2); }});
        for (int i = 0; i < 24; ++i) {
            const bool tick = i % 3 != 1;
            steps.push_back({"silence, the holds falling", [=](OffscreenEditor& e) {
                                 feed(0, 0, 0)(e);
                                 if (tick) e.tick();
                             }});
        }
        for (int i = 0; i < 30; ++i) {
            const float l = 0.5f + 0.5f * std::sin(static_cast<float>(i) * 0.7f);
            const bool tick = i % 4 != 2;
            steps.push_back({"moving levels", [=](OffscreenEditor& e) {
                                 feed(0.05f + 0.9f * l, 0.02f + 0.6f * l, 8.0f * l)(e);
                                 if (tick) e.tick();
                             }});
            if (i % 7 == 3) steps.push_back({"the same block again", feed(0.05f + 0.9f * l, 0.02f + 0.6f * l, 8.0f * l)});
        }
        const int readoutX = (250 * w + 367) / 735, readoutY = (328 * w + 367) / 735;
        steps.push_back({"a double-click on the input read-out", [=](OffscreenEditor& e) {
                             e.click(readoutX, readoutY, ovf::ClickKind::doubleClick);
                         }});
        steps.push_back({"the feed after the reset", feed(0, 0, 0)});
        steps.push_back({"host values", [](OffscreenEditor& e) {
                             e.setFromHost(0, 0.3);
                             e.setFromHost(5, 0.1);
                             e.setFromHost(1, 1.0);
                             e.settle();
                         }});
        auto silentTicks = [=](int n) {
            return [=](OffscreenEditor& e) {
                for (int k = 0; k < n; ++k) {
                    feed(0, 0, 0)(e);
                    e.tick();
                }
            };
        };
        steps.push_back({"silence until the holds are down (15 s)", silentTicks(900)});
        for (int i = 0; i < 20; ++i) steps.push_back({"long silence", silentTicks(5)});
        steps.push_back({"a resize", [](OffscreenEditor& e) { e.resize(551, 338); }});
        for (int i = 0; i < 6; ++i)
            steps.push_back({"levels after the resize", [=](OffscreenEditor& e) {
                                 feed(0.2f * static_cast<float>(i), 0.1f, 2.0f)(e);
                                 e.tick();
                             }});

        OffscreenEditor quick, longWay;
        longWay.gui().setRepaintShortcuts(false);
        quick.resize(w, h);
        longWay.resize(w, h);
        uint64_t silentPixels = 0;
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i) + ": " + steps[i].first);
            steps[i].second(quick);
            steps[i].second(longWay);
            const uint64_t before = quick.gui().pixelsPainted();
            quick.paint();
            longWay.paint();
            if (steps[i].first == "long silence") silentPixels += quick.gui().pixelsPainted() - before;
            ASSERT_TRUE(sameFrame(longWay.image(), quick.image()));
        }
        // What the short-cuts are for: with silence flowing nothing is drawn,
        // and nothing of the PBR layer exists under the opaque background.
        EXPECT_EQ(silentPixels, 0u);
        EXPECT_EQ(quick.gui().diffuseMap().pixels, nullptr);
        EXPECT_NE(longWay.gui().diffuseMap().pixels, nullptr);
    }
}

}  // namespace
