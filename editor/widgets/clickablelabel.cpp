/*
 * Reduces each block to one peak, raises the held maximum of the feed that was called, and hands
 * over a new text only when raiseHold accepts the peak. Each feed first takes a pending reset, so
 * the new block counts towards the restarted maximum.
 */
#include "editor/widgets/clickablelabel.h"

#include "editor/widgets/decibels.h"
#include "editor/widgets/readoutrules.h"

namespace ovf {

UIClickableLabel::UIClickableLabel(fw::UIContext& context, const char* text, fw::Font& font, fw::RGBA color,
                                   int textSize)
    : ClickableReadout(context, text, &font, color, color, static_cast<float>(textSize)) {}

// [audio thread]
void UIClickableLabel::restartIfAsked() {
    if (!takeResetRequest()) return;
    // Taking the request clears it, so whichever feed runs first must restart all four holds; the
    // other feeds will not see that click.
    shownPeak_ = shownPeakDb_ = shownRms_ = shownRmsDb_ = 0.0f;
}

// [audio thread]
void UIClickableLabel::sendPEAKbuffer(const float* samples, int count) {
    restartIfAsked();
    float peak;
    // The hold stays linear and only an accepted peak is converted to dB. peak has no initial
    // value, so it must not be read when the first call returns false.
    if (blockPeakWithoutFloor(samples, count, &peak) && raiseHold(shownPeak_, peak)) sendValueText(linearToDb(peak));
}

// [audio thread]
void UIClickableLabel::sendPEAKbufferinDB(const float* values, int count) {
    restartIfAsked();
    float peak;
    if (blockPeakWithoutFloor(values, count, &peak) && raiseHold(shownPeakDb_, peak)) sendValueText(peak);
}

// [audio thread]
void UIClickableLabel::sendRMSbuffer(const float* samples, int count) {
    restartIfAsked();
    const float peak = blockPeak(samples, count);
    if (raiseHold(shownRms_, peak)) sendValueText(linearToDb(peak));
}

// [audio thread]
void UIClickableLabel::sendRMSbufferinDB(const float* values, int count) {
    restartIfAsked();
    const float peak = blockPeak(values, count);
    if (raiseHold(shownRmsDb_, peak)) sendValueText(peak);
}

}  // namespace ovf
