/*
 * Turns the eleven kit paths into the kit-file text and back, and moves that text to and from
 * disk. Writing goes through replaceFile; reading goes through readRegularFile, with a size limit,
 * before parsing. The parser takes one quote-delimited entry per part and carries the last entry
 * over to any part whose entry is missing or malformed.
 */
#include "patterns/KitFile.h"
#include "util/CharacterReader.h"
#include "util/filesafety/FileReplacement.h"
#include "util/filesafety/RegularFile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace kqv {

std::string kitFileText(const char (&paths)[kPartCount][kKitPathSize])
{
    std::string text;
    for (int part = 0; part < kPartCount; ++part) {
        // Searching only the first 255 bytes caps each path at 255 characters, even when its
        // buffer has no terminating zero.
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
    return replaceFile(path, kitFileText(paths));
}

void parseKitFileText(const std::string& text, char (&paths)[kPartCount][kKitPathSize])
{
    CharacterReader file(text);
    // entry and entryFits live across parts. That is how a part without a quoted entry repeats the
    // previous one, including a refusal.
    char entry[kKitPathSize] = {};
    int entryLength = 0;
    bool entryFits = true;
    for (int part = 0; part < kPartCount; ++part) {
        int c;
        do
            c = file.get();
        while (c != EOF && std::isspace(c));

        // Only the one non-quote character is consumed here, so each further non-space character
        // of a malformed line is taken as another part's entry.
        if (c == '"') {
            entryLength = 0;
            entryFits = true;
            while ((c = file.get()) != EOF && c != '"') {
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
            std::memcpy(paths[part], entry, size_t(entryLength) + 1);
        else
            paths[part][0] = '\0';
    }
}

bool readKitFile(char (&paths)[kPartCount][kKitPathSize], const char* path)
{
    std::string text;
    // A nonzero result is the error code, passed on through errno; paths are left as they were.
    if (const int failed = readRegularFile(path, kMaxKitFileBytes, text)) {
        errno = failed;
        return false;
    }
    parseKitFileText(text, paths);
    return true;
}

} // namespace kqv
