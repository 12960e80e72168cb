// Repainting part of the editor gives the pixels of a full repaint, with the
// notice shown or closed, meters lit and at the smallest, default and
// largest sizes.
#include <gtest/gtest.h>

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

}  // namespace
