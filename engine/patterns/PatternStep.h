#pragma once
// One sequencer step: a byte per row, indexed by PartId, and a spare byte.
// The layout is persisted (pattern store in the plug-in state), so it is exact.

#include "patterns/PartId.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace kqv {

// Row byte: bits 0-1 hold the step code (0 off, 1 on, 2 on with the accented
// strength), bit 2 the flam flag. Bits 3-7 are carried along untouched.
constexpr uint8_t kStepCodeMask = 0x03;
constexpr uint8_t kStepFlamFlag = 0x04;

struct PatternStep {
    uint8_t rows[kRowCount] = {}; // AC, BD, SD, LT, MT, HT, RS, CP, CB, CY, OH, CH, PCF
    uint8_t spare = 0;            // never read; cleared with the step
};

static_assert(sizeof(PatternStep) == 14, "a step record is 14 bytes");
static_assert(alignof(PatternStep) == 1, "step records pack without gaps");
static_assert(offsetof(PatternStep, rows) == 0, "rows start the step");
static_assert(offsetof(PatternStep, spare) == 13, "the spare byte ends the step");
static_assert(std::is_trivially_copyable<PatternStep>::value, "copied as raw bytes");
static_assert(std::is_standard_layout<PatternStep>::value, "copied as raw bytes");

} // namespace kqv
