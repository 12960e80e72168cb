#pragma once
// A factory preset: a name, one normalized value per parameter (index order)
// and the client's extra state bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace fw {

struct Preset {
    std::string name;
    std::vector<float> normalizedParams;
    std::vector<uint8_t> stateData;
};

}  // namespace fw
