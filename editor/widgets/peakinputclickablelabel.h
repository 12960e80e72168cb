#pragma once
// UIPEAKInputClickableLabel: a peak read-out that shows the highest block
// peak (largest magnitude of a call) since the last reset, in dB; its text
// changes only when a call reaches or passes that peak. Whoever creates it
// gives it its font, sizes and colour through the accessors.
#include "editor/widgets/clickablereadout.h"

namespace ovf {

class UIPEAKInputClickableLabel : public ClickableReadout {
public:
    explicit UIPEAKInputClickableLabel(fw::UIContext& context);

    // [audio thread] Largest magnitude of the block (from 1e-10), shown in dB.
    void sendPEAKbuffer(const float* samples, int count);
    // [audio thread] Largest magnitude of the block (from 1e-10), shown as is.
    void sendPEAKbufferinDB(const float* values, int count);

private:
    void feed(float& shown, const float* values, int count, bool linear);  // [audio thread]

    // Touched only by the feeds [audio thread].
    float shownHighest_ = 0.0f;
    float shownHighestDb_ = -119.0f;
};

}  // namespace ovf
