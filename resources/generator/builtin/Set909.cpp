// The built-in 909 set, one file per 909 sample player ("set909_NN.wav", NN
// the player index; player 1 keeps the data folder's file): 0 bass drum,
// 2 snare (stereo), 3 to 5 low, mid and high tom, 6 rim shot (stereo),
// 7 hand clap (stereo), 8 closed and 9 open hi-hat, 10 crash and 11 ride
// cymbal, 12 the snare's noise layer. 16-bit WAV at 44.1 kHz.

#include "builtin/DrumRecipes.h"

namespace kqvgen::drums {
namespace {

// Wraps one signal as a one-element channel list for the mono players.
Channels mono(Signal x)
{
    return {std::move(x)};
}

// Shared tom settings, with the largest pitch drop of this file's drums; the three toms pass 95,
// 135 and 185 Hz.
Membrane tom909(double hz, uint64_t seed)
{
    Membrane m;
    m.hz = hz;
    m.pitchDrop = 0.45;
    m.dropTime = 0.03;
    m.decayTime = 0.22;
    m.slapLevel = 0.25;
    m.slapHz = 2500.0;
    m.seconds = 0.6;
    m.seed = seed;
    return m;
}

// Runs once while this translation unit's globals are initialised. File names are written out here
// rather than built with indexedFileName, and there is no entry for index 1.
const bool registered = [] {
    registerBuiltInSample("set909_00.wav", [] {
        Kick k;
        k.startHz = 210.0;
        k.endHz = 50.0;
        k.sweepTime = 0.025;
        k.decayTime = 0.3;
        k.clickLevel = 0.7;
        k.seed = 0x90900;
        return mono(kick(k));
    });
    // The recipe takes its seed from stereoPair instead of fixing it; 0x90902 is the seed handed
    // to stereoPair.
    registerBuiltInSample("set909_02.wav", [] {
        return stereoPair([](uint64_t seed) {
            Snare s;
            s.lowHz = 190.0;
            s.highHz = 335.0;
            s.toneDecay = 0.06;
            s.noiseDecay = 0.16;
            s.noiseLevel = 0.9;
            s.seed = seed;
            return snare(s);
        }, 0x90902);
    });
    registerBuiltInSample("set909_03.wav", [] { return mono(membrane(tom909(95.0, 0x90903))); });
    registerBuiltInSample("set909_04.wav", [] { return mono(membrane(tom909(135.0, 0x90904))); });
    registerBuiltInSample("set909_05.wav", [] { return mono(membrane(tom909(185.0, 0x90905))); });
    registerBuiltInSample("set909_06.wav", [] {
        return stereoPair([](uint64_t seed) { return rimShot(480.0, 1750.0, 0.012, seed); }, 0x90906);
    });
    registerBuiltInSample("set909_07.wav", [] {
        return stereoPair([](uint64_t seed) {
            Clap c;
            c.bursts = 4;
            c.spacing = 0.0105;
            c.centreHz = 1200.0;
            c.tailDecay = 0.1;
            c.seed = seed;
            return clap(c);
        }, 0x90907);
    });
    // Closed hat: a 0.035 s decay in a 0.18 s file and a 7000 Hz high-pass, against the open hat's
    // 0.3 s, 0.9 s and 6500 Hz below.
    registerBuiltInSample("set909_08.wav", [] {
        Metal m;
        m.baseHz = 420.0;
        m.centreHz = 9500.0;
        m.highPassHz = 7000.0;
        m.noiseLevel = 0.9;
        m.decayTime = 0.035;
        m.seconds = 0.18;
        m.seed = 0x90908;
        return mono(metal(m));
    });
    registerBuiltInSample("set909_09.wav", [] {
        Metal m;
        m.baseHz = 420.0;
        m.centreHz = 9000.0;
        m.highPassHz = 6500.0;
        m.noiseLevel = 0.9;
        m.decayTime = 0.3;
        m.seconds = 0.9;
        m.seed = 0x90909;
        return mono(metal(m));
    });
    // Crash: its tailLevel and tailDecay are set, which the hats leave at their defaults.
    registerBuiltInSample("set909_10.wav", [] {
        Metal m;
        m.baseHz = 310.0;
        m.centreHz = 6000.0;
        m.highPassHz = 3500.0;
        m.noiseLevel = 0.8;
        m.decayTime = 0.08;
        m.tailLevel = 0.6;
        m.tailDecay = 0.7;
        m.seconds = 1.6;
        m.seed = 0x90910;
        return mono(metal(m));
    });
    // The ride is the only Metal here that sets bellLevel and bellHz, and it has the lowest
    // noiseLevel (0.4) of the cymbals.
    registerBuiltInSample("set909_11.wav", [] {
        Metal m;
        m.baseHz = 350.0;
        m.centreHz = 7000.0;
        m.highPassHz = 4000.0;
        m.noiseLevel = 0.4;
        m.decayTime = 0.05;
        m.tailLevel = 0.5;
        m.tailDecay = 0.8;
        m.bellLevel = 0.15;
        m.bellHz = 1350.0;
        m.seconds = 1.4;
        m.seed = 0x90911;
        return mono(metal(m));
    });
    // lowHz and highHz stay at Snare's defaults; noiseCutoff is set only in this recipe.
    registerBuiltInSample("set909_12.wav", [] {
        Snare s;
        s.toneDecay = 0.004; // almost only the snares
        s.noiseDecay = 0.12;
        s.noiseLevel = 1.0;
        s.noiseCutoff = 2500.0;
        s.seconds = 0.35;
        s.seed = 0x90912;
        return mono(snare(s));
    });
    // The returned value only initialises the flag; the registrations above are the work.
    return true;
}();

} // namespace
} // namespace kqvgen::drums
