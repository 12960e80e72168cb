/*
 * Builds gradient pictures in memory, encodes them with the stb image writer, and feeds the bytes
 * to decodeImage, decodeImages and imageInfo to compare size and pixels with what went in. The
 * encoded bytes pass through append, which gathers the writer's output in a vector. PNG is
 * lossless, so its tests demand exact pixels, while the JPEG test allows a bounded error. Other
 * tests hand over random, empty or cut input and check that a failed decode leaves an image of
 * width 0.
 */
#include "framework/graphics/decode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace fw {
namespace {

// The writer may call this more than once for a file, so bytes go at the end and the vector has to
// start empty. ctx is the vector's address, handed through the writer's context argument.
void append(void* ctx, void* data, int size) {
    auto* v = static_cast<std::vector<uint8_t>*>(ctx);
    v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// A small picture: smooth gradients, alpha varying.
std::vector<uint8_t> testPixels(int w, int h, int comp) {
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * comp);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* q = &p[(static_cast<size_t>(y) * w + x) * comp];
            // The last column comes out at exactly 255: with w = 13, x = 12 gives 12 * 255 / 12. A
            // width of 1 would divide by zero here, and a height of 1 would do so for green, so
            // callers keep both at 2 or more.
            q[0] = static_cast<uint8_t>(x * 255 / (w - 1));
            if (comp > 1) q[1] = static_cast<uint8_t>(y * 255 / (h - 1));
            if (comp > 2) q[2] = 128;
            // Alpha runs from 0 at the top left to 255 at the bottom right, where x + y equals w +
            // h - 2.
            if (comp > 3) q[3] = static_cast<uint8_t>((x + y) * 255 / (w + h - 2));
        }
    return p;
}

// Alpha varies over the picture, so exact equality also shows that colours come back unscaled by
// alpha: pixel (12, 0) must return red 255 although its alpha is 12 * 255 / 18 = 170.
TEST(Decode, PngRoundTripIsExact) {
    const int w = 13, h = 7;
    const auto px = testPixels(w, h, 4);
    std::vector<uint8_t> file;
    ASSERT_TRUE(stbi_write_png_to_func(append, &file, w, h, 4, px.data(), w * 4));
    OwnedImage<RGBA> img;
    ASSERT_TRUE(decodeImage(file.data(), file.size(), img));
    ASSERT_EQ(img.width(), w);
    ASSERT_EQ(img.height(), h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* q = &px[(static_cast<size_t>(y) * w + x) * 4];
            EXPECT_EQ(img.at(x, y), (RGBA{q[0], q[1], q[2], q[3]}));
        }
    int iw = 0, ih = 0;
    EXPECT_TRUE(imageInfo(file.data(), file.size(), iw, ih));
    EXPECT_EQ(iw, w);
    EXPECT_EQ(ih, h);
}

// Large enough that the decoder's own blocks (the inflated rows, the pixels)
// and the image take pages of their own.
TEST(Decode, LargePngRoundTripIsExact) {
    const int w = 700, h = 500;
    const auto px = testPixels(w, h, 4);
    std::vector<uint8_t> file;
    ASSERT_TRUE(stbi_write_png_to_func(append, &file, w, h, 4, px.data(), w * 4));
    OwnedImage<RGBA> img;
    for (int round = 0; round < 2; ++round) {  // the second decode reuses the image's pages
        ASSERT_TRUE(decodeImage(file.data(), file.size(), img));
        ASSERT_EQ(img.width(), w);
        ASSERT_EQ(img.height(), h);
        // One comparison covers the whole image, which relies on the decoded rows lying in memory
        // without gaps, as they do in px.
        ASSERT_EQ(std::memcmp(img.data(), px.data(), px.size()), 0);
    }
}

// Several images side by side: each as decodeImage gives it, on any number
// of threads; one bad image fails the whole call but not the others.
TEST(Decode, ImagesDecodeSideBySideAsOneByOne) {
    const int sizes[][2] = {{700, 500}, {13, 7}, {96, 960}, {1, 1}, {300, 40}};
    std::vector<std::vector<uint8_t>> files;
    for (const auto& s : sizes) {
        // The picture is made one column and one row larger than the file, because testPixels
        // cannot make the 1x1 case. The writer gets the larger row length as its stride and so
        // skips the extra column.
        const auto px = testPixels(s[0] + 1, s[1] + 1, 4);
        files.emplace_back();
        ASSERT_TRUE(stbi_write_png_to_func(append, &files.back(), s[0], s[1], 4, px.data(), (s[0] + 1) * 4));
    }
    const uint8_t garbage[] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int threads : {0, 1, 2, 3, 8, 64}) {
        for (bool withBad : {false, true}) {
            SCOPED_TRACE(std::to_string(threads) + " threads" + (withBad ? ", one bad image" : ""));
            // One slot more than there are files: the last belongs to the bad image. Tasks hold
            // pointers into this vector, so it must not grow once they are made.
            std::vector<OwnedImage<RGBA>> got(files.size() + 1);
            std::vector<DecodeTask> tasks;
            for (size_t i = 0; i < files.size(); ++i) tasks.push_back({files[i].data(), files[i].size(), &got[i]});
            // Putting the bad task in the middle leaves good tasks on both sides of it. Results
            // still line up with files, since a task names its output by pointer and not by
            // position.
            if (withBad) tasks.insert(tasks.begin() + 2, DecodeTask{garbage, sizeof garbage, &got.back()});
            EXPECT_EQ(decodeImages(tasks, threads), !withBad);
            for (size_t i = 0; i < files.size(); ++i) {
                OwnedImage<RGBA> want;
                ASSERT_TRUE(decodeImage(files[i].data(), files[i].size(), want));
                ASSERT_EQ(got[i].width(), want.width());
                ASSERT_EQ(got[i].height(), want.height());
                EXPECT_EQ(std::memcmp(got[i].data(), want.data(), static_cast<size_t>(want.width()) * want.height() * 4), 0);
            }
            if (withBad) {
                // Index 2 is where the bad task was inserted, so the flag tells which image made
                // the whole call return false.
                EXPECT_FALSE(tasks[2].decoded);
                EXPECT_EQ(got.back().width(), 0);
            }
        }
    }
    EXPECT_TRUE(decodeImages({}, 4)) << "nothing to decode";
}

