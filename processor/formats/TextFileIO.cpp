/*
 * Thin wrappers that route the format readers' whole-file reads and writes through the shared
 * regular-file reader and file replacement.
 */
#include "processor/formats/TextFileIO.h"

#include "util/filesafety/FileReplacement.h"
#include "util/filesafety/RegularFile.h"

#include <cerrno>

namespace kqv {

bool readTextFile(const char* path, size_t limit, std::string& text)
{
    const int failed = readRegularFile(path, limit, text);
    // readRegularFile reports failure as an errno value, so errno is 0 after a success.
    errno = failed;
    return failed == 0;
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
