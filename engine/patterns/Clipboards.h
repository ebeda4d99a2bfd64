#pragma once
// The two clipboards of the pattern edit commands. They exist once per
// process and are shared by every engine instance in it, so a pattern or row
// copied in one instance can be pasted in another.

#include "patterns/Pattern.h"

#include <cstdint>

namespace kqv {

// One whole pattern record, header included; starts as a default pattern.
extern Pattern patternClipboard;
// One row of all 32 steps, step 0 first; starts as zeros.
extern uint8_t partClipboard[kMaxPatternSteps];

// Puts both clipboards back to their start values.
void resetClipboards();

} // namespace kqv
