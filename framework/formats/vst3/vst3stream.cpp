#include "framework/formats/vst3/vst3stream.h"

#include <algorithm>
#include <limits>

namespace fw::vst3 {

namespace {
constexpr int64 kMaxPiece = std::numeric_limits<int32>::max();
// The rest of a stream is taken in pieces of this size, so a stream that
// announces more than it holds costs no more memory than it delivers.
constexpr int64 kRestPiece = 64 * 1024;
}  // namespace

bool readFully(IBStream* stream, void* buffer, int64 count, int64* got) {
    *got = 0;
    if (!stream || count < 0) return false;
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (*got < count) {
        const int32 ask = static_cast<int32>(std::min(count - *got, kMaxPiece));
        int32 n = 0;
        if (stream->read(bytes + *got, ask, &n) != kResultOk) return false;
        if (n <= 0) break;  // the end of the stream
        *got += std::min<int64>(n, ask);
    }
    return true;
}

bool writeFully(IBStream* stream, const void* buffer, int64 count) {
    if (!stream || count < 0) return false;
    auto* bytes = static_cast<uint8_t*>(const_cast<void*>(buffer));
    int64 done = 0;
    while (done < count) {
        const int32 ask = static_cast<int32>(std::min(count - done, kMaxPiece));
        int32 n = 0;
        if (stream->write(bytes + done, ask, &n) != kResultOk) return false;
        if (n <= 0) return false;
        done += std::min<int64>(n, ask);
    }
    return true;
}

bool remainingLength(IBStream* stream, int64* length) {
    *length = 0;
    if (!stream) return false;
    int64 position = 0, end = -1, back = 0;
    if (stream->tell(&position) != kResultOk) return false;
    if (stream->seek(0, kIBSeekEnd, &end) != kResultOk) return false;
    // A stream that does not say where the seek ended is asked.
    if (end < 0 && stream->tell(&end) != kResultOk) return false;
    if (stream->seek(position, kIBSeekSet, &back) != kResultOk) return false;
    if (position < 0 || end < position) return false;
    *length = end - position;
    return true;
}

bool readRest(IBStream* stream, std::vector<uint8_t>& out) {
    out.clear();
    int64 length = 0;
    if (!remainingLength(stream, &length)) return false;
    while (static_cast<int64>(out.size()) < length) {
        const int64 piece = std::min(length - static_cast<int64>(out.size()), kRestPiece);
        const size_t at = out.size();
        out.resize(at + static_cast<size_t>(piece));
        int64 got = 0;
        if (!readFully(stream, out.data() + at, piece, &got)) return false;
        if (got < piece) return false;
    }
    return true;
}

}  // namespace fw::vst3
