#pragma once
// Rendering and measuring helpers shared by all voice tests: render a voice
// for N samples, then measure pitch, level, onset and decay of the result.

#include <functional>
#include <vector>

namespace kqvtest {

using Signal = std::vector<float>;

struct StereoSignal {
    Signal left;
    Signal right;
};

// Calls tickOne once per sample with a zeroed stereo pair that the voice adds
// into (the engine's stereo tick convention).
StereoSignal renderStereo(int sampleCount, const std::function<void(float* pair)>& tickOne);
// Collects a mono tick's return values.
Signal renderMono(int sampleCount, const std::function<float()>& tickOne);

// Root mean square over [start, start + count) (clipped to the signal).
double rms(const Signal& x, int start, int count);
double rms(const Signal& x);
double peak(const Signal& x, int start = 0, int count = -1);
bool allFinite(const Signal& x);

// First sample at or after `from` whose magnitude exceeds threshold; -1 if none.
int onsetSample(const Signal& x, float threshold, int from = 0);
// First sample after which every magnitude stays at or below threshold
// (0 for a signal that never exceeds it).
int timeToSilence(const Signal& x, float threshold);
// Number of samples the RMS envelope (window `window`) takes, from its
// maximum, to fall by `dropDb` decibels for good; -1 if it never does.
int decayTime(const Signal& x, double dropDb, int window = 64);

// Times (in samples, interpolated between samples) of the rising zero
// crossings in the window, for following a pitch that changes.
std::vector<double> risingZeroCrossings(const Signal& x, int start, int count);
// Frequency from the mean distance between rising zero crossings in the window.
double zeroCrossingFrequency(const Signal& x, int start, int count, double sampleRate);
// Magnitude of one frequency in the window (Goertzel), normalised so that a
// sine of amplitude A gives about A.
double toneMagnitude(const Signal& x, int start, int count, double frequency, double sampleRate);
// The frequency between fLow and fHigh with the largest toneMagnitude,
// searched in steps of `resolution` Hz.
double dominantFrequency(const Signal& x, int start, int count, double sampleRate, double fLow, double fHigh,
                         double resolution = 1.0);

// Power spectrum of the whole signal, averaged over Hann-windowed frames of
// frameSize samples (a power of two) that overlap by half; bin k stands for
// k x sampleRate / frameSize Hz, k = 0 .. frameSize / 2.
std::vector<double> averagePowerSpectrum(const Signal& x, int frameSize);
// The power-weighted mean frequency of a spectrum as above.
double spectralCentroid(const std::vector<double>& power, double sampleRate);

// Spectral centroid in Hz of a window of x: the magnitude-weighted (not
// power-weighted) mean frequency of the average power spectrum of
// Hann-windowed frames of 2048 samples, half overlapping, over the window (when the window is shorter than a frame,
// one frame windowed over the window's length and padded with zeros).
// Frames 60 dB or more below the loudest are left out. 0 for a silent
// window.
double spectralCentroid(const Signal& x, int start, int count, double sampleRate);

// Energy decay time (backward integration): the time in samples, counted
// from the start of x and interpolated between samples, at which the energy
// still to come has fallen dropDb below the energy of the whole signal. For
// an exponential decay this is the time its level takes to fall by dropDb.
// -1 for a silent signal.
double energyDecayTime(const Signal& x, double dropDb);

// Pitch in Hz by normalised autocorrelation over the window: the shortest
// period between sampleRate / fHigh and sampleRate / fLow whose correlation
// comes within 10 % of the best one (so a sub-octave never wins over the
// true period), refined by a parabola through its neighbours. 0 when no
// period correlates positively.
double autocorrelationPitch(const Signal& x, int start, int count, double sampleRate, double fLow, double fHigh);

} // namespace kqvtest
