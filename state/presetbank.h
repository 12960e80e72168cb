#pragma once
// The saved-state chunk and preset switching.
//
// Chunk layout (32-bit fields, little-endian but the magic):
//   magic 0B 20 BA 92 | chunk version 1 | reserved 0 | plug-in version |
//   current preset | N | N normalized floats | extra length L | L bytes
// A version-0 chunk ends after the values.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "framework/client/client.h"

namespace ovf {

class PresetBank {
public:
    static constexpr uint8_t kMagic[4] = {0x0B, 0x20, 0xBA, 0x92};
    static constexpr int32_t kChunkVersion = 1;

    // The unread rest of a chunk.
    struct Cursor {
        const uint8_t* data;
        size_t remaining;
    };

    explicit PresetBank(fw::Client& client) : client_(client) {}

    // [host's state thread] Appends the chunk to `chunk`.
    void writeStateChunk(std::vector<uint8_t>& chunk) const;
    // [host's state thread] Applies a chunk; *error tells failure. What was
    // applied before a failure stays applied.
    void loadStateChunk(std::span<const uint8_t> chunk, bool* error);
    // The steps of loadStateChunk.
    int checkChunkHeader(Cursor& c, bool* error);
    void loadChunkV1(Cursor& c, bool* error);
    void loadChunkV2(Cursor& c, bool* error);

    // [audio or UI thread] Stores the present state into the current preset,
    // then applies preset `index` (0 <= index < number of presets).
    void loadPresetFromHost(int index);

    int numPresets() const { return static_cast<int>(client_.presets().size()); }
    int currentPresetIndex() const { return client_.currentPresetIndex(); }

private:
    fw::Client& client_;
};

}  // namespace ovf
