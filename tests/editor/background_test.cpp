// The background base: the picture exact at its own size, resampled at the
// other sizes with the editor's kernel, and copied rectangle by rectangle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "assets/assets.h"
#include "editor/flatbackgroundgui.h"
#include "editor/gui.h"
#include "editor_test_helpers.h"
#include "framework/graphics/decode.h"
#include "framework/graphics/resize.h"
#include "framework/ui/offscreen.h"
#include "png_encoder.h"

namespace {

using fw::box2i;
using fw::OwnedImage;
using fw::RGBA;
using ovf::FlatBackgroundGUI;

const int kSizes[][2] = {{478, 293}, {551, 338}, {625, 383}, {735, 450}, {919, 563}, {1103, 675}};

OwnedImage<RGBA> decodedPicture() {
    const ovf::Asset a = ovf::backgroundImage();
    OwnedImage<RGBA> img;
    EXPECT_TRUE(fw::decodeImage(a.data, a.size, img));
    return img;
}

// Every pixel of the image, alpha included, equals the reference.
::testing::AssertionResult exact(fw::ImageRef<RGBA> expected, fw::ImageRef<RGBA> actual) {
    if (expected.w != actual.w || expected.h != actual.h) return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < expected.h; ++y)
        if (std::memcmp(expected.scanline(y), actual.scanline(y), sizeof(RGBA) * static_cast<size_t>(expected.w)))
            return ::testing::AssertionFailure() << "row " << y << " differs";
    return ::testing::AssertionSuccess();
}

OwnedImage<RGBA> resampled(const OwnedImage<RGBA>& picture, int w, int h) {
    OwnedImage<RGBA> out(w, h);
    fw::resizeImage(picture.toRef(), out.toRef(), fw::ResizeMode::linear, fw::kMagicKernelMix);
    return out;
}

TEST(Background, ExactAtItsOwnSize) {
    FlatBackgroundGUI gui(ovf::OrlanLimiterGUI::makeSizeConstraints(), ovf::backgroundImage());
    fw::OffscreenHost host(gui);
    EXPECT_EQ(gui.cachedBackground().width(), 0);  // nothing prepared before the first drawing
    host.resize(735, 450);
    host.paint();
    const OwnedImage<RGBA> picture = decodedPicture();
    EXPECT_TRUE(exact(picture.toRef(), gui.decodedBackground().toRef()));
    EXPECT_TRUE(exact(picture.toRef(), host.image()));
}

// Resampled to 1103 x 675 with the editor's kernel on plain channels, then
// back to 735 x 450, where the picture is the decoded one again, not a
// resampling of the large copy.
TEST(Background, ExactAgainAfterARoundTripThroughTheLargestSize) {
    FlatBackgroundGUI gui(ovf::OrlanLimiterGUI::makeSizeConstraints(), ovf::backgroundImage());
    fw::OffscreenHost host(gui);
    const OwnedImage<RGBA> picture = decodedPicture();
    host.resize(735, 450);
    host.paint();
    host.resize(1103, 675);
    host.paint();
    EXPECT_TRUE(exact(resampled(picture, 1103, 675).toRef(), host.image()));
    host.resize(735, 450);
    host.paint();
    EXPECT_TRUE(exact(picture.toRef(), host.image()));
}

// Every size but its own: the editor's kernel on plain 8-bit channels.
TEST(Background, ResampledWithTheEditorKernelAtEverySize) {
    FlatBackgroundGUI gui(ovf::OrlanLimiterGUI::makeSizeConstraints(), ovf::backgroundImage());
    fw::OffscreenHost host(gui);
    const OwnedImage<RGBA> picture = decodedPicture();
    for (const auto& s : kSizes) {
        SCOPED_TRACE(std::to_string(s[0]) + "x" + std::to_string(s[1]));
        host.resize(s[0], s[1]);
        host.paint();
        const bool ownSize = s[0] == 735 && s[1] == 450;
        EXPECT_TRUE(exact(ownSize ? picture.toRef() : resampled(picture, s[0], s[1]).toRef(), host.image()));
    }
}

