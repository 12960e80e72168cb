/*
 * Turns the client's parameters, preset index and extra state into one run of bytes and back, and
 * switches presets in memory. A load passes a single Cursor from the header check to the values
 * and then the extra state; each read moves it forward, so the steps must run in chunk order. The
 * first short or bad field sets *error and ends the load. Preset switching uses no chunk: it
 * stores the live state in the current preset before it applies the next one.
 */
#include "state/presetbank.h"

#include <cstring>

namespace ovf {

namespace {

void appendLE(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// Overwrites four bytes that already exist; at + 4 must not pass the end of v.
void patchLE(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + static_cast<size_t>(i)] = static_cast<uint8_t>(x >> (8 * i));
}

// Copies the bit pattern instead of converting the number: 1.0f gives 0x3F800000, which appendLE
// stores as 00 00 80 3F.
uint32_t floatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Takes 4 bytes from the cursor; false (and *error) when fewer remain.
bool read4(PresetBank::Cursor& c, uint8_t out[4], bool* error) {
    if (c.remaining < 4) {
        *error = true;
        return false;
    }
    std::memcpy(out, c.data, 4);
    c.data += 4;
    c.remaining -= 4;
    return true;
}

bool readLE(PresetBank::Cursor& c, int32_t* value, bool* error) {
    uint8_t b[4];
    if (!read4(c, b, error)) return false;
    // Assembled unsigned, so a top byte of 0x80 or more can be shifted by 24 without signed
    // overflow; the copy below then yields the negative value.
    uint32_t u = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
                 static_cast<uint32_t>(b[3]) << 24;
    std::memcpy(value, &u, 4);
    return true;
}

bool readFloatLE(PresetBank::Cursor& c, float* value, bool* error) {
    int32_t i;
    if (!readLE(c, &i, error)) return false;
    std::memcpy(value, &i, 4);
    return true;
}

}  // namespace

void PresetBank::writeStateChunk(std::vector<uint8_t>& chunk) const {
    chunk.insert(chunk.end(), kMagic, kMagic + 4);
    appendLE(chunk, kChunkVersion);
    appendLE(chunk, 0);
    appendLE(chunk, static_cast<uint32_t>(client_.pluginInfo().publicVersion.toInt()));
    appendLE(chunk, static_cast<uint32_t>(client_.currentPresetIndex()));
    appendLE(chunk, static_cast<uint32_t>(client_.params()));
    for (fw::Parameter* p : client_.parameters()) appendLE(chunk, floatBits(static_cast<float>(p->getNormalized())));
    // The length is known only after saveState has appended its bytes, so a zero holds the place
    // and is patched. An index is kept because appending may move the vector's storage.
    const size_t lengthAt = chunk.size();
    appendLE(chunk, 0);
    const size_t before = chunk.size();
    client_.saveState(chunk);
    patchLE(chunk, lengthAt, static_cast<uint32_t>(chunk.size() - before));
}

int PresetBank::checkChunkHeader(Cursor& c, bool* error) {
    uint8_t magic[4];
    if (!read4(c, magic, error)) return 0;
    if (std::memcmp(magic, kMagic, 4) != 0) {
        *error = true;
        return 0;
    }
    int32_t version = 0, ignored = 0;
    if (!readLE(c, &version, error)) return 0;
    if (version > kChunkVersion) {
        *error = true;
        return 0;
    }
    if (!readLE(c, &ignored, error)) return 0;  // reserved
    if (!readLE(c, &ignored, error)) return 0;  // plug-in version
    return version;
}

void PresetBank::loadChunkV1(Cursor& c, bool* error) {
    int32_t count = 0;
    if (!readLE(c, &count, error)) return;
    // Values beyond the client's own count are still read, so that the cursor ends up on the field
    // after them. Parameters beyond a smaller count keep their present values.
    for (int32_t i = 0; i < count; ++i) {
        float v;
        if (!readFloatLE(c, &v, error)) return;
        if (i < client_.params()) client_.param(i)->setFromHost(static_cast<double>(v));
    }
}

void PresetBank::loadChunkV2(Cursor& c, bool* error) {
    loadChunkV1(c, error);
    if (*error) return;
    int32_t length = 0;
    if (!readLE(c, &length, error)) return;
    // The sign is tested first, since a negative length cast to size_t would become a huge number.
    if (length < 0 || static_cast<size_t>(length) > c.remaining) {
        *error = true;
        return;
    }
    if (!client_.loadState(std::span<const uint8_t>(c.data, static_cast<size_t>(length)))) *error = true;
}

void PresetBank::loadStateChunk(std::span<const uint8_t> chunk, bool* error) {
    *error = false;
    Cursor c{chunk.data(), chunk.size()};
    const int version = checkChunkHeader(c, error);
    if (*error) return;
    int32_t preset = 0;
    if (!readLE(c, &preset, error)) return;
    if (preset < 0 || preset >= numPresets()) {
        *error = true;
        return;
    }
    client_.setCurrentPresetIndex(preset);
    if (version == 0)
        loadChunkV1(c, error);
    else
        loadChunkV2(c, error);
}

void PresetBank::loadPresetFromHost(int index) {
    std::vector<fw::Preset>& presets = client_.presets();
    if (index < 0 || index >= numPresets()) return;
    const int current = client_.currentPresetIndex();
    if (current >= 0 && current < numPresets()) {
        fw::Preset& cur = presets[static_cast<size_t>(current)];
        cur.normalizedParams.resize(static_cast<size_t>(client_.params()));
        for (int i = 0; i < client_.params(); ++i)
            cur.normalizedParams[static_cast<size_t>(i)] = static_cast<float>(client_.param(i)->getNormalized());
        // saveState adds at the end, so the old bytes must go first.
        cur.stateData.clear();
        client_.saveState(cur.stateData);
    }
    // Taken after the store above, so asking for the current preset reapplies what was just saved.
    const fw::Preset& next = presets[static_cast<size_t>(index)];
    for (int i = 0; i < client_.params(); ++i) {
        fw::Parameter* p = client_.param(i);
        const size_t k = static_cast<size_t>(i);
        // A preset that holds fewer values than there are parameters gives the rest their
        // defaults.
        p->setFromHost(k < next.normalizedParams.size() ? static_cast<double>(next.normalizedParams[k])
                                                        : p->getNormalizedDefault());
    }
    client_.loadState(next.stateData);
    client_.setCurrentPresetIndex(index);
}

}  // namespace ovf
