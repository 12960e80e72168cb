#pragma once
namespace ovf {
// True when frames <= 0 or every sample of both channels is exactly 0.0
// (a NaN sample makes the block not silent).
bool isSilentBlock(const float* left, const float* right, int frames);
}  // namespace ovf