// A picture with four flat areas on a noisy ground: at every size, each
// output pixel whose kernel reaches only into a flat area keeps its colour.
TEST(Background, UniformAreasStayUniformAtEverySize) {
    struct Area {
        box2i box;
        RGBA color;
    };
    const Area areas[] = {{{20, 20, 200, 150}, {200, 30, 30, 255}},
                          {{300, 40, 700, 100}, {17, 201, 99, 255}},
                          {{40, 250, 140, 430}, {255, 255, 255, 255}},
                          {{400, 200, 712, 430}, {3, 4, 5, 255}}};
    OwnedImage<RGBA> picture(735, 450);
    uint32_t noise = 12345;
    for (int y = 0; y < 450; ++y)
        for (int x = 0; x < 735; ++x) {
            noise = noise * 1664525u + 1013904223u;
            RGBA c{static_cast<uint8_t>(noise >> 24), static_cast<uint8_t>(noise >> 16), static_cast<uint8_t>(noise >> 8),
                   255};
            for (const Area& a : areas)
                if (a.box.contains(x, y)) c = a.color;
            picture.at(x, y) = c;
        }
    const std::vector<uint8_t> png = editortest::encodePNG(picture.toRef());
    FlatBackgroundGUI gui(ovf::OrlanLimiterGUI::makeSizeConstraints(), ovf::Asset{png.data(), png.size()});
    fw::OffscreenHost host(gui);
    for (const auto& s : kSizes) {
        SCOPED_TRACE(std::to_string(s[0]) + "x" + std::to_string(s[1]));
        host.resize(s[0], s[1]);
        host.paint();
        const fw::ImageRef<RGBA> image = host.image();
        // Output pixel i of an axis samples around (i + 0.5) / scale - 0.5,
        // reaching 3 source pixels (3 / scale when shrinking) either side.
        auto inside = [](int i, int outSize, int inSize, int lo, int hi) {
            const double scale = double(outSize) / inSize;
            const double centre = (i + 0.5) / scale - 0.5, reach = scale < 1 ? 3.0 / scale : 3.0;
            return centre - reach >= lo && centre + reach <= hi - 1;
        };
        for (const Area& a : areas) {
            long checked = 0, wrong = 0;
            for (int y = 0; y < s[1]; ++y) {
                if (!inside(y, s[1], 450, a.box.min_y, a.box.max_y)) continue;
                for (int x = 0; x < s[0]; ++x) {
                    if (!inside(x, s[0], 735, a.box.min_x, a.box.max_x)) continue;
                    ++checked;
                    if (image.at(x, y) != a.color) ++wrong;
                }
            }
            EXPECT_GT(checked, 500);
            EXPECT_EQ(wrong, 0);
        }
    }
}

// Drawing straight into a layer: empty rectangles copy nothing, those on the
// right and bottom edges copy up to the edge, and nothing lands outside them.
TEST(Background, CopiesExactlyTheRectanglesItIsGiven) {
    FlatBackgroundGUI gui(ovf::OrlanLimiterGUI::makeSizeConstraints(), ovf::backgroundImage());
    fw::OffscreenHost host(gui);
    host.resize(919, 563);
    host.paint();
    const OwnedImage<RGBA>& cache = gui.cachedBackground();
    ASSERT_EQ(cache.width(), 919);

    const RGBA sentinel{1, 2, 3, 4};
    OwnedImage<RGBA> layer(919, 563);
    layer.toRef().fillAll(sentinel);
    const box2i rects[] = {
        {100, 100, 100, 200},  // no width
        {100, 100, 200, 100},  // no height
        {300, 300, 290, 350},  // inverted
        {900, 20, 919, 40},    // on the right edge
        {10, 550, 60, 563},    // on the bottom edge
        {909, 553, 919, 563},  // the corner
        {400, 200, 401, 201},  // one pixel
    };
    gui.onDrawRaw(layer.toRef(), rects);
    long copied = 0;
    for (int y = 0; y < 563; ++y)
        for (int x = 0; x < 919; ++x) {
            bool inRect = false;
            for (const box2i& r : rects) inRect |= !r.empty() && r.contains(x, y);
            if (inRect) {
                ++copied;
                EXPECT_EQ(layer.at(x, y), cache.at(x, y)) << x << ", " << y;
            } else if (layer.at(x, y) != sentinel) {
                ADD_FAILURE() << "touched (" << x << ", " << y << ")";
                return;
            }
        }
    EXPECT_EQ(copied, 19 * 20 + 50 * 13 + 10 * 10 + 1);
}

}  // namespace
