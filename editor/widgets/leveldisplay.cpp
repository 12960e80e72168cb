/*
 * Converts linear levels to decibels in a fixed scratch buffer and pushes them into the inherited
 * display's FIFO, passing on the sample rate first.
 */
#include "editor/widgets/leveldisplay.h"

#include <cstdlib>

#include "editor/widgets/decibels.h"
#include "framework/core/alloc.h"

namespace ovf {

UILevelDisplay::UILevelDisplay(fw::UIContext& context, fw::RGBA barColor, int fifoCapacity, int subsampling)
    : UIStatisticalLevelDisplay(context, fifoCapacity, subsampling,
                                Colors{false, fw::RGBA{}, barColor, fw::RGBA{95, 120, 138, 20}}),
      scratch_(static_cast<float*>(fw::mallocOrDie(sizeof(float) * kScratchSize))), barColor_(barColor) {}

// Releases the buffer allocated in the constructor, which this object alone owns.
UILevelDisplay::~UILevelDisplay() { std::free(scratch_); }

// [audio thread]
void UILevelDisplay::sendLinearFeedbackToUI(const float* values, int count, float sampleRate) {
    if (!values || count <= 0) return;
    fifo().setSampleRate(sampleRate);
    // A block of 5000 values goes out as pushes of 2048, 2048 and 904, in order.
    for (int done = 0; done < count;) {
        const int n = count - done < kScratchSize ? count - done : kScratchSize;
        for (int i = 0; i < n; ++i) scratch_[i] = linearToDb(values[done + i]);
        fifo().pushData(scratch_, n);
        done += n;
    }
}

}  // namespace ovf
