#include "editor/widgets/clickablereadout.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "editor/widgets/centredtext.h"
#include "editor/widgets/stringmgt.h"
#include "framework/core/alloc.h"

namespace ovf {

ClickableReadout::ClickableReadout(fw::UIContext& context, const char* text, fw::Font* font, fw::RGBA color,
                                   fw::RGBA textColor, float textSize)
    : fw::UIElement(context, flagRaw), color_(color), font_(font), textSize_(textSize), textColor_(textColor) {
    // Room for any formatted value from the start: the feeds never allocate.
    const size_t length = text ? std::strlen(text) : 0;
    textCapacity_ = std::max(kReadoutTextSize, length + 1);
    labelText_ = static_cast<char*>(fw::mallocOrDie(textCapacity_));
    if (length) std::memcpy(labelText_, text, length);
    labelText_[length] = '\0';
    drawCapacity_ = textCapacity_;
    drawText_ = static_cast<char*>(fw::mallocOrDie(drawCapacity_));
    prepareReadoutFormat();
    setDirtyWhole();
}

ClickableReadout::~ClickableReadout() {
    std::free(labelText_);
    std::free(drawText_);
}

// [UI thread]
void ClickableReadout::settextresizefactor(float f) {
    textSize_ = 16.0f * f;
    letterSpacing_ = 2.0f * f;
}

// [any thread]
size_t ClickableReadout::text(char* out, size_t capacity) const {
    fw::LockGuard<fw::SpinLock> g(textLock_);
    const size_t length = std::strlen(labelText_);
    if (capacity) {
        const size_t n = std::min(length, capacity - 1);
        std::memcpy(out, labelText_, n);
        out[n] = '\0';
    }
    return length;
}

// [any thread] Copies under the lock; a larger buffer is made and the old
// one freed outside it (only texts longer than any formatted value need one).
void ClickableReadout::setText(const char* text) {
    const size_t length = text ? std::strlen(text) : 0;
    const size_t needed = length + 1;
    char* spare = nullptr;
    for (;;) {
        {
            fw::LockGuard<fw::SpinLock> g(textLock_);
            if (needed <= textCapacity_) {
                if (length) std::memcpy(labelText_, text, length);
                labelText_[length] = '\0';
                break;
            }
            if (spare) {
                if (length) std::memcpy(spare, text, length);
                spare[length] = '\0';
                std::swap(spare, labelText_);
                textCapacity_ = needed;
                break;
            }
        }
        spare = static_cast<char*>(fw::mallocOrDie(needed));
    }
    std::free(spare);  // the replaced buffer, or an unused one
}

// [any thread]
fw::RGBA ClickableReadout::textColor() const {
    fw::LockGuard<fw::SpinLock> g(textLock_);
    return textColor_;
}

// [any thread]
fw::RGBA ClickableReadout::setColor(fw::RGBA c) {
    fw::LockGuard<fw::SpinLock> g(textLock_);
    textColor_ = c;
    return c;
}

// [audio thread, or any other] The lock is released before the dirty mark
// takes the dirty list's.
void ClickableReadout::sendTextToUI(const char* text, fw::RGBA colour) {
    setColor(colour);
    setText(text);
    setDirtyWhole();
}

// [audio thread] Formatting costs more than all the rest of a feed, and the
// feeds mostly bring the value they brought last: its text is kept.
void ClickableReadout::sendValueText(float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    if (!feedTextKept_ || bits != feedValueBits_) {
        formatReadout(value, feedText_);
        feedValueBits_ = bits;
        feedTextKept_ = true;
    }
    sendTextToUI(feedText_, kFeedColour);
}

// [window event thread]
fw::Click ClickableReadout::onMouseClick(int, int, fw::MouseButton, bool isDoubleClick, fw::MouseState mstate) {
    if (isDoubleClick || mstate.altPressed) {
        resetRequested_.store(true, std::memory_order_release);
        setDirtyWhole();
    }
    return fw::Click::unhandled;
}

// [editor's tick] Never called: the read-out is not animated.
void ClickableReadout::onAnimate(double, double) { setDirtyWhole(); }

// [drawing thread] Draws from a copy, so a writer never waits on the drawing.
void ClickableReadout::onDrawRaw(fw::ImageRef<fw::RGBA> rawMap, std::span<const fw::box2i> dirtyRects) {
    if (!font_) return;
    size_t length;
    for (;;) {
        size_t needed;
        {
            fw::LockGuard<fw::SpinLock> g(textLock_);
            length = std::strlen(labelText_);
            needed = length + 1;
            if (needed <= drawCapacity_) {
                std::memcpy(drawText_, labelText_, needed);
                break;
            }
        }
        std::free(drawText_);
        drawText_ = static_cast<char*>(fw::mallocOrDie(needed));
        drawCapacity_ = needed;
    }
    const fw::box2i box = position();
    drawCentredText(rawMap, box, dirtyRects, *font_, std::string_view(drawText_, length), textSize_, letterSpacing_,
                    color_);
    shown_.noteDrawing(keyOf(drawText_, length), box, rawMap.box(), dirtyRects);
}

ClickableReadout::TextKey ClickableReadout::keyOf(const char* text, size_t length) const {
    TextKey k;
    k.kept = length < k.text.size();
    if (k.kept) std::memcpy(k.text.data(), text, length);
    k.color = color_;
    k.font = font_;
    k.size = std::bit_cast<uint32_t>(textSize_);
    k.spacing = std::bit_cast<uint32_t>(letterSpacing_);
    return k;
}

// [painting thread]
bool ClickableReadout::showsCurrentDrawing() {
    if (!font_) return false;
    TextKey k;
    {
        fw::LockGuard<fw::SpinLock> g(textLock_);
        k = keyOf(labelText_, std::strlen(labelText_));
    }
    return shown_.shows(k, position());
}

}  // namespace ovf
