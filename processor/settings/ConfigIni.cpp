#include "processor/settings/ConfigIni.h"

#include "util/CharacterReader.h"
#include "util/filesafety/RegularFile.h"

#include <cerrno>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kqv {

namespace {

constexpr int kTokenSize = 80; // 79 characters and the terminating zero

bool isBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Consumes blanks and returns the first other character (consumed too), or EOF.
int skipBlanks(CharacterReader& file)
{
    int c;
    do
        c = file.get();
    while (c != EOF && isBlank(c));
    return c;
}

// Reads the next token: blanks skipped, then up to 79 non-blank characters.
// The blank that ends a token stays unread. False at end of file.
bool readToken(CharacterReader& file, char (&token)[kTokenSize])
{
    int c = skipBlanks(file);
    if (c == EOF)
        return false;
    int length = 0;
    for (;;) {
        token[length++] = char(c);
        if (length == kTokenSize - 1)
            break;
        c = file.get();
        if (c == EOF)
            break;
        if (isBlank(c)) {
            file.unget();
            break;
        }
    }
    token[length] = 0;
    return true;
}

// Optional blanks, then an optional '='; anything else stays unread.
void skipEquals(CharacterReader& file)
{
    const int c = skipBlanks(file);
    if (c != EOF && c != '=')
        file.unget();
}

void skipLine(CharacterReader& file)
{
    int c;
    do
        c = file.get();
    while (c != EOF && c != '\n');
}

// After a Skin value: a double quote right behind the token starts a quoted
// part that runs to the next double quote or the end of the file.
void skipQuotedRest(CharacterReader& file)
{
    int c = file.get();
    if (c != '"') {
        if (c != EOF)
            file.unget();
        return;
    }
    do
        c = file.get();
    while (c != EOF && c != '"');
}

int toNumber(const char* token)
{
    const long value = std::strtol(token, nullptr, 0);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}

} // namespace

bool readConfigIni(const char* path, ConfigIniSettings& settings)
{
    if (path == nullptr || *path == 0)
        return false;
    std::string text;
    if (const int failed = readRegularFile(path, kMaxConfigIniBytes, text)) {
        errno = failed;
        return false;
    }
    CharacterReader file(text);

    char key[kTokenSize];
    char value[kTokenSize];
    for (;;) {
        const int c = skipBlanks(file);
        if (c == EOF)
            break;
        if (c == ';') {
            skipLine(file);
            continue;
        }
        file.unget();
        if (!readToken(file, key))
            break;
        skipEquals(file);
        if (!readToken(file, value))
            break;

        if (std::strcmp(key, "LockToPresetLengths") == 0)
            settings.lockToPresetLengths = toNumber(value);
        else if (std::strcmp(key, "EmulationEngine") == 0)
            settings.emulationEngine = toNumber(value);
        else if (std::strcmp(key, "Skin") == 0)
            skipQuotedRest(file);
    }
    return true;
}

} // namespace kqv
