#pragma once
// Process-wide DSP state shared by every voice of every engine instance in the
// process: the current sample rate, its ratio to 44.1 kHz, and the one white
// noise value of the current output sample. Audio threads write them and
// other threads read the rate (a sample load works out its playback ratio),
// so they are atomic; on the audio thread a read is a plain load.

#include <atomic>

namespace kqv {

inline std::atomic<double> globalSampleRate{44100.0};
inline std::atomic<double> globalRateRatio{1.0}; // 44100 / globalSampleRate
inline std::atomic<float> sharedNoiseSample{0.0f};

// Sets the rate and the ratio. Rates that are not finite or not positive are
// ignored, so the ratio never becomes infinite or NaN.
void setGlobalSampleRate(float rate);

} // namespace kqv
