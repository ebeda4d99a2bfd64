#pragma once
// One hit of one part rendered through the whole engine, with multi-out on,
// so that each part's own output pair can be measured. The engine is new for
// every hit, its parameters at the instrument's defaults plus the hit's own
// settings, and its smoothing settled before the hit; the sample players the
// hit may play hold the tests' own samples (TestDrumSamples).

#include "support/VoiceTestKit.h"

#include <string>
#include <utility>
#include <vector>

namespace kqvtest {

// An engine parameter and its value.
using Setting = std::pair<int, float>;

// Part indices (the engine's per-part arrays and output pairs 1 to 11).
enum PartIndex : int { bd, sd, lt, mt, ht, rs, cp, cb, cy, oh, ch };

struct PartHit {
    int part = bd;                 // PartIndex
    int model = 0;                 // kqv::VoiceModel of the part
    bool improved = false;         // the improved models' sample layers (all three switches)
    std::vector<Setting> settings; // over the defaults (switches, levels, tunings, ...)
    int velocity = 1;              // 1 a plain hit, 2 with the accent row set
    int filterCode = 0;            // code of the step's filter-effect row
    double seconds = 1.0;          // rendered after the hit
    // Controls moved together with the hit: their values change at the hit
    // and any smoothing follows from there.
    std::vector<Setting> atHit;
    // An earlier hit of the part (velocity 0: none), earlierSeconds before
    // the one measured.
    int earlierVelocity = 0;
    double earlierSeconds = 0.25;
    // Rendered before any hit, for the parameter and mixer smoothing (and the
    // filter effect's own, ten times slower) to settle.
    double settleSeconds = 0.05;
};

// The defaults every hit starts from: levels and accent 0.75, every other
// control 0.5, master volume 0.5, part switches on tom, rim shot and clap,
// the filter effect, mutes and sends off.
float defaultParameterValue(int parameter);

// Renders the hit (after the earlier one, if any). Result: the 12 output
// pairs from the sample of the measured hit on:
// the main pair first, then the 11 parts' own pairs (multi-out pairs 1 to
// 11), so pair k + 1 is part k's.
std::vector<StereoSignal> renderPartHit(const PartHit& hit);

// The mono sum (left + right) / 2 of a pair.
Signal monoOf(const StereoSignal& pair);

// Where a sound's pitch is measured (seconds after the hit) and in which
// range (Hz); a length of 0 for a sound without pitch.
struct PitchWindow {
    double from, length, low, high;
};

// What the tests measure of a pair, on its mono sum: peak, RMS, the RMS of
// the attack (the first millisecond) and of the onset (the first 5 ms),
// spectral centroid (Hz), the early and the full decay time and the tail (s,
// until the remaining energy is 20, 40 and 60 dB down), pitch
// (Hz; 0 without a pitch window or where the sound has left the window, 60
// dB below its peak; by autocorrelation for ranges up to 3 kHz, else the
// strongest tone), and the balance (right RMS over left RMS).
struct PartMeasures {
    double peak, rms, attack, onset, centroid, earlyDecay, decay, tail, pitch, balance;
};
PartMeasures measurePair(const StereoSignal& pair, const PitchWindow& pitch);

// A row name as a test name: letters and digits kept, the rest '_'.
std::string testNameOf(const char* name);

} // namespace kqvtest
