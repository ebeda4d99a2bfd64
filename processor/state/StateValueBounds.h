#pragma once
// What the engine may be handed from a saved state. A state's raw blocks
// and numbers come from the host's project and are untrusted: each value is
// held to the range the engine plays with before the engine sees it. Values
// within range are left exactly as they are, so a good state round-trips
// byte for byte.

#include "params/AutomationTable.h"
#include "patterns/Pattern.h"

namespace kqv {

// Length 1..32, shuffle and flam 0..127, time scale 0..3. Steps and the
// other bytes are kept: every step byte has a meaning.
void boundPatternRecord(Pattern& pattern);

// Point and clipboard counts 0..1024; a point value that is not a number or
// infinite becomes 0, one above 1 becomes 1 (negative values are the
// table's own "no value" and stay).
void boundAutomationTable(AutomationTable& table);

// A stored parameter value: 0..1, not-a-number as 0.
float boundParameterValue(float value);

// Tempo in BPM: 1..999, anything not finite as 120.
double boundTempo(double bpm);

} // namespace kqv
