#pragma once
// UIClippingamtClickableLabel: the running maximum, in dB with two decimals,
// of the linear values handed to it since the last reset, from 0 dB (values
// below 1.0 never show). A double-click or an Alt-click resets it (see
// ClickableReadout).
#include "editor/widgets/clickablereadout.h"
#include "editor/widgets/readoutbuffer.h"

namespace ovf {

class UIClippingamtClickableLabel : public ClickableReadout {
public:
    // The font is not owned (must outlive the read-out); the text is copied.
    UIClippingamtClickableLabel(fw::UIContext& context, const char* text, fw::Font& font, fw::RGBA color, int textSize);

    // [UI thread] The clipping buffer holds n floats; 0 or less frees it.
    // Nothing reads it.
    void realloc_clippingamt_buffer(int n) { clippingBuffer_.resize(n); }
    const ReadoutBuffer& clippingBuffer() const { return clippingBuffer_; }

    // [audio thread] Raises the running maximum by 20·log10 of each value (a
    // zero, negative or NaN value leaves it) and hands it over at every call.
    void sendClippingbufferinDB(const float* values, int count);

private:
    void restartIfAsked();  // [audio thread]

    // Touched only by the feeds [audio thread].
    float runningHighest_ = 0.0f;
    float shownHighest_ = 0.0f;
    ReadoutBuffer clippingBuffer_;
};

}  // namespace ovf
