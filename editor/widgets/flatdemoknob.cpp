/*
 * Lays a short text over the framework's knob from the click that starts a drag until the drag
 * stops. The text crosses threads in two parts: its bytes and length under messageLock_, and an
 * atomic flag that says whether to draw them. Painting draws the frame first, reads the flag, then
 * takes its own copy through message(), so the lock is never held while text is rendered.
 */
#include "editor/widgets/flatdemoknob.h"

#include <algorithm>
#include <cstring>

namespace ovf {

UIFilmstripdemoKnob::UIFilmstripdemoKnob(fw::UIContext& context, fw::FloatParameter* param,
                                         const fw::OwnedImage<fw::RGBA>& filmstrip, int numFrames, fw::Font& font,
                                         float sensitivity)
    : fw::UIFilmstripKnob(context, param, filmstrip, numFrames), font_(&font) {
    sensivity(sensitivity);
}

UIFilmstripdemoKnob::UIFilmstripdemoKnob(fw::UIContext& context, fw::IntegerParameter* param,
                                         const fw::OwnedImage<fw::RGBA>& filmstrip, int numFrames, fw::Font& font,
                                         float sensitivity)
    : fw::UIFilmstripKnob(context, param, filmstrip, numFrames), font_(&font) {
    sensivity(sensitivity);
}

// [UI thread]
void UIFilmstripdemoKnob::displayMessage(std::string_view text) {
    const size_t n = std::min(text.size(), kMessageCapacity);
    {
        // The bytes and the length change under one lock, so a reader never pairs a new length
        // with old bytes. No terminator is stored: a text of 300 bytes keeps 256 of them and
        // messageLength_ alone marks the end.
        fw::LockGuard<fw::SpinLock> g(messageLock_);
        // An empty view may hold a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (n) std::memcpy(message_, text.data(), n);
        messageLength_ = n;
    }
    showMessage_.store(false, std::memory_order_release);
    setDirtyWhole();
}

// [any thread]
size_t UIFilmstripdemoKnob::message(char* out, size_t capacity) const {
    fw::LockGuard<fw::SpinLock> g(messageLock_);
    const size_t n = std::min(messageLength_, capacity);
    if (n) std::memcpy(out, message_, n);
    return n;
}

// [UI thread]
void UIFilmstripdemoKnob::settextresizefactor(int f) {
    // f = 2 gives a size of 32 and a spacing of 4. Until the first call the size is 12, which no
    // whole f produces.
    textSize_ = static_cast<float>(16 * f);
    letterSpacing_ = 2.0f * static_cast<float>(f);
}

// [window event thread] A click the knob takes shows the message.
fw::Click UIFilmstripdemoKnob::onMouseClick(int x, int y, fw::MouseButton button, bool isDoubleClick,
                                            fw::MouseState mstate) {
    const fw::Click c = fw::UIFilmstripKnob::onMouseClick(x, y, button, isDoubleClick, mstate);
    // Only startDrag raises the flag, because the hiding is left to onStopDrag, which belongs to a
    // drag.
    if (c == fw::Click::startDrag) showMessage_.store(true, std::memory_order_release);
    return c;
}

// [window event thread]
void UIFilmstripdemoKnob::onStopDrag() {
    fw::UIFilmstripKnob::onStopDrag();
    showMessage_.store(false, std::memory_order_release);
}

// [drawing thread] The frame, then the message over it: centred on the
// box's centre plus the offset, its baseline at the centre plus the offset.
void UIFilmstripdemoKnob::onDrawRaw(fw::ImageRef<fw::RGBA> rawMap, std::span<const fw::box2i> dirtyRects) {
    if (!drawKnob_ && !forceDraw_) return;
    fw::UIFilmstripKnob::onDrawRaw(rawMap, dirtyRects);
    if (!isMessageShown()) return;
    const size_t n = message(drawMessage_, kMessageCapacity);
    if (n == 0) return;
    const fw::box2i p = position();
    // With the default offsets, a box 60 wide and 60 high at (100, 20) gives x = 100 + 30 + 0 =
    // 130 and a baseline at y = 20 + 30 + 10 = 60.
    const float x = static_cast<float>(p.min_x) + static_cast<float>(p.width()) * 0.5f + textOffsetX_;
    const float y = static_cast<float>(p.min_y) + static_cast<float>(p.height()) * 0.5f + textOffsetY_;
    for (const fw::box2i& r : dirtyRects)
        fw::fillText(rawMap, *font_, std::string_view(drawMessage_, n), textSize_, 0.0f, textColor_, x, y,
                     fw::HorizontalAlignment::center, fw::VerticalAlignment::baseline, r.intersection(p));
}

}  // namespace ovf
