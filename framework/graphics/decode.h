#pragma once
// Image decoding: PNG and JPEG bytes to 8-bit RGBA, straight alpha, rows top
// row first without gaps (alpha 255 where the file has none). Grey, palette
// and RGB files are expanded to RGBA; 16-bit PNG is reduced to 8 bits.
// Bad or unsupported data gives false and leaves `out` empty (0 x 0); the
// decoder never reads outside the given bytes. A truncated PNG fails; a
// truncated JPEG may decode, its missing part filled in (baseline JPEG
// decoders pad a cut stream), or fail.
#include <cstddef>
#include <cstdint>

#include "framework/graphics/image.h"

namespace fw {

// Largest width or height accepted (larger images are rejected as bad data).
inline constexpr int kMaxDecodedDimension = 16384;

bool decodeImage(const uint8_t* data, size_t size, OwnedImage<RGBA>& out);

// Dimensions only (no pixel decode); false on bad data.
bool imageInfo(const uint8_t* data, size_t size, int& width, int& height);

}  // namespace fw
