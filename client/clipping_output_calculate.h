#pragma once
namespace ovf {

// The clipping-amount meter: per oversampled sample, the decibels the
// clipper took off the mid signal, with a 0.05 s hold and a 48 dB/s fall.
struct ClipMeter {
    float* db;           // the meter value, carried across blocks
    float* holdSeconds;  // hold time left, carried across blocks
    float step;          // seconds per oversampled sample
};

// Fills out[0..n) from the mid signal before and after the clipper.
void computeClippingAmount(const float* preClipMid, const float* postClipMid, int n, ClipMeter meter, float* out);

}  // namespace ovf
