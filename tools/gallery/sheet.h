#pragma once
// Building blocks of the gallery sheets: a Tile is a small offscreen editor
// (its own UI context, so each tile has its own pointer, focus and open
// menus) with a dark panel behind its widgets; a Sheet is the PNG page that
// tiles are copied onto, each under a caption.
#include <string_view>
#include <utility>

#include "framework/graphics/font.h"
#include "framework/graphics/image.h"
#include "framework/ui/guigraphics.h"
#include "framework/ui/offscreen.h"

namespace gallery {

// The editor's display face.
fw::Font& galleryFont();

class Tile : public fw::GUIGraphics {
public:
    // pbrPanel: the panel is painted on the PBR layer (diffuse map) instead of
    // the raw one, so that widgets drawing on the PBR layer show.
    Tile(int width, int height, bool pbrPanel = false);
    ~Tile() override;

    // Creates a widget with this tile's context, adds it and gives it its box.
    template <typename W, typename... Args>
    W* add(fw::box2i box, Args&&... args) {
        W* w = new W(uiContext(), std::forward<Args>(args)...);
        addChild(w);
        w->setPosition(box);
        return w;
    }
    fw::OffscreenHost& host() { return host_; }
    // Paints everything dirty (the whole tile the first time).
    void paint() { host_.paint(); }

    void onDrawRaw(fw::ImageRef<fw::RGBA> raw, std::span<const fw::box2i> rects) override;
    void onDrawPBR(fw::ImageRef<fw::RGBA> diffuse, fw::ImageRef<fw::L16> depth, fw::ImageRef<fw::RGBA> material,
                   std::span<const fw::box2i> rects) override;

    static fw::RGBA panelAt(int x, int y, int height);

private:
    fw::OffscreenHost host_;
};

class Sheet {
public:
    static constexpr int kCaptionHeight = 22;

    Sheet(int width, int height, std::string_view title);
    // Copies the tile's pixels with their top-left corner at (x, y + caption),
    // the caption above them.
    void put(const Tile& tile, int x, int y, std::string_view caption);
    void text(int x, int y, std::string_view s, float size, fw::RGBA color);
    fw::OwnedImage<fw::RGBA> take() { return std::move(image_); }

private:
    fw::OwnedImage<fw::RGBA> image_;
};

}  // namespace gallery
