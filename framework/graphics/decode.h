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
#include <span>

#include "framework/graphics/image.h"

namespace fw {

// Largest width or height accepted (larger images are rejected as bad data).
inline constexpr int kMaxDecodedDimension = 16384;

bool decodeImage(const uint8_t* data, size_t size, OwnedImage<RGBA>& out);

// One image of decodeImages: its bytes, where its pixels go, and whether
// they decoded.
struct DecodeTask {
    const uint8_t* data = nullptr;
    size_t size = 0;
    OwnedImage<RGBA>* out = nullptr;
    bool decoded = false;
};

// Decodes the images side by side on up to maxThreads threads, the calling
// thread included (on it alone where no thread can be started); returns when
// all are done, true when every one decoded. The threads take the tasks in
// the order given, so the largest first keeps them evenly busy.
bool decodeImages(std::span<DecodeTask> tasks, int maxThreads);

// Dimensions only (no pixel decode); false on bad data.
bool imageInfo(const uint8_t* data, size_t size, int& width, int& height);

}  // namespace fw
