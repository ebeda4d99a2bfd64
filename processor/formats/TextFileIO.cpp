#include "processor/formats/TextFileIO.h"

#include "util/filesafety/FileReplacement.h"
#include "util/filesafety/RegularFile.h"

#include <cerrno>
#include <cstdio>

namespace kqv {

bool readTextFile(const char* path, std::string& text)
{
    text.clear();
    errno = 0;
    if (path == nullptr || path[0] == '\0')
        return false;
    std::FILE* file = openRegularFile(path, false);
    if (file == nullptr)
        return false;

    // Each chunk is checked against the limit before it is kept, so a file
    // that grows while it is read stops there too.
    char chunk[16384];
    bool ok = true;
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file);
        if (got > 0) {
            if (text.size() + got > kMaxTextFileBytes) {
                ok = false;
                errno = EFBIG;
                break;
            }
            text.append(chunk, got);
        }
        if (got < sizeof chunk) {
            ok = std::ferror(file) == 0;
            if (!ok && errno == 0)
                errno = EIO;
            break;
        }
    }
    const int error = errno;
    std::fclose(file);
    if (!ok)
        text.clear();
    errno = ok ? 0 : error;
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
