/*
 * Looks embedded files up by exact name, scanning the generated table in order; the first match
 * wins.
 */
#include "assets/assets.h"

#include "assets/embedded.h"

namespace ovf {

Asset findAsset(std::string_view name) {
    for (size_t i = 0; i < detail::kEmbeddedAssetCount; ++i) {
        const detail::EmbeddedAsset& a = detail::kEmbeddedAssets[i];
        if (a.name == name) return {a.data, a.size};
    }
    // No match: null data and size 0, so empty() is true.
    return {};
}

}  // namespace ovf
