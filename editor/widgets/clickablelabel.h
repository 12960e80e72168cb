#pragma once
// UIClickableLabel: the highest block peak since the last reset, in dB with
// two decimals, through two pairs of feeds: the peak pair takes a block's
// largest magnitude as it is (a silent block shows -inf), the pair named RMS
// starts each block from 1e-10 (a silent block shows -200.00); each pair
// keeps its own held values. A double-click or an Alt-click resets them all
// (see ClickableReadout).
#include "editor/widgets/clickablereadout.h"

namespace ovf {

class UIClickableLabel : public ClickableReadout {
public:
    // The font is not owned (must outlive the read-out); the text is copied.
    UIClickableLabel(fw::UIContext& context, const char* text, fw::Font& font, fw::RGBA color, int textSize);

    // [audio thread] Block peak of the samples, held, shown in dB. A call
    // without any number (count 0 or less, only NaN) changes nothing.
    void sendPEAKbuffer(const float* samples, int count);
    // [audio thread] Block peak of the values' magnitudes, held, shown as is.
    void sendPEAKbufferinDB(const float* values, int count);
    // [audio thread] Block peak of the samples (from 1e-10), held, shown in dB.
    void sendRMSbuffer(const float* samples, int count);
    // [audio thread] Block peak of the values' magnitudes (from 1e-10), held,
    // shown as is.
    void sendRMSbufferinDB(const float* values, int count);

private:
    void restartIfAsked();  // [audio thread]

    // Touched only by the feeds [audio thread].
    float shownPeak_ = 0.0f;
    float shownPeakDb_ = 0.0f;
    float shownRms_ = 0.0f;
    float shownRmsDb_ = 0.0f;
};

}  // namespace ovf
