#pragma once
// Recipes for the built-in drum sample sets: each function synthesises one
// mono hit at 44.1 kHz from a few shape values and a noise seed, the same
// numbers on every run. The sets pick and vary them per instrument.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kqvgen::drums {

constexpr double kRate = 44100.0;

using Signal = std::vector<double>;
using Channels = std::vector<Signal>;

int samplesOf(double seconds);
// Linear fade to zero over the last `seconds` of x.
void fadeOut(Signal& x, double seconds);

// A kick: a sine body whose pitch falls from startHz to endHz, lightly
// driven, with a click at the start.
struct Kick {
    double startHz = 160.0;
    double endHz = 52.0;
    double sweepTime = 0.03;  // seconds for the pitch fall to reach 1/e
    double decayTime = 0.28;  // seconds for the level to reach 1/e
    double clickLevel = 0.5;
    double drive = 1.5;
    double seconds = 0.6;
    uint64_t seed = 1;
};
Signal kick(const Kick& k);

// A snare: two decaying body tones and high-passed noise (the snares).
struct Snare {
    double lowHz = 185.0;
    double highHz = 330.0;
    double toneDecay = 0.07;
    double noiseDecay = 0.14;
    double noiseLevel = 0.8;
    double noiseCutoff = 1800.0; // high-pass corner of the noise
    double seconds = 0.4;
    uint64_t seed = 2;
};
Signal snare(const Snare& s);

// A tom, conga, bongo or timbale: a pitched membrane whose pitch drops a
// little at the start, with a short noise or slap transient and, for shells
// that ring (timbales), a second partial.
struct Membrane {
    double hz = 120.0;
    double pitchDrop = 0.3;    // the hit starts this fraction above hz
    double dropTime = 0.02;
    double decayTime = 0.25;
    double slapLevel = 0.2;    // band-passed noise burst at the start
    double slapHz = 1500.0;
    double ringPartial = 0.0;  // level of a partial at ringRatio x hz
    double ringRatio = 1.5;
    double seconds = 0.6;
    uint64_t seed = 3;
};
Signal membrane(const Membrane& m);

// A rim shot: two short tones and a sharp click through a band-pass.
Signal rimShot(double lowHz, double highHz, double decayTime, uint64_t seed);

// Claves or a wood block: one damped high sine.
Signal claves(double hz, double decayTime);

// A hand clap: noise through a band-pass, a train of short bursts followed
// by a longer tail.
struct Clap {
    int bursts = 4;
    double spacing = 0.011; // seconds between bursts
    double centreHz = 1150.0;
    double tailDecay = 0.11;
    double seconds = 0.45;
    uint64_t seed = 4;
};
Signal clap(const Clap& c);

// A shaker (maracas, cabasa): high-passed noise with a soft attack; shakes
// beads repeat the swell.
Signal shaker(double attack, double decayTime, double cutoffHz, int shakes, double seconds, uint64_t seed);

// A cow bell or agogo: two detuned square tones through a band-pass with a
// quick drop and a ringing tail.
struct Bell {
    double lowHz = 540.0;
    double highHz = 800.0;
    double centreHz = 2600.0;
    double decayTime = 0.25;
    double seconds = 0.5;
};
Signal bell(const Bell& b);

// Metallic sound: six square oscillators at inharmonic frequencies and
// noise, band-passed and high-passed, with a two-stage decay. Hi-hats,
// crash and ride cymbals, tambourine jingles.
struct Metal {
    double baseHz = 205.3;       // the oscillators sit at fixed ratios above it
    double centreHz = 8000.0;    // band-pass centre
    double highPassHz = 6000.0;
    double noiseLevel = 0.5;
    double decayTime = 0.05;     // main decay
    double tailLevel = 0.0;      // level of a longer tail
    double tailDecay = 0.5;
    double bellLevel = 0.0;      // pinged bell partials (a ride's bell)
    double bellHz = 1200.0;
    double seconds = 0.2;
    uint64_t seed = 5;
};
Signal metal(const Metal& m);

// A whistle: a sine with a fast vibrato and a little breath noise.
Signal whistle(double hz, double seconds, uint64_t seed);

// A quijada (jawbone rattle): a train of slowing, fading ticks.
Signal rattle(int ticks, double resonanceHz, double seconds, uint64_t seed);

// A star chime (bell tree): a run of high bell notes falling in pitch.
Signal chime(int notes, double topHz, double seconds);

// Makes a stereo pair from a recipe that depends on a seed: the left channel
// uses seed, the right one seed + 1 and sits slightly lower, so tonal parts
// match and noise differs.
Channels stereoPair(const std::function<Signal(uint64_t seed)>& recipe, uint64_t seed);

// Finishes a hit: removes DC, fades the last fifth out and scales the peak.
Signal finish(Signal x, double peak);

// Registers a built-in sample file, written below the embedded folder as
// fileName (".aiff" makes an AIFF file, anything else WAV), at 44.1 kHz.
void registerBuiltInSample(const std::string& fileName, std::function<Channels()> make, int bitsPerSample = 16);

// "prefix_NN.extension", NN the index with two digits.
std::string indexedFileName(const std::string& prefix, int index, const std::string& extension = "wav");

} // namespace kqvgen::drums
