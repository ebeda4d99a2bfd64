#include "processor/formats/MidiMapFile.h"

#include "processor/formats/NumberText.h"
#include "processor/formats/TextCursor.h"
#include "processor/formats/TextFileIO.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kqv {
namespace {

const char kSizeKey[] = "MidiMapSize";

void appendEntries(std::string& text, const int (&map)[kMidiMapSize])
{
    for (int entry : map) {
        appendInteger(text, entry);
        text += '\n';
    }
}

// strtol in base 0 over a whole token; tokens that are no number give 0.
long tokenValue(const std::string& token)
{
    errno = 0;
    const long value = std::strtol(token.c_str(), nullptr, 0);
    return errno == ERANGE ? 0 : value;
}

// Reads up to `count` entries; false when the run stopped early.
bool readEntries(TextCursor& cursor, int (&map)[kMidiMapSize], int count)
{
    for (int i = 0; i < count; ++i) {
        int value = 0;
        if (!cursor.readInt(value))
            return false;
        map[i] = value < -1 ? -1 : value;
    }
    return true;
}

} // namespace

std::string midiMapFileText(const int (&controllerMap)[kMidiMapSize], const int (&keyMap)[kMidiMapSize])
{
    std::string text;
    text.reserve(size_t(2 * kMidiMapSize + 1) * 5);
    text += kSizeKey;
    text += " = ";
    appendInteger(text, kMidiMapSize);
    text += '\n';
    appendEntries(text, controllerMap);
    appendEntries(text, keyMap);
    return text;
}

bool writeMidiMapFile(const int (&controllerMap)[kMidiMapSize], const int (&keyMap)[kMidiMapSize], const char* path)
{
    return writeTextFile(path, midiMapFileText(controllerMap, keyMap));
}

void parseMidiMapText(const char* data, size_t size, int (&controllerMap)[kMidiMapSize], int (&keyMap)[kMidiMapSize])
{
    for (int i = 0; i < kMidiMapSize; ++i)
        controllerMap[i] = keyMap[i] = -1;

    TextCursor cursor(data, size);
    for (;;) {
        cursor.skipWhitespace();
        if (cursor.atEnd())
            break;
        if (cursor.peek() == ';') {
            cursor.skipLine();
            continue;
        }
        // Every round takes at least the key's first byte, so the loop ends.
        const std::string key = cursor.readToken(kMidiMapKeySize);
        cursor.skipWhitespace();
        const bool hasEquals = cursor.take('=');
        const std::string value = cursor.readToken(kMidiMapKeySize);
        if (!hasEquals || key != kSizeKey)
            continue;
        const long n = tokenValue(value);
        if (n < 1 || n > kMidiMapSize)
            continue;
        // A run that stops early leaves the stream at what stopped it, where
        // the other run stops at once as well.
        if (readEntries(cursor, controllerMap, int(n)))
            readEntries(cursor, keyMap, int(n));
    }
}

bool parseMidiMapFile(int (&controllerMap)[kMidiMapSize], int (&keyMap)[kMidiMapSize], const char* path)
{
    std::string text;
    if (!readTextFile(path, kMaxMidiMapFileBytes, text))
        return false;
    int controllers[kMidiMapSize];
    int keys[kMidiMapSize];
    parseMidiMapText(text.data(), text.size(), controllers, keys);
    std::memcpy(controllerMap, controllers, sizeof controllers);
    std::memcpy(keyMap, keys, sizeof keys);
    return true;
}

} // namespace kqv
