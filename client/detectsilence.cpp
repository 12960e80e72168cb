#include "client/detectsilence.h"

namespace ovf {

bool isSilentBlock(const float* left, const float* right, int frames) {
    if (frames <= 0) return true;
    // Any sample that is not exactly zero (NaN included) counts.
    int loud = 0;
    for (int i = 0; i < frames; ++i) loud |= !(left[i] == 0.0f) | !(right[i] == 0.0f);
    return loud == 0;
}

}  // namespace ovf
