#pragma once
// UIGainReductionClickableLabel: each block's peak in dB with two decimals,
// without a hold (the linear feed), or the highest magnitude of decibel
// values since the last reset (the decibel feed). A double-click or an
// Alt-click resets the held value (see ClickableReadout).
#include "editor/widgets/clickablereadout.h"

namespace ovf {

class UIGainReductionClickableLabel : public ClickableReadout {
public:
    // The font is not owned (must outlive the read-out); the text is copied.
    UIGainReductionClickableLabel(fw::UIContext& context, const char* text, fw::Font& font, fw::RGBA color,
                                  int textSize);

    // [audio thread] Block peak of the samples (from 1e-10) in dB, handed
    // over at every call, larger or smaller than before.
    void sendGainReductionbuffer(const float* samples, int count);
    // [audio thread] Block peak of the values' magnitudes, held, shown as is.
    void sendGainReductionbufferinDB(const float* values, int count);

private:
    void restartIfAsked();  // [audio thread]

    // Touched only by the feeds [audio thread].
    float shownHighestDb_ = 0.0f;
};

}  // namespace ovf
