#include "patterns/KitFile.h"
#include "util/NativePath.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace kqv {

bool writeKitFile(const char (&paths)[kPartCount][kKitPathSize], const char* path)
{
    if (path == nullptr)
        return false;
    std::FILE* file = std::fopen(nativePath(path).c_str(), "w");
    if (file == nullptr)
        return false;

    bool ok = true;
    for (int part = 0; ok && part < kPartCount; ++part)
        ok = std::fprintf(file, "\"%.255s\"\n", paths[part]) >= 0;
    ok = ok && !std::ferror(file);
    if (std::fclose(file) != 0)
        ok = false;
    return ok;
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
