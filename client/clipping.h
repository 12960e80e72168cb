#pragma once
namespace ovf {

// Shapes one sample: positive samples bend above bottomClip, negative ones
// below -topClip, into a tanh curve towards full scale; in double precision.
float shapeSample(float x, float topClip, float bottomClip);

// The clipper over n oversampled samples of both channels, in place: applies
// the input gain, stores the mid signal before and after the shaping.
void clipStereo(float* left, float* right, int n, float inputGain, float topClip, float bottomClip,
                float* preClipMid, float* postClipMid);

}  // namespace ovf
