#pragma once
// UIFilmstripdemoKnob: the framework's filmstrip knob (UIFilmstripKnob: the
// frame of the value, resampled to the box and cached, the disc-shaped hit
// area, the drag with its fine mode, ends and default, the disable switch)
// that can also show a short message over itself while it is being turned:
// the message appears with a click on the knob and goes at the release;
// setting a new message hides it until the next click.
//
// The parameter is a float or an integer one (an enumeration or a
// logarithmic one included); no other kind can be given.
//
// Threads: mouse callbacks on the window event thread, drawing on a drawing
// thread; displayMessage may come from the host's UI thread, so the message
// is copied under its own spin lock and the drawing draws from a copy.
#include <atomic>
#include <cstddef>
#include <span>
#include <string_view>

#include "framework/core/sync.h"
#include "framework/graphics/font.h"
#include "framework/ui/filmstripknob.h"

namespace ovf {

class UIFilmstripdemoKnob : public fw::UIFilmstripKnob {
public:
    static constexpr size_t kMessageCapacity = 256;

    // filmstrip: numFrames frames stacked vertically. Parameter, filmstrip
    // and font are not owned (they must outlive the knob).
    UIFilmstripdemoKnob(fw::UIContext& context, fw::FloatParameter* param, const fw::OwnedImage<fw::RGBA>& filmstrip,
                        int numFrames, fw::Font& font, float sensitivity = 0.25f);
    UIFilmstripdemoKnob(fw::UIContext& context, fw::IntegerParameter* param, const fw::OwnedImage<fw::RGBA>& filmstrip,
                        int numFrames, fw::Font& font, float sensitivity = 0.25f);

    // [UI thread] The first kMessageCapacity bytes of text become the
    // message, hidden until the next click.
    void displayMessage(std::string_view text);
    // [any thread] A copy of the current message (cut to the buffer).
    size_t message(char* out, size_t capacity) const;
    bool isMessageShown() const { return showMessage_.load(std::memory_order_acquire); }

    // ---- message style [UI thread] ----
    // Text size 16·f, letter spacing 2·f.
    void settextresizefactor(int f);
    float textSize() const { return textSize_; }
    float textSize(float s) { return textSize_ = s; }
    // Stored; the message is drawn with a letter spacing of 0.
    float letterSpacing() const { return letterSpacing_; }
    float letterSpacing(float s) { return letterSpacing_ = s; }
    fw::RGBA textColor() const { return textColor_; }
    void setTextColor(fw::RGBA c) { textColor_ = c; }
    // Offset of the message's centre (x) and baseline (y) from the box's centre.
    void setTextOffset(float x, float y) {
        textOffsetX_ = x;
        textOffsetY_ = y;
    }
    // The knob draws nothing while both are false.
    void setDrawKnob(bool d) { drawKnob_ = d; }
    void setForceDraw(bool f) { forceDraw_ = f; }

    // [window event thread]
    fw::Click onMouseClick(int x, int y, fw::MouseButton button, bool isDoubleClick, fw::MouseState mstate) override;
    void onStopDrag() override;
    // [drawing thread]
    void onDrawRaw(fw::ImageRef<fw::RGBA> rawMap, std::span<const fw::box2i> dirtyRects) override;

private:
    fw::Font* font_;
    float textOffsetX_ = 0.0f;
    float textOffsetY_ = 10.0f;
    fw::RGBA textColor_{66, 120, 171, 200};
    float textSize_ = 12.0f;
    float letterSpacing_ = 0.0f;
    bool forceDraw_ = false;
    bool drawKnob_ = true;

    mutable fw::SpinLock messageLock_;
    char message_[kMessageCapacity];  // guarded by messageLock_
    size_t messageLength_ = 0;        // guarded by messageLock_
    std::atomic<bool> showMessage_{false};
    char drawMessage_[kMessageCapacity];  // the drawing's copy [drawing thread]
};

}  // namespace ovf
