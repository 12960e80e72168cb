#pragma once
// Fixtures for the widget framework tests: an editor root that paints a
// position-dependent background, elements that log their callbacks, a client
// whose host command records edit gestures.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/client/client.h"
#include "framework/client/params.h"
#include "framework/graphics/blend.h"
#include "framework/ui/guigraphics.h"
#include "framework/ui/offscreen.h"

namespace uitest {

using namespace fw;

// Background colour of an editor pixel: varies along both axes.
inline RGBA backgroundAt(int x, int y) {
    return RGBA{static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 5), static_cast<uint8_t>((x + y) * 3), 255};
}

class TestGui : public GUIGraphics {
public:
    static SizeConstraints defaultConstraints() {
        static const float ratios[] = {0.65f, 0.75f, 0.85f, 1.0f, 1.25f, 1.5f};
        return SizeConstraints::discreteRatios(200, 120, ratios);
    }
    explicit TestGui(SizeConstraints c = defaultConstraints()) : GUIGraphics(c, flagRaw | flagAnimated) {}

    int animateCalls = 0;
    void onAnimate(double, double) override { ++animateCalls; }
    void onDrawRaw(ImageRef<RGBA> raw, std::span<const box2i> rects) override {
        for (const box2i& r : rects)
            for (int y = r.min_y; y < r.max_y; ++y)
                for (int x = r.min_x; x < r.max_x; ++x) raw.at(x, y) = backgroundAt(x, y);
    }
};

// Logs every callback as "<name>:<event>" into a shared log.
class LogElement : public UIElement {
public:
    LogElement(UIContext& c, std::string name, std::vector<std::string>* log, Click result = Click::handled,
               unsigned flags = flagRaw)
        : UIElement(c, flags), result(result), name_(std::move(name)), log_(log) {}
    Click result;
    int lastX = -1, lastY = -1;
    bool wheelResult = true;

    Click onMouseClick(int x, int y, MouseButton, bool, MouseState) override {
        lastX = x, lastY = y;
        add("click");
        return result;
    }
    bool onMouseWheel(int, int, int, int, MouseState) override {
        add("wheel");
        return wheelResult;
    }
    void onMouseMove(int x, int y, int, int, MouseState) override {
        lastX = x, lastY = y;
        add("move");
    }
    void onMouseEnter() override { add("enter"); }
    void onMouseExit() override { add("exit"); }
    void onBeginDrag() override { add("beginDrag"); }
    void onMouseDrag(int x, int y, int, int, MouseState) override {
        lastX = x, lastY = y;
        add("drag");
    }
    void onStopDrag() override { add("stopDrag"); }
    void onFocusEnter() override { add("focusEnter"); }
    void onFocusExit() override { add("focusExit"); }
    void onAnimate(double, double) override { add("animate"); }

private:
    void add(const char* what) { log_->push_back(name_ + ":" + what); }
    std::string name_;
    std::vector<std::string>* log_;
};

// Paints, inside its box, a pattern computed from box-relative coordinates
// with a varying alpha, blended over what lies below.
class PatternElement : public UIElement {
public:
    PatternElement(UIContext& c, uint8_t seed, unsigned flags = flagRaw) : UIElement(c, flags), seed_(seed) {}
    uint8_t seed_;
    void onDrawRaw(ImageRef<RGBA> raw, std::span<const box2i> rects) override {
        const box2i p = position();
        for (const box2i& r : rects) {
            EXPECT_TRUE(p.contains(r));
            for (int y = r.min_y; y < r.max_y; ++y)
                for (int x = r.min_x; x < r.max_x; ++x) {
                    const int lx = x - p.min_x, ly = y - p.min_y;
                    const RGBA s{static_cast<uint8_t>(seed_ + lx * 11), static_cast<uint8_t>(ly * 13), seed_,
                                 static_cast<uint8_t>((lx * ly + seed_) & 0xFF)};
                    raw.at(x, y) = blendRGBA(s, raw.at(x, y), s.a);
                }
        }
    }
};

// Records the host side of parameter edits.
class RecordingHost : public IHostCommand {
public:
    std::vector<std::string> events;
    bool grantResize = true;
    std::vector<std::pair<int, int>> resizeRequests;
    void beginParamEdit(int i) override { events.push_back("begin " + std::to_string(i)); }
    void paramAutomate(int i, float v) override {
        char b[64];
        std::snprintf(b, sizeof b, "set %d %.4f", i, static_cast<double>(v));
        events.push_back(b);
    }
    void endParamEdit(int i) override { events.push_back("end " + std::to_string(i)); }
    bool requestResize(int w, int h) override {
        resizeRequests.push_back({w, h});
        return grantResize;
    }
};

// A client with no parameters of its own: parameters built by a test join it
// through setClient so that their edits reach the recording host.
class BareClient : public Client {
public:
    void processAudio(const float* const*, int, float* const*, int, int, TimeInfo) override {}
    PluginInfo buildPluginInfo() const override { return {}; }
    std::vector<LegalIO> buildLegalIO() const override { return {}; }
    std::vector<Parameter*> buildParameters() override { return {}; }
};

// An RGBA image filled with one colour.
inline OwnedImage<RGBA> solidImage(int w, int h, RGBA c) {
    OwnedImage<RGBA> img(w, h);
    img.toRef().fillAll(c);
    return img;
}

inline bool sameImage(ImageRef<RGBA> a, ImageRef<RGBA> b, int* firstX = nullptr, int* firstY = nullptr) {
    if (a.w != b.w || a.h != b.h) return false;
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x)
            if (!(a.at(x, y) == b.at(x, y))) {
                if (firstX) *firstX = x, *firstY = y;
                return false;
            }
    return true;
}

inline std::vector<RGBA> copyPixels(ImageRef<RGBA> img) {
    std::vector<RGBA> v;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) v.push_back(img.at(x, y));
    return v;
}

}  // namespace uitest
