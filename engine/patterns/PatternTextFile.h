#pragma once
// The pattern text file (".kqv"): a header line "101 length shuffle scale",
// then one line per step with the 13 row bytes AC..PCF as unsigned numbers.
// The flam amount, the spare bytes and the steps beyond the length are not
// stored. The shuffle switch is told by the header's first number: the
// program writes 102 when it is on and 103 when it is off; a reader that
// knows only 101 takes any first number of 101 or more for a header and
// reads the rest as always, and a file with 101 (older files) leaves the
// switch as it was.

#include "patterns/Pattern.h"

#include <cstddef>
#include <string>

namespace kqv {

constexpr int kPatternTextFileVersion = 101;
constexpr int kShuffleOnPatternTextFileVersion = 102;
constexpr int kShuffleOffPatternTextFileVersion = 103;

// The most bytes a pattern text file may hold to be read. The largest the
// program writes is some 1.7 KB (32 steps of 13 three-digit rows); others'
// editors may space them out, but no file of a pattern comes near this.
constexpr size_t kMaxPatternFileBytes = 64 * 1024;

// The file's text: the header with the shuffle switch, then steps 0 to
// length - 1 (the length held to 1..32, shuffle and scale to their ranges).
std::string patternFileText(const Pattern& pattern);

// Writes the text through replaceFile (util/filesafety/FileReplacement.h): the old file
// stays whole unless the new one was written completely. Returns 1 on
// success, 0 (errno telling why) when it could not be written.
int writePatternTextFile(const Pattern& pattern, const char* path);

// What a pattern text file sets in a pattern record, read before the
// record is touched, so that a caller can apply it to the record at the
// moment of its choosing (between two audio blocks) as a short copy.
struct PatternFileContent {
    int shuffle = -1; // from the header, 0..127; -1 without one
    int scale = -1;   // from the header, 0..3; -1 without one
    int shuffleSwitch = -1; // from the header: 1 on (102), 0 off (103); -1 not told
    int stepCount = 0; // step lines stored, 0..32
    PatternStep steps[kMaxPatternSteps] = {};

    // The header's shuffle and scale (and the switch, for 102 and 103), the
    // rows of the step lines, and the length: the number of step lines, at
    // least 1. shuffleOn (but for 102 and 103), flam, the spare bytes and
    // the steps beyond the lines are kept.
    void applyTo(Pattern& pattern) const;
};

// Reads a pattern text file. A first number of 101 or more is a header
// whose shuffle (held to 0..127) and scale (0..3) are taken (102 turns the
// shuffle switch on, 103 off; other headers keep it); a lower first number means
// the file holds step lines only. Step lines fill steps 0, 1, ... (at most
// 32; further lines are read and ignored) until the end of the file or a
// line without a single number; a short last line keeps the previous line's
// values for its missing rows.
void parsePatternFileText(const std::string& text, PatternFileContent& content);

// parsePatternFileText on the file at `path`. False (errno telling why:
// ENOENT when there is none, EFBIG when it holds more than
// kMaxPatternFileBytes) when the file is no regular file or cannot be
// opened or read, with `content` as it was.
bool readPatternFileContent(PatternFileContent& content, const char* path);

// readPatternFileContent applied to `pattern`. Returns 1 when the file was
// opened, whatever it holds; 0 when it cannot be opened, with the pattern
// untouched.
int readPatternTextFile(Pattern& pattern, const char* path);

} // namespace kqv
