#include "patterns/KitFile.h"
#include "util/filesafety/FileReplacement.h"
#include "util/NativePath.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace kqv {

std::string kitFileText(const char (&paths)[kPartCount][kKitPathSize])
{
    std::string text;
    for (int part = 0; part < kPartCount; ++part) {
        const void* end = std::memchr(paths[part], 0, kKitPathSize - 1);
        const size_t length = end != nullptr ? size_t(static_cast<const char*>(end) - paths[part]) : kKitPathSize - 1;
        text += '"';
        text.append(paths[part], length);
        text += "\"\n";
    }
    return text;
}

bool writeKitFile(const char (&paths)[kPartCount][kKitPathSize], const char* path)
{
    return replaceFile(path, kitFileText(paths), true);
}

bool readKitFile(char (&paths)[kPartCount][kKitPathSize], const char* path)
{
    if (path == nullptr)
        return false;
    std::FILE* file = std::fopen(nativePath(path).c_str(), "r");
    if (file == nullptr)
        return false;

    // Read into a copy, so a file that cannot be read (a folder, an I/O
    // error) leaves the buffers as they were.
    char result[kPartCount][kKitPathSize];
    char entry[kKitPathSize] = {};
    int entryLength = 0;
    bool entryFits = true;
    for (int part = 0; part < kPartCount; ++part) {
        int c;
        do
            c = std::fgetc(file);
        while (c != EOF && std::isspace(c));

        if (c == '"') {
            entryLength = 0;
            entryFits = true;
            while ((c = std::fgetc(file)) != EOF && c != '"') {
                if (entryLength < kKitPathSize - 1)
                    entry[entryLength++] = char(c);
                else
                    entryFits = false;
            }
            entry[entryLength] = '\0';
        }
        // Anything else (also the end of the file) is dropped and the
        // previous entry repeats. A path too long for its buffer is refused
        // and leaves the part without a path: cut, it would name another file.
        if (entryFits)
            std::memcpy(result[part], entry, size_t(entryLength) + 1);
        else
            result[part][0] = '\0';
    }
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError)
        return false;
    for (int part = 0; part < kPartCount; ++part)
        std::memcpy(paths[part], result[part], std::strlen(result[part]) + 1);
    return true;
}

} // namespace kqv
