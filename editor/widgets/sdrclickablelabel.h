#pragma once
// UISDRClickableLabel: the highest signal-to-distortion ratio since the last
// reset, in dB with two decimals: a feed call gets a signal `a` and the same
// signal with distortion `b`, and the ratio is that of the root mean square
// of a to the root mean square of b - a. A double-click or an Alt-click
// resets it (see ClickableReadout).
//
// The call's differences b - a are kept in `differenceBuffer`, which holds
// 512 floats (the longest processing slice) from construction and is resized
// only from the editor's side (reallloc_sdr_buffer), never by the feeds: a
// feed longer than the buffer stores the differences that fit and still
// measures the whole call.
#include "editor/widgets/clickablereadout.h"
#include "editor/widgets/readoutbuffer.h"

namespace ovf {

class UISDRClickableLabel : public ClickableReadout {
public:
    static constexpr int kInitialDifferenceFrames = 512;

    // The font is not owned (must outlive the read-out); the text is copied.
    UISDRClickableLabel(fw::UIContext& context, const char* text, fw::Font& font, fw::RGBA color, int textSize);

    // [UI thread] The difference buffer holds n floats; 0 or less frees it.
    void reallloc_sdr_buffer(int n) { differenceBuffer_.resize(n); }

    // [audio thread] 20·log10(rms(a) / rms(b - a)) over the count values,
    // -119 when there is no distortion or no value; held, shown as is.
    void sendSDRbuffer(const float* a, const float* b, int count);
    // [audio thread] The same as sendSDRbuffer.
    void sendSDRbufferinDB(const float* a, const float* b, int count) { sendSDRbuffer(a, b, count); }

    // The count of the last feed call (-1 before the first) [audio thread],
    // and the buffer of its differences.
    int differenceCount() const { return differenceCount_; }
    const ReadoutBuffer& differenceBuffer() const { return differenceBuffer_; }

private:
    void restartIfAsked();  // [audio thread]

    // Touched only by the feeds [audio thread].
    float shownHighest_ = -119.0f;
    int differenceCount_ = -1;
    ReadoutBuffer differenceBuffer_{kInitialDifferenceFrames};
};

}  // namespace ovf
