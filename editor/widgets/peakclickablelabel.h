#pragma once
// UIPEAKClickableLabel: the highest sample value a signal has reached since
// the editor was created or the user last reset it, in dB with two decimals
// ("-6.02" for a peak of 0.5). A double-click or an Alt-click resets it.
//
// The feeds run on the audio thread: they keep the running maximum (samples
// taken as they are, not as magnitudes), format its text there and hand it
// over (see ClickableReadout).
#include "editor/widgets/clickablereadout.h"

namespace ovf {

class UIPEAKClickableLabel : public ClickableReadout {
public:
    // The font is not owned (must outlive the read-out); the text is copied.
    UIPEAKClickableLabel(fw::UIContext& context, const char* text, fw::Font& font, fw::RGBA color, int textSize);

    // [audio thread] Linear feed: running maximum of the samples, shown in dB.
    void sendPEAKbuffer(const float* samples, int count);
    // [audio thread] Decibel feed: running maximum of the values, shown as is.
    void sendPEAKbufferinDB(const float* values, int count);

private:
    void feed(float& running, float& shown, const float* values, int count, bool linear);  // [audio thread]

    // Touched only by the feeds [audio thread].
    float runningHighest_ = 1e-12f;
    float shownHighest_ = 1e-12f;
    float runningHighestDb_ = -119.0f;
    float shownHighestDb_ = -119.0f;
};

}  // namespace ovf
