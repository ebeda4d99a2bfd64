// The built-in 505 set: 16 mono files "set505_NN.wav", one per 505 player:
// 0 bass drum, 1 snare, 2 to 4 low, mid and high tom, 5 rim shot, 6 hand
// clap, 7 cow bell, 8 crash cymbal, 9 open and 10 closed hi-hat, 11 low,
// 12 high and 13 mid conga, 14 claves, 15 maracas. 16-bit WAV at 44.1 kHz.

#include "builtin/DrumRecipes.h"

namespace kqvgen::drums {
namespace {

// Wraps one signal as a one-element channel list, so every file built through it is
// single-channel.
Channels mono(Signal x)
{
    return {std::move(x)};
}

// Shared tom settings: only pitch and seed vary, so players 2 to 4 differ just in pitch (105, 145
// and 200 Hz) and in their seed.
Membrane tom505(double hz, uint64_t seed)
{
    Membrane m;
    m.hz = hz;
    m.pitchDrop = 0.25;
    m.dropTime = 0.04;
    m.decayTime = 0.2;
    m.slapLevel = 0.15;
    m.slapHz = 1800.0;
    m.seconds = 0.5;
    m.seed = seed;
    return m;
}

// Conga settings: against tom505, a smaller pitch drop over a fifth of the drop time (0.008 s
// against 0.04 s) and a louder, higher slap. Players 11 to 13 pass 190, 330 and 250 Hz, so index
// 12 is the highest and 13 sits between.
Membrane conga505(double hz, uint64_t seed)
{
    Membrane m;
    m.hz = hz;
    m.pitchDrop = 0.12;
    m.dropTime = 0.008;
    m.decayTime = 0.14;
    m.slapLevel = 0.35;
    m.slapHz = 3000.0;
    m.seconds = 0.4;
    m.seed = seed;
    return m;
}

// Hi-hat settings shared by both hats; only decay and length change: the open hat (player 9)
// decays over 0.25 s in a 0.7 s file, the closed one (player 10) over 0.03 s in 0.15 s.
Metal hat505(double decay, double seconds, uint64_t seed)
{
    Metal m;
    m.baseHz = 380.0;
    m.centreHz = 8500.0;
    m.highPassHz = 6500.0;
    m.noiseLevel = 0.7;
    m.decayTime = decay;
    m.seconds = seconds;
    m.seed = seed;
    return m;
}

// The immediately invoked lambda runs once while this translation unit's globals are initialised,
// so all sixteen registrations happen without any explicit call; the flag itself only anchors that
// run.
const bool registered = [] {
    registerBuiltInSample(indexedFileName("set505", 0), [] {
        Kick k;
        k.startHz = 140.0;
        k.endHz = 56.0;
        k.sweepTime = 0.04;
        k.decayTime = 0.2;
        k.clickLevel = 0.3;
        k.drive = 1.2;
        k.seconds = 0.45;
        // Each file in this set has its own seed, so no two players here share one.
        k.seed = 0x50500;
        return mono(kick(k));
    });
    registerBuiltInSample(indexedFileName("set505", 1), [] {
        Snare s;
        s.lowHz = 200.0;
        s.highHz = 360.0;
        s.toneDecay = 0.05;
        s.noiseDecay = 0.1;
        s.noiseLevel = 0.7;
        s.seconds = 0.3;
        s.seed = 0x50501;
        return mono(snare(s));
    });
    // The three toms reuse one recipe, so a change to tom505 moves all three together.
    registerBuiltInSample(indexedFileName("set505", 2), [] { return mono(membrane(tom505(105.0, 0x50502))); });
    registerBuiltInSample(indexedFileName("set505", 3), [] { return mono(membrane(tom505(145.0, 0x50503))); });
    registerBuiltInSample(indexedFileName("set505", 4), [] { return mono(membrane(tom505(200.0, 0x50504))); });
    // Rim shot: only the last argument is a seed; the three before it are fixed here.
    registerBuiltInSample(indexedFileName("set505", 5), [] { return mono(rimShot(500.0, 1650.0, 0.01, 0x50505)); });
    registerBuiltInSample(indexedFileName("set505", 6), [] {
        Clap c;
        c.bursts = 3;
        c.spacing = 0.012;
        c.centreHz = 1050.0;
        c.tailDecay = 0.09;
        c.seconds = 0.35;
        c.seed = 0x50506;
        return mono(clap(c));
    });
    // The cow bell sets no seed, and neither do the claves at index 14.
    registerBuiltInSample(indexedFileName("set505", 7), [] {
        Bell b;
        b.lowHz = 560.0;
        b.highHz = 835.0;
        b.decayTime = 0.18;
        b.seconds = 0.4;
        return mono(bell(b));
    });
    // The crash is the only Metal in this set that sets tailLevel and tailDecay; the hats leave
    // them at Membrane-independent Metal defaults.
    registerBuiltInSample(indexedFileName("set505", 8), [] {
        Metal m;
        m.baseHz = 300.0;
        m.centreHz = 6500.0;
        m.highPassHz = 3800.0;
        m.noiseLevel = 0.8;
        m.decayTime = 0.08;
        m.tailLevel = 0.5;
        m.tailDecay = 0.6;
        m.seconds = 1.4;
        m.seed = 0x50508;
        return mono(metal(m));
    });
    registerBuiltInSample(indexedFileName("set505", 9), [] { return mono(metal(hat505(0.25, 0.7, 0x50509))); });
    // Same hat recipe as player 9, made short by its 0.03 s decay and 0.15 s length.
    registerBuiltInSample(indexedFileName("set505", 10), [] { return mono(metal(hat505(0.03, 0.15, 0x50510))); });
    registerBuiltInSample(indexedFileName("set505", 11), [] { return mono(membrane(conga505(190.0, 0x50511))); });
    registerBuiltInSample(indexedFileName("set505", 12), [] { return mono(membrane(conga505(330.0, 0x50512))); });
    registerBuiltInSample(indexedFileName("set505", 13), [] { return mono(membrane(conga505(250.0, 0x50513))); });
    registerBuiltInSample(indexedFileName("set505", 14), [] { return mono(claves(2450.0, 0.022)); });
    registerBuiltInSample(indexedFileName("set505", 15), [] {
        // The maracas: the last argument is this file's seed.
        return mono(shaker(0.008, 0.03, 5000.0, 1, 0.12, 0x50515));
    });
    return true;
}();

} // namespace
} // namespace kqvgen::drums
