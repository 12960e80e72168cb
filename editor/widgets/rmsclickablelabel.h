#pragma once
// UIRMSClickableLabel: the highest block peak since the last reset, in dB
// with two decimals. Despite its name it shows the block's largest
// magnitude, not a root mean square. A double-click or an Alt-click resets
// it (see ClickableReadout).
#include "editor/widgets/clickablereadout.h"

namespace ovf {

class UIRMSClickableLabel : public ClickableReadout {
public:
    // The font is not owned (must outlive the read-out); the text is copied.
    UIRMSClickableLabel(fw::UIContext& context, const char* text, fw::Font& font, fw::RGBA color, int textSize);

    // [audio thread] Block peak of the samples (from 1e-10), held, shown in dB.
    void sendRMSbuffer(const float* samples, int count);
    // [audio thread] Block peak of the values' magnitudes, held, shown as is.
    void sendRMSbufferinDB(const float* values, int count);

private:
    void restartIfAsked();  // [audio thread]

    // Touched only by the feeds [audio thread].
    float shownHighest_ = 0.0f;
    float shownHighestDb_ = -119.0f;
};

}  // namespace ovf