// Grey depends on x alone: with w = 5 the values are 0, 63, 127, 191 and 255. Column 4 must
// therefore be white and column 0 black, with alpha filled in as 255.
TEST(Decode, GreyPngExpandsToOpaqueRgba) {
    const int w = 5, h = 3;
    const auto px = testPixels(w, h, 1);
    std::vector<uint8_t> file;
    ASSERT_TRUE(stbi_write_png_to_func(append, &file, w, h, 1, px.data(), w));
    OwnedImage<RGBA> img;
    ASSERT_TRUE(decodeImage(file.data(), file.size(), img));
    EXPECT_EQ(img.at(4, 0), (RGBA{255, 255, 255, 255}));
    EXPECT_EQ(img.at(0, 2), (RGBA{0, 0, 0, 255}));
}

TEST(Decode, JpegIsCloseAndOpaque) {
    const int w = 32, h = 24;
    const auto px = testPixels(w, h, 3);
    std::vector<uint8_t> file;
    ASSERT_TRUE(stbi_write_jpg_to_func(append, &file, w, h, 3, px.data(), 100));
    OwnedImage<RGBA> img;
    ASSERT_TRUE(decodeImage(file.data(), file.size(), img));
    ASSERT_EQ(img.width(), w);
    ASSERT_EQ(img.height(), h);
    int maxErr = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* q = &px[(static_cast<size_t>(y) * w + x) * 3];
            const RGBA p = img.at(x, y);
            EXPECT_EQ(p.a, 255);
            // The largest error over all pixels and channels is kept and checked once after the
            // loop, so a poor decode gives a single failure with its size.
            maxErr = std::max({maxErr, std::abs(p.r - q[0]), std::abs(p.g - q[1]), std::abs(p.b - q[2])});
        }
    EXPECT_LE(maxErr, 12);
}

TEST(Decode, GarbageAndEmptyInputFail) {
    // Starting from a 4x4 image shows that a failed decode clears what the image held before.
    OwnedImage<RGBA> img(4, 4);
    EXPECT_FALSE(decodeImage(nullptr, 0, img));
    EXPECT_EQ(img.width(), 0);
    std::vector<uint8_t> junk(1000);
    std::srand(7);
    for (auto& b : junk) b = static_cast<uint8_t>(std::rand());
    EXPECT_FALSE(decodeImage(junk.data(), junk.size(), img));
    EXPECT_EQ(img.width(), 0);
    EXPECT_EQ(img.height(), 0);
    int w = 1, h = 1;
    EXPECT_FALSE(imageInfo(junk.data(), junk.size(), w, h));
    // A PNG signature followed by junk.
    const uint8_t sig[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // Overwrites the first 16 bytes only: the signature, the chunk length 13 and the chunk type.
    // The header fields that follow, width and height first, stay random.
    std::copy(std::begin(sig), std::end(sig), junk.begin());
    EXPECT_FALSE(decodeImage(junk.data(), junk.size(), img));
}

// Every prefix of a valid file: no crash, no read past the bytes (run under
// the address sanitizer to check the latter); a success has the full size.
void checkPrefixes(const std::vector<uint8_t>& file, int w, int h, bool mustFail) {
    // The start of the file is cut at each byte up to 200, where the headers are, then at steps of
    // 37 to save time. The full length is never reached, so the input is always incomplete.
    for (size_t n = 0; n < file.size(); n += (n < 200 ? 1 : 37)) {
        // A copy of exactly n bytes puts the end of the allocation at the cut, so that the
        // sanitizer notices a read beyond it. Passing the whole file with a smaller size would
        // hide such a read.
        std::vector<uint8_t> part(file.begin(), file.begin() + static_cast<ptrdiff_t>(n));
        OwnedImage<RGBA> img;
        const bool ok = decodeImage(part.data(), part.size(), img);
        if (ok) {
            EXPECT_FALSE(mustFail) << n;
            EXPECT_EQ(img.width(), w);
            EXPECT_EQ(img.height(), h);
        } else {
            EXPECT_EQ(img.width(), 0);
        }
    }
}

TEST(Decode, TruncatedFiles) {
    const int w = 40, h = 30;
    std::vector<uint8_t> png, jpg;
    const auto px = testPixels(w, h, 4);
    ASSERT_TRUE(stbi_write_png_to_func(append, &png, w, h, 4, px.data(), w * 4));
    ASSERT_TRUE(stbi_write_jpg_to_func(append, &jpg, w, h, 4, px.data(), 90));
    checkPrefixes(png, w, h, true);
    // A cut JPEG may decode with the missing part filled in; it never fails unsafely.
    checkPrefixes(jpg, w, h, false);
}

}  // namespace
}  // namespace fw
