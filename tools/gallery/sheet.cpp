/*
 * Draws widgets offscreen and collects the pictures on one page. A caller adds widgets to a tile,
 * sends input through its host, paints it and then puts it on a sheet, which copies the pixels
 * under a caption; take() finally moves the page out. Painting has to come before putting, because
 * the copy reads the tile's raw image as it stands. Widgets and captions share one font.
 */
#include "tools/gallery/sheet.h"

#include "assets/assets.h"

namespace gallery {

namespace {
constexpr fw::RGBA kSheetColor{24, 23, 22, 255};
constexpr fw::RGBA kTitleColor{236, 160, 60, 255};
constexpr fw::RGBA kCaptionColor{214, 210, 204, 255};
}  // namespace

// Loaded on the first call and kept until the process ends, so widgets may hold the reference.
fw::Font& galleryFont() {
    static fw::Font* font = [] {
        const ovf::Asset a = ovf::displayFont();
        return new fw::Font(a.data, a.size);
    }();
    return *font;
}

Tile::Tile(int width, int height, bool pbrPanel)
    : fw::GUIGraphics(fw::SizeConstraints::fixedSize(width, height), pbrPanel ? flagPBR : flagRaw), host_(*this) {
    setDrawingThreads(1);
    host_.resize(width, height);
}

// Runs while the host still exists, since members are destroyed after this body.
Tile::~Tile() { destroyChildren(); }

// A dark panel, a little lighter at the top, with a faint grid every 8
// pixels, so that translucent pixels show what lies below them.
fw::RGBA Tile::panelAt(int x, int y, int height) {
    // Falls from 58 at the top to about 40 at the bottom; a height of 0 counts as 1 to avoid
    // dividing by zero.
    const int v = 58 - 18 * y / (height > 0 ? height : 1);
    const int grid = (x % 8 == 0 || y % 8 == 0) ? 6 : 0;
    return fw::RGBA{static_cast<uint8_t>(v + grid), static_cast<uint8_t>(v - 1 + grid),
                    static_cast<uint8_t>(v - 3 + grid), 255};
}

void Tile::onDrawRaw(fw::ImageRef<fw::RGBA> raw, std::span<const fw::box2i> rects) {
    // On a PBR tile the opaque panel would cover what the PBR layer shows.
    if (isPBRElement()) return;
    for (const fw::box2i& r : rects)
        for (int y = r.min_y; y < r.max_y; ++y)
            for (int x = r.min_x; x < r.max_x; ++x) raw.at(x, y) = panelAt(x, y, height());
}

void Tile::onDrawPBR(fw::ImageRef<fw::RGBA> diffuse, fw::ImageRef<fw::L16>, fw::ImageRef<fw::RGBA>,
                     std::span<const fw::box2i> rects) {
    for (const fw::box2i& r : rects)
        for (int y = r.min_y; y < r.max_y; ++y)
            for (int x = r.min_x; x < r.max_x; ++x) diffuse.at(x, y) = panelAt(x, y, height());
}

Sheet::Sheet(int width, int height, std::string_view title) : image_(width, height) {
    image_.toRef().fillAll(kSheetColor);
    text(16, 26, title, 18.0f, kTitleColor);
}

void Sheet::text(int x, int y, std::string_view s, float size, fw::RGBA color) {
    fw::fillText(image_.toRef(), galleryFont(), s, size, 0.0f, color, static_cast<float>(x), static_cast<float>(y),
                 fw::HorizontalAlignment::left, fw::VerticalAlignment::baseline);
}

void Sheet::put(const Tile& tile, int x, int y, std::string_view caption) {
    text(x, y + kCaptionHeight - 7, caption, 12.0f, kCaptionColor);
    const fw::ImageRef<fw::RGBA> src = tile.rawImage();
    // Clipped to the page, so a tile reaching past an edge is cut off instead of writing outside
    // the image.
    const fw::box2i dst = fw::box2i{x, y + kCaptionHeight, x + src.w, y + kCaptionHeight + src.h}.intersection(
        image_.box());
    for (int yy = dst.min_y; yy < dst.max_y; ++yy)
        for (int xx = dst.min_x; xx < dst.max_x; ++xx) {
            fw::RGBA p = src.at(xx - x, yy - y - kCaptionHeight);
            // Makes the page opaque; the colour is copied without blending.
            p.a = 255;
            image_.at(xx, yy) = p;
        }
}

}  // namespace gallery
