#pragma once
// UIPEAKOutputClickableLabel: the highest block peak (the largest magnitude
// of one feed call) since the last reset, in dB with two decimals; its text
// changes only when a call reaches or passes that peak. A double-click or an
// Alt-click resets it (see ClickableReadout).
#include "editor/widgets/clickablereadout.h"

namespace ovf {

class UIPEAKOutputClickableLabel : public ClickableReadout {
public:
    // The font is not owned (must outlive the read-out); the text is copied.
    UIPEAKOutputClickableLabel(fw::UIContext& context, const char* text, fw::Font& font, fw::RGBA color, int textSize);

    // [audio thread] Block peak of the samples (from 1e-10), held, shown in dB.
    void sendOuputPEAKbuffer(const float* samples, int count);
    // [audio thread] Block peak of the values' magnitudes, held, shown as is.
    void sendOuputPEAKbufferinDB(const float* values, int count);

private:
    void restartIfAsked();  // [audio thread]

    // Touched only by the feeds [audio thread].
    float shownHighest_ = 0.0f;
    float shownHighestDb_ = -119.0f;
};

}  // namespace ovf
