/*
 * Holds the highest block peak for a linear and a decibel feed and sends new text when a block
 * reaches it. Each feed first honours a pending reset, then measures its block.
 */
#include "editor/widgets/peakoutputclickablelabel.h"

#include "editor/widgets/decibels.h"
#include "editor/widgets/readoutrules.h"

namespace ovf {

UIPEAKOutputClickableLabel::UIPEAKOutputClickableLabel(fw::UIContext& context, const char* text, fw::Font& font,
                                                       fw::RGBA color, int textSize)
    : ClickableReadout(context, text, &font, color, color, static_cast<float>(textSize)) {}

// [audio thread]
void UIPEAKOutputClickableLabel::restartIfAsked() {
    // One request restarts both holds, whichever feed picks it up.
    if (!takeResetRequest()) return;
    shownHighest_ = 0.0f;
    shownHighestDb_ = -60.0f;
}

// [audio thread]
void UIPEAKOutputClickableLabel::sendOuputPEAKbuffer(const float* samples, int count) {
    // The reset comes before the comparison, so the block that arrives with it already counts
    // towards the new hold.
    restartIfAsked();
    const float peak = blockPeak(samples, count);
    if (raiseHold(shownHighest_, peak)) sendValueText(linearToDb(peak));
}

// [audio thread]
void UIPEAKOutputClickableLabel::sendOuputPEAKbufferinDB(const float* values, int count) {
    restartIfAsked();
    const float peak = blockPeak(values, count);
    if (raiseHold(shownHighestDb_, peak)) sendValueText(peak);
}

}  // namespace ovf
