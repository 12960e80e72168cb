/*
 * Writes and reads float WAV files by handling the RIFF chunks directly. writeWav emits one fixed
 * 44-byte header and then the frames, while readFloatWav walks whatever chunks it finds, so it
 * also accepts files with extra ones. Both copy numbers in the machine's byte order, which must be
 * little-endian to match the format.
 */
#pragma once
// 32-bit float WAV files for the tests that run real hosts on files.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testsupport {

// A stereo 32-bit float WAV file.
inline void writeWav(const std::string& path, const std::vector<float>& l, const std::vector<float>& r, uint32_t rate) {
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    // Bytes for both channels: 3 frames give 24. The right channel must be at least as long as the
    // left, whose length sets the count.
    const uint32_t data = static_cast<uint32_t>(l.size() * 2 * sizeof(float));
    f.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte chunk header: 44 - 8 = 36, plus the data.
    u32(36 + data);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(3);  // IEEE float
    u16(2);
    u32(rate);
    // Bytes per second, at 2 channels of 4 bytes: 48000 gives 384000.
    u32(rate * 8);
    u16(8);
    u16(32);
    f.write("data", 4);
    u32(data);
    for (size_t j = 0; j < l.size(); ++j) {
        f.write(reinterpret_cast<const char*>(&l[j]), 4);
        f.write(reinterpret_cast<const char*>(&r[j]), 4);
    }
}

// The float samples of a 32-bit float WAV file, interleaved; empty when it is not one.
inline std::vector<float> readFloatWav(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<float> samples;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return samples;
    uint16_t format = 0, bits = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size;
        std::memcpy(&size, &bytes[at + 4], 4);
        const char* id = &bytes[at];
        const size_t body = at + 8;
        if (std::memcmp(id, "fmt ", 4) == 0 && body + 16 <= bytes.size()) {
            std::memcpy(&format, &bytes[body], 2);
            std::memcpy(&bits, &bytes[body + 14], 2);
            // The extensible format keeps the real format code in the first two bytes of its
            // sub-format field, 24 bytes into the chunk.
            if (format == 0xFFFE && body + 26 <= bytes.size()) std::memcpy(&format, &bytes[body + 24], 2);
        } else if (std::memcmp(id, "data", 4) == 0 && format == 3 && bits == 32) {
            // Limits the stated size to the bytes present and drops a partial sample: 24 stated
            // but 18 left gives 4.
            const size_t n = std::min<size_t>(size, bytes.size() - body) / 4;
            samples.resize(n);
            std::memcpy(samples.data(), &bytes[body], n * 4);
        }
        // Chunks are padded to an even length: a 5-byte body at 20 puts the next chunk at 26.
        at = body + size + (size & 1);
    }
    return samples;
}

}  // namespace testsupport
