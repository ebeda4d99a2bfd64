/*
 * Serves the built-in default skin from the generated resource table. A lookup path of one part is
 * served only when it is the skin file's name; a path of two parts is served only when it lies in
 * the default skin folder and is not the skin file. Anything else gives an empty EmbeddedFile.
 */
#include "editor/skin/EmbeddedSkin.h"

#include "editor/skin/formats/SkinSettings.h"

#include "KqvDefaultSkin.h"

#include <cstring>

namespace kqv {
namespace {

// The folder of the default skin's images.
constexpr const char* kDefaultSkinFolder = "Coal-Medium";

EmbeddedFile embeddedFileNamed(const std::string& name)
{
    // Searches the table in order by original file name and returns the first match.
    for (int i = 0; i < KqvDefaultSkin::namedResourceListSize; ++i) {
        if (name != KqvDefaultSkin::originalFilenames[i])
            continue;
        int size = 0;
        const char* data = KqvDefaultSkin::getNamedResource(KqvDefaultSkin::namedResourceList[i], size);
        // A matching entry without data, or with a size of zero or less, counts as not found.
        if (data == nullptr || size <= 0)
            return {};
        return {data, size_t(size)};
    }
    return {};
}

} // namespace

EmbeddedFile findEmbeddedSkinFile(const std::vector<std::string>& pathParts)
{
    if (pathParts.size() == 1 && pathParts[0] == kDefaultSkinFileName)
        return embeddedFileNamed(pathParts[0]);
    // Within the folder the skin file's own name is refused, so the skin file is found only at the
    // top level.
    if (pathParts.size() == 2 && pathParts[0] == kDefaultSkinFolder && pathParts[1] != kDefaultSkinFileName)
        return embeddedFileNamed(pathParts[1]);
    return {};
}

} // namespace kqv
