#include "editor/widgets/readoutrules.h"

#include <cmath>

namespace ovf {

// [audio thread]
float blockPeak(const float* values, int count, float floor) {
    float peak = floor;
    for (int i = 0; i < count; ++i) {
        const float a = std::fabs(values[i]);
        if (a > peak) peak = a;
    }
    return peak;
}

// [audio thread] Starts below every magnitude, so the first number wins.
bool blockPeakWithoutFloor(const float* values, int count, float* peak) {
    const float none = -1.0f;
    const float p = blockPeak(values, count, none);
    if (p == none) return false;
    *peak = p;
    return true;
}

// [audio thread]
float runningMaximum(float running, const float* values, int count) {
    for (int i = 0; i < count; ++i)
        if (values[i] > running) running = values[i];
    return running;
}

}  // namespace ovf
