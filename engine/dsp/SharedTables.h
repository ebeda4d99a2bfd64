#pragma once
// Process-wide lookup tables read by the voices, and the lookup into the
// pitch table. Each table is filled once per process and never rewritten.

namespace kqv {

constexpr int kPitchTableSize = 512;
constexpr int kTriangleTableSize = 1024;

extern float pitchTable[kPitchTableSize];
extern float triangleTable[kTriangleTableSize];

// Fills the pitch table with 2^(2(i - 256)/511) and the triangle table.
// Runs once per process; later calls do nothing.
void buildSharedTables();

// Fills the pitch table with the values the voices read during play,
// 2^(i/128 - 2) (entry 256 = 1, one step = 1/128 octave). Runs once per
// process, after buildSharedTables, which can then no longer overwrite it.
void buildPlaybackPitchTable();

// pitchTable[clamp(trunc(x * 128 + 256), 0, 511)]: with the play-time table
// 2^x for x in [-2, 2). NaN reads entry 0.
inline float pitchFactor(float x)
{
    const float position = x * 128.0f + 256.0f;
    if (!(position >= 0.0f))
        return pitchTable[0];
    if (position >= float(kPitchTableSize - 1))
        return pitchTable[kPitchTableSize - 1];
    return pitchTable[int(position)];
}

} // namespace kqv
