#pragma once
// Process-wide DSP state shared by every voice of every engine instance in the
// process: the current sample rate, its ratio to 44.1 kHz, and the one white
// noise value of the current output sample.

namespace kqv {

inline double globalSampleRate = 44100.0;
inline double globalRateRatio = 1.0; // 44100 / globalSampleRate
inline float sharedNoiseSample = 0.0f;

// Sets the rate and the ratio. Rates that are not finite or not positive are
// ignored, so the ratio never becomes infinite or NaN.
void setGlobalSampleRate(float rate);

} // namespace kqv
