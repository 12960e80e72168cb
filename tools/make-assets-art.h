#pragma once
// The editor artwork: background panel, switch states and knob filmstrips.
#include "tools/make-assets-draw.h"

namespace ovf::art {

inline constexpr int kPanelWidth = 735;
inline constexpr int kPanelHeight = 450;
inline constexpr int kSwitchSize = 32;
inline constexpr int kKnobFrames = 101;

// The full editor panel at 735 x 450, opaque.
Raster panel(const Typeface& face);

// One 32 x 32 switch state, transparent outside the button.
Raster switchImage(bool on);

// One knob frame, size x size, at position 0..1 over the knob's sweep.
Raster knobFrame(int size, float position);

// kKnobFrames frames stacked top to bottom, frame k at position k / (kKnobFrames - 1).
Raster knobFilmstrip(int size);

}  // namespace ovf::art
