/*
 * Turns each feed call into one ratio in decibels and hands over its text only when it reaches the
 * held maximum. A pending reset is taken before measuring, so the call that sees it already
 * competes for the new maximum.
 */
#include "editor/widgets/sdrclickablelabel.h"

#include <algorithm>
#include <cmath>

#include "editor/widgets/decibels.h"
#include "editor/widgets/readoutrules.h"

namespace ovf {

UISDRClickableLabel::UISDRClickableLabel(fw::UIContext& context, const char* text, fw::Font& font, fw::RGBA color,
                                         int textSize)
    : ClickableReadout(context, text, &font, color, color, static_cast<float>(textSize)) {}

// [audio thread]
void UISDRClickableLabel::restartIfAsked() {
    if (takeResetRequest()) shownHighest_ = -119.0f;
}

// [audio thread] Single precision, each sum accumulated in index order.
void UISDRClickableLabel::sendSDRbuffer(const float* a, const float* b, int count) {
    restartIfAsked();
    differenceCount_ = count;
    float ratio = -119.0f;
    if (count > 0) {
        float signal = 0.0f, distortion = 0.0f;
        auto measure = [&](float* kept, int room) {
            const int stored = std::min(count, room);
            for (int i = 0; i < count; ++i) {
                const float d = b[i] - a[i];
                if (i < stored) kept[i] = d;
                signal += a[i] * a[i];
                distortion += d * d;
            }
        };
        // Exactly one of the two runs of measure happens: with room 0 nothing is written through
        // the null pointer, yet both sums are still complete.
        if (!differenceBuffer_.tryStore(measure)) measure(nullptr, 0);
        const float n = static_cast<float>(count);
        const float rmsA = std::sqrt(signal / n);
        const float meanD = distortion / n;
        // For a = {1, 1} and b = {1.1, 0.9}, rmsA is 1 and meanD about 0.01, so the quotient is
        // about 10, or 20 dB.
        if (meanD > 0.0f) ratio = linearToDb(rmsA / std::sqrt(meanD));
    }
    if (raiseHold(shownHighest_, ratio)) sendValueText(ratio);
}

}  // namespace ovf
