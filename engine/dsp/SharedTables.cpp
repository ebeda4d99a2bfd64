/*
 * Fills the process-wide pitch and triangle tables, each build guarded by its own once_flag;
 * buildPlaybackPitchTable runs the first build beforehand, so its pitch values are the ones that
 * stay.
 */
#include "dsp/SharedTables.h"

#include <cmath>
#include <mutex>

namespace kqv {

float pitchTable[kPitchTableSize] = {};
float triangleTable[kTriangleTableSize] = {};

namespace {
std::once_flag sharedTablesFlag;
std::once_flag playbackPitchFlag;
} // namespace

void buildSharedTables()
{
    std::call_once(sharedTablesFlag, [] {
        for (int i = 0; i < kPitchTableSize; ++i)
            pitchTable[i] = float(std::pow(2.0, 2.0 * (i - 256) / 511.0));
        // Steps of 1/256 from 0, turning back at +1 and -1.
        double value = 0.0;
        double step = 1.0 / 256.0;
        for (int i = 0; i < kTriangleTableSize; ++i) {
            triangleTable[i] = float(value);
            // The step flips before passing +1 or -1: after writing 1.0 at entry 256, the next
            // value is 255/256.
            if (value + step > 1.0 || value + step < -1.0)
                step = -step;
            value += step;
        }
    });
}

void buildPlaybackPitchTable()
{
    buildSharedTables();
    std::call_once(playbackPitchFlag, [] {
        for (int i = 0; i < kPitchTableSize; ++i)
            pitchTable[i] = float(std::pow(2.0, i / 128.0 - 2.0));
    });
}

} // namespace kqv
