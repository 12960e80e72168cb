#pragma once
// Reading and writing a host's IBStream. A stream may deliver or take fewer
// bytes per call than asked (a file read in pieces, a network stream): these
// helpers repeat the call until the count, the end of the stream or a failure.
#include <cstdint>
#include <vector>

#include "framework/formats/vst3/abi/base.h"

namespace fw::vst3 {

// [host's state thread] Reads up to `count` bytes; *got tells how many came
// before the end of the stream. False when a read fails.
bool readFully(IBStream* stream, void* buffer, int64 count, int64* got);

// [host's state thread] Writes all `count` bytes; false when a write fails
// or the stream takes no more.
bool writeFully(IBStream* stream, const void* buffer, int64 count);

// [host's state thread] The number of bytes from the read position to the
// end: tell, seek to the end, seek back. False when any step fails.
bool remainingLength(IBStream* stream, int64* length);

// [host's state thread] Reads the rest of the stream (remainingLength bytes)
// into `out`, growing it only as the bytes arrive. False when a step fails or
// the stream ends before the length it gave.
bool readRest(IBStream* stream, std::vector<uint8_t>& out);

}  // namespace fw::vst3
