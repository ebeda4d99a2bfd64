/*
 * Each list is a function-local static, built on its first use. This lets Registration objects in
 * other files add to it during their own static initialisation, whatever order the files are
 * initialised in.
 */
#include "AssetRegistry.h"

namespace kqvgen {

std::vector<TableAsset>& tableAssets()
{
    static std::vector<TableAsset> assets;
    return assets;
}

std::vector<SampleFileAsset>& sampleFileAssets()
{
    static std::vector<SampleFileAsset> assets;
    return assets;
}

} // namespace kqvgen
