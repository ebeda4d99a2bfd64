/*
 * Turns every foreign separator into the platform's own, character by character.
 */
#include "util/NativePath.h"

namespace kqv {

std::string nativePath(const char* path)
{
    std::string native = path ? path : "";
#ifdef _WIN32
    const char foreign = '/', own = '\\';
#else
    const char foreign = '\\', own = '/';
#endif
    // On POSIX, "kits\a.kit" becomes "kits/a.kit".
    for (char& c : native)
        if (c == foreign)
            c = own;
    return native;
}

} // namespace kqv
