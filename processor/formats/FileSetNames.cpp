/*
 * Derives the final file names of a patch or a kit from one chosen path. The set's shape gives the
 * chosen extension and its companions, and the base name comes from stripping that extension.
 * Every name is checked against the path size before any is returned.
 */
#include "processor/formats/FileSetNames.h"

#include <cctype>
#include <cerrno>
#include <cstring>

namespace kqv {
namespace {

struct SetShape {
    const char* extension;     // the chosen file's
    const char* companions[3]; // the others', in order; null ends the list
};

const SetShape& shapeOf(FileSet set)
{
    static const SetShape patch{".kqv", {".kqvp", ".pcm", ".pcf"}};
    static const SetShape kit{".pcm", {".kqvp", nullptr, nullptr}};
    return set == FileSet::patch ? patch : kit;
}

bool endsWithIgnoringCase(const std::string& text, const char* ending)
{
    const size_t n = std::strlen(ending);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) !=
            std::tolower(static_cast<unsigned char>(ending[i])))
            return false;
    return true;
}

} // namespace

std::vector<std::string> filesOfSet(FileSet set, const char* path)
{
    // Reset first, so an empty result with errno 0 means no path rather than a name that is too
    // long.
    errno = 0;
    if (path == nullptr || path[0] == '\0')
        return {};
    const SetShape& shape = shapeOf(set);
    const std::string chosen = path;
    const size_t separator = chosen.find_last_of("/\\");
    const size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    // Measuring from nameStart keeps the match inside the file name: "x.kqv/" has an empty name,
    // so its chosen file becomes "x.kqv/.kqv".
    const bool hasExtension = chosen.size() - nameStart >= std::strlen(shape.extension) &&
                              endsWithIgnoringCase(chosen, shape.extension);
    const std::string base = hasExtension ? chosen.substr(0, chosen.size() - std::strlen(shape.extension)) : chosen;

    std::vector<std::string> files{hasExtension ? chosen : base + shape.extension};
    for (const char* extension : shape.companions)
        if (extension != nullptr)
            files.push_back(base + extension);
    for (const std::string& file : files)
        if (file.size() >= size_t(kPatchPathSize)) {
            errno = ENAMETOOLONG;
            return {};
        }
    return files;
}

} // namespace kqv
