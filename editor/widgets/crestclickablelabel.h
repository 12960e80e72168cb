#pragma once
// UICrestClickableLabel: the highest crest value handed to it since the last
// reset, printed with two decimals as it is (no logarithm). A double-click or
// an Alt-click resets it (see ClickableReadout).
#include "editor/widgets/clickablereadout.h"

namespace ovf {

class UICrestClickableLabel : public ClickableReadout {
public:
    // The font is not owned (must outlive the read-out); the text is copied.
    UICrestClickableLabel(fw::UIContext& context, const char* text, fw::Font& font, fw::RGBA color, int textSize);

    // [audio thread] Holds `crest` when it reaches the shown one; the three
    // buffers and the count are not read.
    void sendCrestbuffer(const float* a, const float* b, const float* c, int count, float crest);
    // [audio thread] Each value, in order, that reaches the held one is
    // held and handed over: one call may hand over several texts, the last stays.
    void sendCrestbufferinDB(const float* values, int count);

private:
    void restartIfAsked();  // [audio thread]

    // Touched only by the feeds [audio thread].
    float shownHighest_ = 0.0f;
    float shownHighestDb_ = 0.0f;
};

}  // namespace ovf
