#include "processor/formats/TextFileIO.h"

#include "util/filesafety/FileReplacement.h"
#include "util/NativePath.h"

#include <cerrno>
#include <cstdio>

namespace kqv {

bool readTextFile(const char* path, std::string& text)
{
    text.clear();
    if (path == nullptr || path[0] == '\0')
        return false;
    std::FILE* file = std::fopen(nativePath(path).c_str(), "rb");
    if (file == nullptr)
        return false;

    // Each chunk is checked against the limit before it is kept, so a file
    // without an end (a device) stops there too.
    char chunk[16384];
    bool ok = true;
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file);
        if (got > 0) {
            if (text.size() + got > kMaxTextFileBytes) {
                ok = false;
                break;
            }
            text.append(chunk, got);
        }
        if (got < sizeof chunk) {
            ok = std::ferror(file) == 0;
            break;
        }
    }
    std::fclose(file);
    if (!ok)
        text.clear();
    return ok;
}

bool writeTextFile(const char* path, const std::string& text)
{
    if (path == nullptr || path[0] == '\0') {
        errno = 0;
        return false;
    }
    return replaceFile(path, text);
}

} // namespace kqv
