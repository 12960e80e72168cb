#include "bindings/clap/clapstatestream.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "state/presetbank.h"

namespace ovf {

namespace {

using fw::clap::clap_istream;
using fw::clap::clap_ostream;

// Hands all n bytes to the stream; a call that takes nothing, fails, or
// claims more than it was given is a failure.
bool writeExactly(const clap_ostream* s, const uint8_t* bytes, uint64_t n) {
    uint64_t done = 0;
    while (done < n) {
        const int64_t r = s->write(s, bytes + done, n - done);
        if (r <= 0 || static_cast<uint64_t>(r) > n - done) return false;
        done += static_cast<uint64_t>(r);
    }
    return true;
}

// Reads n bytes into out at offset; a call that delivers nothing, fails, or
// claims more than it was asked for is a failure.
bool readExactly(const clap_istream* s, uint8_t* out, uint64_t n) {
    uint64_t done = 0;
    while (done < n) {
        const int64_t r = s->read(s, out + done, n - done);
        if (r <= 0 || static_cast<uint64_t>(r) > n - done) return false;
        done += static_cast<uint64_t>(r);
    }
    return true;
}

// Reads the L bytes of the chunk into buffer, which ends up holding exactly
// them. The buffer grows only as far as the bytes that arrived (a piece
// ahead at most), so a stream whose length promises more than it holds
// cannot make it large.
bool readChunk(const clap_istream* s, std::vector<uint8_t>& buffer, uint32_t length) {
    constexpr uint64_t kPiece = 64 * 1024;
    uint64_t done = 0;
    while (done < length) {
        const uint64_t want = std::min<uint64_t>(length - done, std::max<uint64_t>(kPiece, done));
        if (buffer.capacity() < done + want) buffer.reserve(done + want);
        buffer.resize(done + want);
        if (!readExactly(s, buffer.data() + done, want)) return false;
        done += want;
    }
    buffer.resize(length);
    return true;
}

}  // namespace

bool clapStateSave(fw::CLAPClient& instance, const clap_ostream* stream) {
    if (!stream || !stream->write) return false;
    fw::NativeMutexLock lock(instance.stateLock());
    std::vector<uint8_t> chunk;
    PresetBank(instance.client()).writeStateChunk(chunk);
    if (chunk.size() > UINT32_MAX) return false;
    const uint32_t n = static_cast<uint32_t>(chunk.size());
    const uint8_t length[4] = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
                               static_cast<uint8_t>(n >> 24)};
    return writeExactly(stream, length, 4) && writeExactly(stream, chunk.data(), chunk.size());
}

bool clapStateLoad(fw::CLAPClient& instance, const clap_istream* stream) {
    if (!stream || !stream->read) return false;
    fw::NativeMutexLock lock(instance.stateLock());
    uint8_t b[4];
    if (!readExactly(stream, b, 4)) return false;
    const uint32_t length = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                            static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    if (length == 0) return true;  // nothing to load, nothing to rescan
    std::vector<uint8_t>& buffer = instance.stateLoadBuffer();
    if (!readChunk(stream, buffer, length)) return false;
    bool error = false;
    PresetBank(instance.client()).loadStateChunk(buffer, &error);
    if (error) return false;
    instance.host().rescanParamValues();
    return true;
}

}  // namespace ovf
