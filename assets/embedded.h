#pragma once
// The table that the build's embed step generates (see tools/embed.cpp).
#include <cstddef>
#include <string_view>

namespace ovf::detail {

struct EmbeddedAsset {
    std::string_view name;
    const unsigned char* data;
    size_t size;
};

extern const EmbeddedAsset kEmbeddedAssets[];
extern const size_t kEmbeddedAssetCount;

}  // namespace ovf::detail
