#pragma once
// The engine parameters that render smooths, each with a bit of its own in
// the engine's record of which smoothed values still move.

#include "params/EngineParameter.h"
#include "patterns/PartId.h"

#include <cstdint>

namespace kqv {

// Level parameter of each part.
constexpr int kLevelParameter[kPartCount] = {kBDlevel, kSDlevel, kLTlevel, kMTlevel, kHTlevel, kRSlevel,
                                             kCPlevel, kCBlevel, kCYlevel, kOHlevel, kCHlevel};

// The parameters smoothed once per sample before the voices are set up, in
// this order; then the parts' levels a second time for the sample players.
constexpr int kSmoothedSet[] = {6,  7,  8,  9,  10, 11, 12, 41, 14, 42, 16, 43,
                                92, 93, 94, 20, 27, 44, 25, 26, 22, 24, 19, 18};
constexpr int kSmoothedSetCount = int(sizeof kSmoothedSet / sizeof kSmoothedSet[0]);

// The others: the accent, master volume and tune, and the two hat tunings
// that the 909 layers smooth.
constexpr int kOtherSmoothed[] = {kAClevel, kMasterVolume, kMasterTune, 81, 82};
constexpr int kOtherSmoothedCount = int(sizeof kOtherSmoothed / sizeof kOtherSmoothed[0]);

struct SmoothingBits {
    uint64_t bitOf[kParameterSlotCount] = {}; // 0 for parameters never smoothed
    int8_t partOfLevel[kParameterSlotCount] = {}; // the part whose level it is, else -1
    uint64_t firstPass = 0;                      // the smoothed set
    uint64_t levels = 0;                         // the parts' levels

    constexpr SmoothingBits()
    {
        for (int p = 0; p < kParameterSlotCount; ++p)
            partOfLevel[p] = -1;
        int bit = 0;
        for (int p : kSmoothedSet) {
            bitOf[p] = uint64_t(1) << bit++;
            firstPass |= bitOf[p];
        }
        for (int p : kOtherSmoothed)
            bitOf[p] = uint64_t(1) << bit++;
        for (int k = 0; k < kPartCount; ++k) {
            levels |= bitOf[kLevelParameter[k]];
            partOfLevel[kLevelParameter[k]] = int8_t(k);
        }
    }
};

inline constexpr SmoothingBits kSmoothing{};

} // namespace kqv
