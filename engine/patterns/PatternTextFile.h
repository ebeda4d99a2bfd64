#pragma once
// The pattern text file (".kqv"): a header line "101 length shuffle scale",
// then one line per step with the 13 row bytes AC..PCF as unsigned numbers.
// The flam amount, the spare bytes and the steps beyond the length are not
// stored, nor is the shuffle switch, except in a file written with
// SwitchInHeader::shuffleSwitch: its header starts with 102 when the switch
// is on (a header to every reader, whose other numbers read as always).

#include "patterns/Pattern.h"

#include <string>

namespace kqv {

constexpr int kPatternTextFileVersion = 101;
constexpr int kShuffleOnPatternTextFileVersion = 102;

// Whether the header tells the shuffle switch. The program's own saves leave
// it out, so their files stay as they always were; the factory patches,
// whose swing needs the switch, put it in.
enum class SwitchInHeader { none, shuffleSwitch };

// The file's text: steps 0 to length - 1 (the length held to 1..32, shuffle
// and scale to their ranges).
std::string patternFileText(const Pattern& pattern, SwitchInHeader switchInHeader = SwitchInHeader::none);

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
    bool shuffleSwitchOn = false;
    int stepCount = 0; // step lines stored, 0..32
    PatternStep steps[kMaxPatternSteps] = {};

    // The header's shuffle and scale (and the switch, for 102), the rows of
    // the step lines, and the length: the number of step lines, at least 1.
    // shuffleOn (but for 102), flam, the spare bytes and the steps beyond
    // the lines are kept.
    void applyTo(Pattern& pattern) const;
};

// Reads a pattern text file. A first number of 101 or more is a header
// whose shuffle (held to 0..127) and scale (0..3) are taken (and 102 turns
// the shuffle switch on; other headers keep it); a lower first number means
// the file holds step lines only. Step lines fill steps 0, 1, ... (at most
// 32; further lines are read and ignored) until the end of the file or a
// line without a single number; a short last line keeps the previous line's
// values for its missing rows. False when the file cannot be opened or
// read, with `content` as it was.
bool readPatternFileContent(PatternFileContent& content, const char* path);

// readPatternFileContent applied to `pattern`. Returns 1 when the file was
// opened, whatever it holds; 0 when it cannot be opened, with the pattern
// untouched.
int readPatternTextFile(Pattern& pattern, const char* path);

} // namespace kqv
