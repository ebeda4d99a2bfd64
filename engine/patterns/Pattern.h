#pragma once
// One sequencer pattern: a six-byte header and 32 step records, 454 bytes.
// The pattern store travels as raw bytes in the plug-in state and the
// importers write records directly, so the layout is exact to the byte.
//
// The operations never touch a byte outside the record, whatever the header
// holds: "within the length" means steps 0 to length - 1 with the length
// taken into 0..32 (below 1 the operation does nothing). A row outside
// 0..12 makes a row operation do nothing.

#include "patterns/PatternStep.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace kqv {

constexpr int kMaxPatternSteps = 32;

struct Pattern {
    int8_t length = 16;   // steps that play, 1..32
    int8_t shuffle = 0;   // shuffle amount, 0..127
    int8_t scale = 2;     // time scale, 0..3
    int8_t shuffleOn = 0; // 0 or 1
    int8_t flam = 64;     // flam delay as a fraction flam / 127 of a step, 0..127
    uint8_t spare = 0;    // no meaning; copied along with the record
    PatternStep steps[kMaxPatternSteps] = {};

    // The header values, held to their ranges for whoever plays them.
    int getLength() const;  // 1..32
    int getShuffle() const; // 0..127
    int getScale() const;   // 0..3
    bool isShuffleOn() const { return shuffleOn != 0; }
    int getFlam() const;    // 0..127

    // All 32 steps, every byte 0; the header is kept.
    void clearSteps();
    // The row's byte of every step within the length becomes 0.
    void clearPart(int row);
    // The row of all 32 steps into / out of the process-wide part clipboard.
    void copyPart(int row) const;
    void pastePart(int row);
    // Repeats the first `length` steps cyclically through all 32 steps.
    void repeatSteps();
    // Rotates whole steps, or one row, within the length: step j takes the
    // content of step j - n (wrapped into the length). n = +1 moves content
    // one step later, n = -1 one step earlier. Steps beyond stay as they are.
    void shiftSteps(int n);
    void shiftPart(int n, int row);
    // Within the length, rows 0..12 of every step (step by step, row 0
    // first), or the one row, get a random 0 or 1 from the engine's
    // process-wide generator.
    void randomizeSteps();
    void randomizePart(int row);

    // The length as the operations use it: 0..32, negative as 0.
    int stepsInLength() const;
};

static_assert(sizeof(Pattern) == 454, "a pattern record is 454 bytes");
static_assert(alignof(Pattern) == 1, "pattern records pack without gaps");
static_assert(offsetof(Pattern, length) == 0, "pattern layout");
static_assert(offsetof(Pattern, shuffle) == 1, "pattern layout");
static_assert(offsetof(Pattern, scale) == 2, "pattern layout");
static_assert(offsetof(Pattern, shuffleOn) == 3, "pattern layout");
static_assert(offsetof(Pattern, flam) == 4, "pattern layout");
static_assert(offsetof(Pattern, spare) == 5, "pattern layout");
static_assert(offsetof(Pattern, steps) == 6, "steps start at byte 6");
static_assert(std::is_trivially_copyable<Pattern>::value, "copied as raw bytes");
static_assert(std::is_standard_layout<Pattern>::value, "copied as raw bytes");

} // namespace kqv
