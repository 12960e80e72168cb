#pragma once
// Fixtures for the widget tests: an editor root that paints a known
// background, one widget hosted in it offscreen, the editor's display font,
// parameters built like the plug-in's.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "framework/client/client.h"
#include "framework/client/params.h"
#include "framework/graphics/font.h"
#include "framework/ui/guigraphics.h"
#include "framework/ui/offscreen.h"
#include "tests/ui/ui_helpers.h"

namespace wtest {

using namespace fw;

// Background colour of an editor pixel: varies along both axes, opaque.
inline RGBA backgroundAt(int x, int y) {
    return RGBA{static_cast<uint8_t>(40 + (x * 3) % 90), static_cast<uint8_t>(60 + (y * 7) % 80),
                static_cast<uint8_t>(90 + ((x + y) * 5) % 60), 255};
}

class HostGui : public GUIGraphics {
public:
    HostGui(int w, int h) : GUIGraphics(SizeConstraints::fixedSize(w, h), flagRaw) { setDrawingThreads(1); }
    void onDrawRaw(ImageRef<RGBA> raw, std::span<const box2i> rects) override {
        for (const box2i& r : rects)
            for (int y = r.min_y; y < r.max_y; ++y)
                for (int x = r.min_x; x < r.max_x; ++x) raw.at(x, y) = backgroundAt(x + backgroundShift, y);
    }
    int backgroundShift = 0;  // moves the background's pattern, for tests that change it
};

// The editor's display face, loaded once.
inline Font& displayFont() {
    static Font* font = [] {
        const ovf::Asset a = ovf::displayFont();
        return new Font(a.data, a.size);
    }();
    return *font;
}

// An editor of w x h pixels holding one widget of type W at `box`.
template <typename W>
struct Hosted {
    template <typename... Args>
    Hosted(int w, int h, box2i box, Args&&... args) : gui(w, h), host(gui) {
        widget = new W(gui.uiContext(), std::forward<Args>(args)...);
        gui.addChild(widget);
        host.resize(w, h);
        widget->setPosition(box);
        host.paintAll();
    }
    ~Hosted() { gui.destroyChildren(); }

    // Pixel of the editor at widget coordinates (x, y).
    RGBA at(int x, int y) const {
        const box2i p = widget->position();
        return host.image().at(p.min_x + x, p.min_y + y);
    }
    RGBA background(int x, int y) const {
        const box2i p = widget->position();
        return backgroundAt(p.min_x + x, p.min_y + y);
    }
    std::vector<RGBA> pixels() const {
        std::vector<RGBA> v;
        const ImageRef<RGBA> img = host.image();
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x) v.push_back(img.at(x, y));
        return v;
    }

    HostGui gui;
    OffscreenHost host;
    W* widget = nullptr;
};

// Paints the widget whole, then again tile by tile after scribbling over its
// box: every tile is drawn on its own, and together they must give the
// pixels of the whole drawing. The editor root asks for these repaints (the
// scribbles, or a background a test changed, are no doing of the widget's),
// so the widget draws even where its box shows its current drawing.
template <typename W>
void expectTiledRepaintEqualsFull(Hosted<W>& h, int tilesX = 5, int tilesY = 3) {
    const box2i box = h.widget->position();
    // tile in the widget's coordinates
    auto repaint = [&](box2i tile) { h.gui.setDirty(tile.translate(box.min_x, box.min_y), UILayer::allLayers); };
    repaint(box2i{0, 0, box.width(), box.height()});
    h.host.paint();
    const std::vector<RGBA> full = h.pixels();
    const box2i p = box.intersection(h.gui.rawImage().box());
    const ImageRef<RGBA> img = h.gui.rawImage();
    for (int y = p.min_y; y < p.max_y; ++y)
        for (int x = p.min_x; x < p.max_x; ++x) img.at(x, y) = RGBA{255, 0, 255, 255};
    const int w = h.widget->width(), hh = h.widget->height();
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx) {
            const box2i tile{w * tx / tilesX, hh * ty / tilesY, w * (tx + 1) / tilesX, hh * (ty + 1) / tilesY};
            repaint(tile);
        }
    h.host.paint();
    const std::vector<RGBA> tiled = h.pixels();
    ASSERT_EQ(full.size(), tiled.size());
    const int imgW = img.w;
    for (size_t i = 0; i < full.size(); ++i)
        if (!(full[i] == tiled[i])) {
            ADD_FAILURE() << "tiled repaint differs at (" << static_cast<int>(i) % imgW << ", "
                          << static_cast<int>(i) / imgW << ")";
            return;
        }
}

// Whether any pixel of the widget's box differs from the background.
template <typename W>
int countChangedPixels(const Hosted<W>& h) {
    int n = 0;
    for (int y = 0; y < h.widget->height(); ++y)
        for (int x = 0; x < h.widget->width(); ++x)
            if (!(h.at(x, y) == h.background(x, y))) ++n;
    return n;
}

// Edit gestures as the host hears them, and a client without parameters of
// its own whose host command a test sets (from the framework's tests).
using uitest::BareClient;
using uitest::RecordingHost;

// The edit events a host heard, each value change written as just "set".
inline std::vector<std::string> editKinds(const RecordingHost& r) {
    std::vector<std::string> k = r.events;
    for (std::string& e : k)
        if (e.rfind("set", 0) == 0) e = "set";
    return k;
}

// The plug-in's float parameters, built the way the client builds them.
struct PluginParams {
    static constexpr double lo = static_cast<double>(0.01f), hi = static_cast<double>(0.99f);
    GainParameter inputLevel{0, "Input level", 24.0, 0.0, 2.0, "%2.1f"};
    LinearFloatParameter topClipping{2, "Top clipping", "V", lo, hi, hi, "%2.2f"};
    LinearFloatParameter bottomClipping{3, "Bottom clipping", "V", -hi, -lo, -hi, "%2.2f"};
    LinearFloatParameter ceiling{5, "Ceiling", "db", -60.0, 0.0, -3.0, "%2.2f"};
    LinearFloatParameter knee{6, "Knee bandwitdh", "db", -119.0, 0.0, -18.0, "%2.2f"};
    LinearFloatParameter makeupGain{7, "Makeup gain", "db", -36.0, 36.0, 0.0, "%2.2f"};
    LinearFloatParameter mix{8, "Mix", "%", 0.0, 100.0, 100.0, "%2.2f"};
};

}  // namespace wtest
