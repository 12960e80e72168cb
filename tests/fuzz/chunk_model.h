#pragma once
// The saved-state chunk as its format describes it, read without the
// reader's code: whether a reader must accept the bytes, and which values it
// applies (those before a fault stay applied). The fuzz targets of every
// parser that carries a chunk compare against it.
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace chunkmodel {

struct Expected {
    bool error = true;
    std::vector<std::pair<int, float>> applied;  // parameter index, value read
};

// data, size: the chunk; numParams, numPresets: the client's.
inline Expected read(const uint8_t* data, size_t size, int numParams, int numPresets) {
    Expected e;
    size_t at = 0;
    auto take = [&](int32_t* v) {
        if (size - at < 4) return false;
        const uint32_t u = uint32_t{data[at]} | uint32_t{data[at + 1]} << 8 | uint32_t{data[at + 2]} << 16 |
                           uint32_t{data[at + 3]} << 24;
        std::memcpy(v, &u, 4);
        at += 4;
        return true;
    };
    int32_t magic = 0, version = 0, skip = 0, preset = 0, count = 0, length = 0;
    if (!take(&magic) || std::memcmp(data, "\x0B\x20\xBA\x92", 4) != 0) return e;
    if (!take(&version) || version > 1) return e;
    if (!take(&skip) || !take(&skip)) return e;
    if (!take(&preset) || preset < 0 || preset >= numPresets) return e;
    if (!take(&count)) return e;
    for (int32_t i = 0; i < count; ++i) {
        int32_t bits = 0;
        if (!take(&bits)) return e;
        float v;
        std::memcpy(&v, &bits, 4);
        if (i < numParams) e.applied.emplace_back(i, v);
    }
    if (version != 0) {
        if (!take(&length) || length < 0 || static_cast<size_t>(length) > size - at) return e;
    }
    e.error = false;
    return e;
}

}  // namespace chunkmodel
