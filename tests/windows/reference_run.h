#pragma once
// The processing run that a Windows plug-in library must compute exactly as
// the Linux library of the same tree does: a few seconds of loud stereo
// material at 44.1 and 96 kHz, in blocks of changing sizes, with parameter
// changes inside the blocks. The Linux run (windows-reference, built and run
// natively) writes its input and output to a file per format and rate; the
// Windows host (plugin-host-tests.exe, under Wine) reads the input from it,
// renders it through the Windows library the same way and compares the
// output bit for bit.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace wintest {

inline constexpr double kRates[] = {44100.0, 96000.0};
inline constexpr double kSeconds = 3.0;
inline constexpr int kMaxBlock = 1024;

struct Render {
    std::vector<float> inL, inR, outL, outR;
    int frames() const { return static_cast<int>(inL.size()); }
};

// One block of the run and the parameter changes inside it, as normalized
// values at sample offsets of the block. Every format applies the same
// changes through its own events.
struct Change {
    int index;  // 0 ... 8, the parameters' order
    int offset;
    double normalized;
};
struct Block {
    int start, frames;
    std::vector<Change> changes;
};

// The blocks: sizes from 1 to kMaxBlock drawn from a fixed sequence (and
// one empty block, a parameter flush), the input level and the ceiling
// moving every 96 samples, the clipper switched on and off, the mix and
// the knee changed now and then. Integer arithmetic only: the same on every
// platform.
inline std::vector<Block> blocksOf(int frames) {
    std::vector<Block> blocks;
    uint32_t s = 12345;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    };
    int start = 0, n = 0;
    while (start < frames) {
        Block b;
        b.start = start;
        b.frames = n == 7 ? 0 : std::min<int>(frames - start, 1 + static_cast<int>(next() % kMaxBlock));
        for (int at = 0; at < std::max(b.frames, 1); at += 96) {
            const int t = (start + at) / 96;
            // Input level from -12 to +12 dB and back: normalized 0.125 ... 0.5 ... (amplitude over 24 dB).
            b.changes.push_back({0, at, 0.125 + 0.375 * ((t % 64 < 32 ? t % 32 : 32 - t % 32) / 32.0)});
            b.changes.push_back({5, at, 0.8 + 0.005 * (t % 40)});
        }
        if (n % 5 == 2) b.changes.push_back({1, b.frames / 2, (n / 5) % 2 ? 0.0 : 1.0});
        if (n % 9 == 4) b.changes.push_back({8, 0, 0.5 + 0.05 * (n % 10)});
        if (n % 13 == 6) b.changes.push_back({6, b.frames / 3, 0.6 + 0.02 * (n % 11)});
        blocks.push_back(std::move(b));
        start += blocks.back().frames;
        ++n;
    }
    return blocks;
}

inline int framesAt(double rate) { return static_cast<int>(rate * kSeconds); }

// The file of one run: "OVFR", the frame count (32 bits, little-endian as
// both platforms write it), then the input and output channels.
inline bool writeRender(const std::string& path, const Render& r) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const uint32_t frames = static_cast<uint32_t>(r.frames());
    bool ok = std::fwrite("OVFR", 1, 4, f) == 4 && std::fwrite(&frames, 4, 1, f) == 1;
    for (const std::vector<float>* c : {&r.inL, &r.inR, &r.outL, &r.outR})
        ok = ok && std::fwrite(c->data(), sizeof(float), c->size(), f) == c->size();
    return std::fclose(f) == 0 && ok;
}

inline bool readRender(const std::string& path, Render& r) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char magic[4];
    uint32_t frames = 0;
    bool ok = std::fread(magic, 1, 4, f) == 4 && std::memcmp(magic, "OVFR", 4) == 0 && std::fread(&frames, 4, 1, f) == 1 &&
              frames < 100'000'000u;
    for (std::vector<float>* c : {&r.inL, &r.inR, &r.outL, &r.outR}) {
        if (!ok) break;
        c->assign(frames, 0.0f);
        ok = std::fread(c->data(), sizeof(float), frames, f) == frames;
    }
    std::fclose(f);
    return ok;
}

inline std::string renderFileName(const char* format, double rate) {
    return std::string(format) + "-" + std::to_string(static_cast<int>(rate)) + ".f32";
}

}  // namespace wintest
