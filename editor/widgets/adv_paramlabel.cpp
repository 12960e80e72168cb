/*
 * Composes a parameter's display text and unit into a fixed buffer and draws it centred in the
 * box. Setters rebuild the text at once; a parameter change only raises an atomic flag, which the
 * next tick takes to rebuild and mark the box dirty. Drawing uses the text already built and never
 * reads the parameter.
 */
#include "editor/widgets/adv_paramlabel.h"

#include <algorithm>
#include <cstring>

#include "editor/widgets/centredtext.h"

namespace ovf {

UIAdvParamLabel::UIAdvParamLabel(fw::UIContext& context, fw::FloatParameter* param)
    : fw::UIElement(context, flagRaw | flagAnimated), param_(param) {
    listenTo(param_, this);
    setDirtyWhole(fw::UILayer::guiLayer);
}

std::string_view composeParamString(const fw::Parameter& param, bool decimals, std::span<char, 256> buffer) {
    param.toDisplayN(buffer.data(), 128);
    buffer[127] = '\0';
    const size_t n = std::strlen(buffer.data());
    const char* unit = param.label() ? param.label() : "";
    // The unit fits: the display text has at most 127 characters and the
    // buffer 256 bytes; a longer unit is cut.
    size_t start = decimals ? n : (n < 3 ? 0 : n - 3);
    // Overwrites the terminator or the first cut character, so from here on the length is carried
    // by the returned view alone.
    buffer[start] = ' ';
    const size_t room = buffer.size() - (start + 1);
    const size_t unitLength = std::min(std::strlen(unit), room);
    std::memcpy(buffer.data() + start + 1, unit, unitLength);
    return std::string_view(buffer.data(), start + 1 + unitLength);
}

// [UI thread / editor's tick]
std::string_view UIAdvParamLabel::paramString() { return composeParamString(*param_, decimals_, textBuffer_); }

// displayText_ is a view into textBuffer_, not a copy, so characters and length are renewed
// together here.
void UIAdvParamLabel::rebuild() { displayText_ = paramString(); }

bool UIAdvParamLabel::showDecimals(bool d) {
    decimals_ = d;
    rebuild();
    setDirtyWhole();
    return d;
}

void UIAdvParamLabel::settextresizefactor(int k) {
    textSize_ = static_cast<float>(16 * k);
    letterSpacing_ = static_cast<float>(2 * k);
}

fw::RGBA UIAdvParamLabel::color(fw::RGBA c) {
    setDirtyWhole();
    drawColor_ = c;
    return c;
}

fw::Font& UIAdvParamLabel::font(fw::Font& f) {
    font_ = &f;
    rebuild();
    setDirtyWhole();
    return f;
}

std::string_view UIAdvParamLabel::text(std::string_view s) {
    text_ = s;
    rebuild();
    setDirtyWhole();
    return s;
}

float UIAdvParamLabel::textSize(float s) {
    textSize_ = s;
    rebuild();
    setDirtyWhole();
    return s;
}

float UIAdvParamLabel::letterSpacing(float s) {
    letterSpacing_ = s;
    rebuild();
    setDirtyWhole();
    return s;
}

fw::RGBA UIAdvParamLabel::textColor(fw::RGBA c) {
    setDirtyWhole();
    textColor_ = c;
    return c;
}

// [any thread, the audio thread included] Only flags the text stale.
void UIAdvParamLabel::onParameterChanged(fw::Parameter*) { textStale_.store(true, std::memory_order_release); }

// [editor's tick]
void UIAdvParamLabel::onAnimate(double, double) {
    // The flag is cleared before the value is read: a change arriving during the rebuild raises it
    // again and the next tick picks it up. Clearing it afterwards could lose that change.
    if (!textStale_.exchange(false, std::memory_order_acquire)) return;
    rebuild();
    setDirtyWhole();
}

// [drawing thread]
void UIAdvParamLabel::onDrawRaw(fw::ImageRef<fw::RGBA> rawMap, std::span<const fw::box2i> dirtyRects) {
    // Nothing is drawn until font() has supplied one.
    if (!font_) return;
    drawCentredText(rawMap, position(), dirtyRects, *font_, displayText_, textSize_, letterSpacing_, drawColor_);
}

}  // namespace ovf
