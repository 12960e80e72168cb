#pragma once
namespace ovf {

// Shapes one sample: positive samples bend above bottomClip, negative ones
// below -topClip, into a tanh curve towards full scale; in double precision
// with the C library's tanh (the rule the vector clipper is tested against;
// the processing runs the vector clipper).
float shapeSample(float x, float topClip, float bottomClip);

// The smallest float magnitude from which the shaping of a threshold's half
// is exactly full scale (+-1.0f after rounding), so the tanh can be skipped.
// Never below 1.
float saturationFrom(float threshold);

// The thresholds of the two halves with their saturationFrom bounds.
struct ClipShape {
    float topClip, bottomClip;
    float topSaturation, bottomSaturation;
};
ClipShape clipShapeOf(float topClip, float bottomClip);

// The clipper over n oversampled samples of both channels, in place: applies
// the input gain, stores the mid signal before and after the shaping.
void clipStereo(float* left, float* right, int n, float inputGain, float topClip, float bottomClip,
                float* preClipMid, float* postClipMid);
// The same with the shape computed once for many calls.
void clipStereo(float* left, float* right, int n, float inputGain, const ClipShape& shape, float* preClipMid,
                float* postClipMid);

}  // namespace ovf
