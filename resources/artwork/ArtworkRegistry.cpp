/*
 * Holds registered artworks in a static built on first use, whatever the file initialization
 * order.
 */
#include "ArtworkRegistry.h"

namespace kqvart {

std::vector<ArtworkAsset>& artworkAssets()
{
    static std::vector<ArtworkAsset> assets;
    return assets;
}

} // namespace kqvart
