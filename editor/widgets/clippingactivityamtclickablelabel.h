#pragma once
// UIClippingactivityamtClickableLabel: the running maximum of the
// percentages handed to it since the last reset, printed with two decimals
// (a plain number, no percent sign). A double-click or an Alt-click resets it
// (see ClickableReadout).
#include "editor/widgets/clickablereadout.h"

namespace ovf {

class UIClippingactivityamtClickableLabel : public ClickableReadout {
public:
    // The font is not owned (must outlive the read-out); the text is copied.
    UIClippingactivityamtClickableLabel(fw::UIContext& context, const char* text, fw::Font& font, fw::RGBA color,
                                        int textSize);

    // [audio thread] Raises the running maximum (NaN leaves it) and hands it
    // over at every call.
    void sendClippingActivityAmountinPercentage(float percent);

private:
    void restartIfAsked();  // [audio thread]

    // Touched only by the feeds [audio thread].
    float runningHighest_ = 0.0f;
    float shownHighest_ = 0.0f;
};

}  // namespace ovf
