/*
 * Checks the images and font built into the program: that lookup by name and by accessor agree,
 * that the pictures decode to the expected sizes and content, and that the generator reproduces
 * the embedded images byte for byte. The image tests pass an asset through decode() and then
 * inspect RGBA pixels with Pixels::at, alpha and luminance. kAssets drives the lookup test, while
 * kImages serves both the size test and the generator test, so a new image needs a row in each
 * table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <stb/stb_image.h>
#include <stb/stb_truetype.h>

#include "assets/assets.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using ovf::Asset;

struct NamedAsset {
    std::string_view name;
    Asset (*accessor)();
};

const NamedAsset kAssets[] = {
    {"orlan-limiter.jpg", ovf::backgroundImage}, {"display-font.ttf", ovf::displayFont},
    {"switch-on.png", ovf::switchOnImage},       {"switch-off.png", ovf::switchOffImage},
    {"knob-96.png", ovf::knob96Filmstrip},       {"knob-80.png", ovf::knob80Filmstrip},
};

// Decoded RGBA pixels of an embedded image.
struct Pixels {
    // fileChannels is the count stored in the file, not the layout of data: the JPEG reports 3
    // although its decoded pixels take 4 bytes each.
    int width = 0, height = 0, fileChannels = 0;
    // The pixels come from stb_image's allocator, so they must be released by stbi_image_free and
    // not by delete.
    std::unique_ptr<unsigned char, void (*)(void*)> data{nullptr, stbi_image_free};

    // Rows lie one after another without padding. In a 32-pixel-wide image, (16, 16) starts at
    // byte (16 * 32 + 16) * 4 = 2112. There is no range check.
    const unsigned char* at(int x, int y) const { return data.get() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
    int alpha(int x, int y) const { return at(x, y)[3]; }
};

Pixels decode(const Asset& a) {
    Pixels p;
    // The final 4 asks for RGBA whatever the file holds; an image without alpha gets 255. On
    // failure the pointer is null, so pixels may be read only once the decode is known to have
    // worked.
    p.data.reset(stbi_load_from_memory(a.data, int(a.size), &p.width, &p.height, &p.fileChannels, 4));
    return p;
}

// The weights add up to 1, so the result stays between 0 for black and 255 for white. Alpha plays
// no part.
float luminance(const Pixels& p, int x, int y) {
    const unsigned char* c = p.at(x, y);
    return 0.2126f * float(c[0]) + 0.7152f * float(c[1]) + 0.0722f * float(c[2]);
}

// A file that can't be opened gives an empty vector, not an error.
std::vector<unsigned char> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<unsigned char> bytesOf(const Asset& a) { return {a.data, a.data + a.size}; }

TEST(EmbeddedAssets, EveryAssetIsPresentUnderItsName) {
    for (const NamedAsset& n : kAssets) {
        SCOPED_TRACE(std::string(n.name));
        const Asset byName = ovf::findAsset(n.name);
        ASSERT_FALSE(byName.empty());
        EXPECT_GT(byName.size, 0u);
        const Asset byAccessor = n.accessor();
        // Compares addresses, not content: both routes must lead to the same stored copy.
        EXPECT_EQ(byAccessor.data, byName.data);
        EXPECT_EQ(byAccessor.size, byName.size);
    }
}

TEST(EmbeddedAssets, OtherNamesFindNothing) {
    // These include near misses: a wrong extension, other letter case, a size that isn't there and
    // a missing extension. The match has to be exact.
    for (const std::string_view name : {"", "orlan-limiter.png", "ORLAN-LIMITER.JPG", "knob-32.png", "switch-on"}) {
        SCOPED_TRACE(std::string(name));
        const Asset a = ovf::findAsset(name);
        EXPECT_TRUE(a.empty());
        EXPECT_EQ(a.size, 0u);
    }
}

struct ImageCase {
    std::string_view name;
    int width, height, fileChannels;
};

// The knob strips hold 101 square frames stacked downwards, hence 96 * 101 = 9696 and 80 * 101 =
// 8080 rows.
const ImageCase kImages[] = {
    {"orlan-limiter.jpg", 735, 450, 3}, {"switch-on.png", 32, 32, 4}, {"switch-off.png", 32, 32, 4},
    {"knob-96.png", 96, 9696, 4},       {"knob-80.png", 80, 8080, 4},
};

TEST(EmbeddedImages, DecodeToTheirPixelSizes) {
    for (const ImageCase& c : kImages) {
        SCOPED_TRACE(std::string(c.name));
        const Pixels p = decode(ovf::findAsset(c.name));
        ASSERT_NE(p.data, nullptr) << stbi_failure_reason();
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
        EXPECT_EQ(p.fileChannels, c.fileChannels);
    }
}

// Walks the JPEG's marker segments up to the first scan.
TEST(BackgroundImage, IsABaselineJpegWithThreeEightBitChannels) {
    const Asset a = ovf::backgroundImage();
    ASSERT_GE(a.size, 4u);
    ASSERT_EQ(a.data[0], 0xFF);
    ASSERT_EQ(a.data[1], 0xD8);
    int baselineFrames = 0, otherFrames = 0;
    bool scan = false;
    // The two-byte start marker checked above has no length field, so the segments begin at offset
    // 2.
    size_t i = 2;
    while (i + 4 <= a.size && !scan) {
        ASSERT_EQ(a.data[i], 0xFF) << "at offset " << i;
        const unsigned marker = a.data[i + 1];
        // Big-endian, and it counts its own two bytes but not the marker's two. A length of 16
        // therefore puts the next segment at i + 18.
        const size_t length = size_t(a.data[i + 2]) << 8 | a.data[i + 3];
        ASSERT_GE(length, 2u);
        ASSERT_LE(i + 2 + length, a.size);
        const unsigned char* body = a.data + i + 4;
        if (marker == 0xC0) {
            ++baselineFrames;
            ASSERT_GE(length, 8u);
            EXPECT_EQ(body[0], 8);                             // sample precision
            EXPECT_EQ(int(body[1]) << 8 | body[2], 450);       // lines
            EXPECT_EQ(int(body[3]) << 8 | body[4], 735);       // samples per line
            EXPECT_EQ(body[5], 3);                             // components
        } else if (marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // C4, C8 and CC lie within the range but don't start a frame, so they are left out.
            ++otherFrames;  // extended, progressive, lossless or arithmetic-coded frame
        }
        // Compressed data without segment lengths follows the scan header, so the walk can't go on
        // past it.
        scan = marker == 0xDA;
        i += 2 + length;
    }
    EXPECT_TRUE(scan);
    EXPECT_EQ(baselineFrames, 1);
    EXPECT_EQ(otherFrames, 0);
}

// The editor draws its value labels and read-outs straight onto the background:
// black text needs a light area under it, the grey labels a dark one.
TEST(BackgroundImage, AreasUnderTheLabelsSuitTheirTextColours) {
    struct Area {
        const char* what;
        int cx, cy;
        bool light;
    };
    const Area kAreas[] = {
        {"Top clipping value", 204, 104, true},    {"Bottom clipping value", 98, 222, true},
        {"Ceiling value", 360, 90, true},          {"Knee bandwitdh value", 499, 90, true},
        {"Makeup gain value", 658, 90, true},      {"input peak", 250, 328, true},
        {"output peak", 250, 353, true},           {"version", 55, 358, true},
        {"Input level value", 295, 430, false},    {"Mix value", 532, 430, false},
    };
    const Pixels p = decode(ovf::backgroundImage());
    ASSERT_NE(p.data, nullptr);
    for (const Area& a : kAreas) {
        SCOPED_TRACE(a.what);
        float sum = 0.0f;
        int n = 0;
        // Averages 37 by 7 pixels, 259 in all, around the label's centre. Nothing clips the box,
        // so a new area's centre must lie at least 18 pixels from the sides and 3 from the top and
        // bottom.
        for (int y = a.cy - 3; y <= a.cy + 3; ++y)
            for (int x = a.cx - 18; x <= a.cx + 18; ++x, ++n) sum += luminance(p, x, y);
        if (a.light)
            EXPECT_GT(sum / float(n), 160.0f);
        else
            EXPECT_LT(sum / float(n), 60.0f);
    }
}

TEST(SwitchImages, ButtonsOnTransparentGroundAndTheStatesDiffer) {
    const Pixels on = decode(ovf::switchOnImage());
    const Pixels off = decode(ovf::switchOffImage());
    ASSERT_NE(on.data, nullptr);
    ASSERT_NE(off.data, nullptr);
    for (const Pixels* p : {&on, &off}) {
        for (const auto& [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) EXPECT_EQ(p->alpha(x, y), 0);
        EXPECT_EQ(p->alpha(16, 16), 255);
    }
    EXPECT_NE(std::vector<unsigned char>(on.data.get(), on.data.get() + 32 * 32 * 4),
              std::vector<unsigned char>(off.data.get(), off.data.get() + 32 * 32 * 4));
    // The lit lamp is brighter than the dark one.
    EXPECT_GT(luminance(on, 16, 16), luminance(off, 16, 16) + 60.0f);
}

// Angle of the knob's pointer in degrees, clockwise from straight up: the
// centroid of its near-white pixels seen from the frame's centre.
double pointerAngle(const Pixels& strip, int size, int frame) {
    double sx = 0.0, sy = 0.0;
    int n = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const unsigned char* c = strip.at(x, frame * size + y);
            if (c[0] > 220 && c[1] > 220 && c[2] > 210 && c[3] == 255) {
                // The half pixel measures from pixel centres. The sums aren't divided by n,
                // because the angle depends only on their ratio.
                sx += x + 0.5 - size * 0.5;
                sy += y + 0.5 - size * 0.5;
                ++n;
            }
        }
    // NAN is near nothing, so a frame without a visible pointer fails the caller's EXPECT_NEAR.
    if (n == 0) return NAN;
    // Swapping the arguments and negating y, which grows downwards, puts zero at the top and makes
    // clockwise positive: a pointer to the right has sx > 0 and sy = 0, giving 90.
    return std::atan2(sx, -sy) * 180.0 / 3.14159265358979;
}

TEST(KnobFilmstrips, FramesAreRoundKnobsWhosePointerSweeps270Degrees) {
    for (const auto& [name, size] : {std::pair{ovf::kKnob80Asset, 80}, {ovf::kKnob96Asset, 96}}) {
        SCOPED_TRACE(std::string(name));
        const Pixels p = decode(ovf::findAsset(name));
        ASSERT_EQ(p.height, size * 101);
        for (int f = 0; f < 101; ++f) {
            SCOPED_TRACE("frame " + std::to_string(f));
            const int top = f * size, last = size - 1, mid = size / 2;
            EXPECT_EQ(p.alpha(0, top), 0);
            EXPECT_EQ(p.alpha(last, top), 0);
            EXPECT_EQ(p.alpha(0, top + last), 0);
            EXPECT_EQ(p.alpha(last, top + last), 0);
            EXPECT_EQ(p.alpha(mid, top + mid), 255);
            // Frame 0 expects -135 degrees, frame 50 expects 0 and frame 100 expects 135, so the
            // sweep never meets the wrap at 180.
            EXPECT_NEAR(pointerAngle(p, size, f), -135.0 + 2.7 * f, 3.0);
        }
    }
}

TEST(DisplayFont, IsTheSystemBoldFaceWithEveryPrintableCharacter) {
    const Asset a = ovf::displayFont();
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(bytesOf(a), readFile(OVF_DISPLAY_FACE));
    stbtt_fontinfo info;
    ASSERT_TRUE(stbtt_InitFont(&info, a.data, stbtt_GetFontOffsetForIndex(a.data, 0)));
    // Glyph index 0 means the font lacks the character. The range starts after the space.
    for (int c = 0x21; c <= 0x7E; ++c) EXPECT_NE(stbtt_FindGlyphIndex(&info, c), 0) << char(c);
}

TEST(Generator, WritesTheSameBytesEveryRunAndTheEmbeddedOnesAreCurrent) {
    const fs::path root = fs::path(testsupport::processTempDir()) / "make-assets";
    // Clears leftovers, so that an old output file can't pass for one the generator has just
    // written.
    fs::remove_all(root);
    const fs::path runs[] = {root / "first", root / "second"};
    for (const fs::path& out : runs) {
        const std::string command = std::string("\"") + OVF_MAKE_ASSETS + "\" --font \"" + OVF_DISPLAY_FACE +
                                    "\" --out \"" + out.string() + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    for (const ImageCase& c : kImages) {
        SCOPED_TRACE(std::string(c.name));
        const std::vector<unsigned char> first = readFile(runs[0] / c.name);
        // Without this, two unreadable files would compare equal as empty vectors.
        ASSERT_FALSE(first.empty());
        EXPECT_TRUE(first == readFile(runs[1] / c.name));
        EXPECT_TRUE(first == bytesOf(ovf::findAsset(c.name)));
    }
    // Reached only if no ASSERT failed; otherwise the output stays on disk.
    fs::remove_all(root);
}

}  // namespace
