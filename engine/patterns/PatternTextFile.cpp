/*
 * Turns a pattern record into the text of a pattern file and back. Writing formats the header and
 * the step lines into one string and hands it to replaceFile. Reading loads the whole file into a
 * string and parses it into a PatternFileContent without touching any pattern; applyTo later
 * copies that content into a record. Numbers are read by a saturating reader over a
 * CharacterReader, so an oversized number never overflows, and parsing stops at the first point
 * where no number can be read.
 */
#include "patterns/PatternTextFile.h"
#include "util/CharacterReader.h"
#include "util/filesafety/FileReplacement.h"
#include "util/filesafety/RegularFile.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>

namespace kqv {
namespace {

int clampInt(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

void skipWhitespace(CharacterReader& file)
{
    int c;
    do
        c = file.get();
    while (c != EOF && std::isspace(c));
    // Puts back the first non-space character so the next read starts on it; at the end nothing
    // was taken, so nothing is put back.
    if (c != EOF)
        file.unget();
}

// Reads one decimal integer as "%d" does (leading whitespace, optional sign,
// digits), saturating at the int range instead of overflowing. Returns false
// when no digit follows; the offending character stays in the stream.
bool readInt(CharacterReader& file, int& value)
{
    skipWhitespace(file);
    int c = file.get();
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = file.get();
    }
    if (c == EOF || !std::isdigit(c)) {
        if (c != EOF)
            file.unget();
        return false;
    }
    const long long limit = static_cast<long long>(INT_MAX) + 1;
    long long magnitude = 0;
    while (c != EOF && std::isdigit(c)) {
        // Digits stop accumulating once the magnitude passes INT_MAX + 1, which keeps it well
        // inside long long however long the digit run is, while the loop still consumes every
        // digit.
        if (magnitude <= limit)
            magnitude = magnitude * 10 + (c - '0');
        c = file.get();
    }
    if (c != EOF)
        file.unget();
    const long long signedValue = negative ? -magnitude : magnitude;
    // Saturates: "99999999999" gives INT_MAX, while "-2147483648" is exactly INT_MIN because the
    // limit is one above INT_MAX.
    value = signedValue > INT_MAX ? INT_MAX : (signedValue < INT_MIN ? INT_MIN : int(signedValue));
    return true;
}

// Reads up to count integers; returns how many were read before the first
// that could not be.
int readInts(CharacterReader& file, int* values, int count)
{
    int got = 0;
    while (got < count && readInt(file, values[got]))
        ++got;
    return got;
}

uint8_t lowByte(int value)
{
    // Keeps the low eight bits, as a row byte holds them: 300 becomes 44 and -1 becomes 255.
    return uint8_t(unsigned(value) & 0xFFu);
}

} // namespace

std::string patternFileText(const Pattern& pattern)
{
    const int stepCount = pattern.getLength();
    std::string text;
    char line[96];
    // The first number records the shuffle switch as 102 or 103. The length written is the held
    // one, so the number of step lines always matches it.
    std::snprintf(line, sizeof line, "%d %d %d %d\n",
                  pattern.isShuffleOn() ? kShuffleOnPatternTextFileVersion : kShuffleOffPatternTextFileVersion,
                  stepCount, pattern.getShuffle(), pattern.getScale());
    text += line;
    for (int i = 0; i < stepCount; ++i) {
        const uint8_t* r = pattern.steps[i].rows;
        std::snprintf(line, sizeof line, "%d %d %d %d %d %d %d %d %d %d %d %d %d\n", r[0], r[1], r[2], r[3], r[4],
                      r[5], r[6], r[7], r[8], r[9], r[10], r[11], r[12]);
        text += line;
    }
    return text;
}

int writePatternTextFile(const Pattern& pattern, const char* path)
{
    return replaceFile(path, patternFileText(pattern)) ? 1 : 0;
}

void PatternFileContent::applyTo(Pattern& pattern) const
{
    if (shuffle >= 0)
        pattern.shuffle = int8_t(clampInt(shuffle, 0, 127));
    if (scale >= 0)
        pattern.scale = int8_t(clampInt(scale, 0, 3));
    if (shuffleSwitch >= 0)
        pattern.shuffleOn = shuffleSwitch != 0 ? 1 : 0;
    // With no step lines, stored is 0, no rows are copied and the length still becomes 1. The
    // clamp keeps the copy within the 32 steps whatever stepCount holds.
    const int stored = clampInt(stepCount, 0, kMaxPatternSteps);
    for (int s = 0; s < stored; ++s)
        for (int row = 0; row < kRowCount; ++row)
            pattern.steps[s].rows[row] = steps[s].rows[row];
    pattern.length = int8_t(clampInt(stored, 1, kMaxPatternSteps));
}

void parsePatternFileText(const std::string& text, PatternFileContent& content)
{
    CharacterReader file(text);
    PatternFileContent result;
    int first = 0;
    // A first number below 101, or no number at all, means step lines only, and the reader is
    // rewound so that number is read again as the first row.
    if (readInt(file, first) && first >= kPatternTextFileVersion) {
        skipWhitespace(file);
        int header[3] = {};
        // header[0] is the length. Fewer than three numbers leave the missing fields at -1, so
        // applyTo keeps what the pattern has.
        const int got = readInts(file, header, 3);
        if (got == 3)
            skipWhitespace(file);
        // The header's length is not kept: the step lines decide it.
        if (got >= 2)
            result.shuffle = clampInt(header[1], 0, 127);
        if (got >= 3)
            result.scale = clampInt(header[2], 0, 3);
        // Only 102 and 103 set the switch; 101 and any number from 104 up leave it at -1, so the
        // pattern keeps its own.
        if (first == kShuffleOnPatternTextFileVersion || first == kShuffleOffPatternTextFileVersion)
            result.shuffleSwitch = first == kShuffleOnPatternTextFileVersion ? 1 : 0;
    } else {
        file.rewind();
    }

    // values persists across lines: a short line overwrites only its first rows, and the rest keep
    // the previous line's numbers (0 before the first line).
    int values[kRowCount] = {};
    while (!file.atEnd()) {
        const int got = readInts(file, values, kRowCount);
        // A line without a number ends the steps; anything after it is ignored.
        if (got == 0)
            break;
        if (got == kRowCount)
            skipWhitespace(file);
        // Lines beyond the 32nd are still parsed to move through the text, but not stored.
        if (result.stepCount < kMaxPatternSteps) {
            for (int row = 0; row < kRowCount; ++row)
                result.steps[result.stepCount].rows[row] = lowByte(values[row]);
            ++result.stepCount;
        }
    }
    // content is replaced in one assignment, only after the whole text is parsed.
    content = result;
}

bool readPatternFileContent(PatternFileContent& content, const char* path)
{
    std::string text;
    // A nonzero result from readRegularFile is passed on as errno; no parsing happens, so content
    // stays as it was.
    if (const int failed = readRegularFile(path, kMaxPatternFileBytes, text)) {
        errno = failed;
        return false;
    }
    parsePatternFileText(text, content);
    return true;
}

int readPatternTextFile(Pattern& pattern, const char* path)
{
    PatternFileContent content;
    if (!readPatternFileContent(content, path))
        return 0;
    content.applyTo(pattern);
    return 1;
}

} // namespace kqv
