// The built-in 727 set of Latin percussion: 14 mono files "set727_NN", NN
// the index of the 707/727 player they fill: 15 low conga, 16 high timbale,
// 17 low timbale, 18 muted conga, 19 high conga, 20 low bongo, 21 high
// bongo, 22 low and 23 high agogo, 24 maracas (the one AIFF file), 25 cabasa,
// 26 star chime (player 27 plays it too), 28 long whistle, 29 quijada.
// 16 bits at 44.1 kHz.

#include "builtin/DrumRecipes.h"

namespace kqvgen::drums {
namespace {

// Wraps one signal as a one-element channel list, so every file in this set is single-channel.
Channels mono(Signal x)
{
    return {std::move(x)};
}

// Decay is a parameter here, so one recipe gives both the open congas (0.2 s at 175 Hz, 0.16 s at
// 300 Hz) and the muted conga (0.05 s at 260 Hz).
Membrane conga(double hz, double decay, uint64_t seed)
{
    Membrane m;
    m.hz = hz;
    m.pitchDrop = 0.1;
    m.dropTime = 0.008;
    m.decayTime = decay;
    m.slapLevel = 0.3;
    m.slapHz = 3000.0;
    m.seconds = 0.5;
    m.seed = seed;
    return m;
}

// Bongos keep one short decay (0.09 s) and a 0.3 s file; only pitch separates low (330 Hz) from
// high (460 Hz).
Membrane bongo(double hz, uint64_t seed)
{
    Membrane m;
    m.hz = hz;
    m.pitchDrop = 0.15;
    m.dropTime = 0.006;
    m.decayTime = 0.09;
    m.slapLevel = 0.35;
    m.slapHz = 3800.0;
    m.seconds = 0.3;
    m.seed = seed;
    return m;
}

// The only recipe in this set that sets ringPartial and ringRatio; the other Membrane recipes
// leave those fields at their defaults.
Membrane timbale(double hz, uint64_t seed)
{
    Membrane m;
    m.hz = hz;
    m.pitchDrop = 0.05;
    m.dropTime = 0.005;
    m.decayTime = 0.2;
    m.slapLevel = 0.45;
    m.slapHz = 4500.0;
    m.ringPartial = 0.5;
    m.ringRatio = 1.58;
    m.seconds = 0.6;
    m.seed = seed;
    return m;
}

// Derives the bell's other frequencies from one pitch: 640 Hz gives highHz 960 and centreHz 1920,
// 900 Hz gives 1350 and 2700. No seed is used.
Signal agogo(double hz)
{
    Bell b;
    b.lowHz = hz;
    b.highHz = hz * 1.5;
    b.centreHz = hz * 3.0;
    b.decayTime = 0.3;
    b.seconds = 0.6;
    return bell(b);
}

// Runs once while this translation unit's globals are initialised. Indices start at 15 and skip
// 27, so no file is registered for player 27.
const bool registered = [] {
    registerBuiltInSample(indexedFileName("set727", 15), [] { return mono(membrane(conga(175.0, 0.2, 0x72715))); });
    registerBuiltInSample(indexedFileName("set727", 16), [] { return mono(membrane(timbale(420.0, 0x72716))); });
    registerBuiltInSample(indexedFileName("set727", 17), [] { return mono(membrane(timbale(300.0, 0x72717))); });
    registerBuiltInSample(indexedFileName("set727", 18), [] { return mono(membrane(conga(260.0, 0.05, 0x72718))); });
    registerBuiltInSample(indexedFileName("set727", 19), [] { return mono(membrane(conga(300.0, 0.16, 0x72719))); });
    registerBuiltInSample(indexedFileName("set727", 20), [] { return mono(membrane(bongo(330.0, 0x72720))); });
    registerBuiltInSample(indexedFileName("set727", 21), [] { return mono(membrane(bongo(460.0, 0x72721))); });
    registerBuiltInSample(indexedFileName("set727", 22), [] { return mono(agogo(640.0)); });
    registerBuiltInSample(indexedFileName("set727", 23), [] { return mono(agogo(900.0)); });
    // The only call here passing a third argument, "aiff"; every other file takes
    // indexedFileName's default.
    registerBuiltInSample(indexedFileName("set727", 24, "aiff"), [] {
        return mono(shaker(0.01, 0.035, 5500.0, 1, 0.14, 0x72724));
    });
    registerBuiltInSample(indexedFileName("set727", 25), [] {
        return mono(shaker(0.02, 0.06, 3500.0, 2, 0.3, 0x72725));
    });
    // The chime takes no seed, like the agogos.
    registerBuiltInSample(indexedFileName("set727", 26), [] { return mono(chime(10, 5200.0, 1.2)); });
    registerBuiltInSample(indexedFileName("set727", 28), [] { return mono(whistle(2300.0, 0.5, 0x72728)); });
    registerBuiltInSample(indexedFileName("set727", 29), [] { return mono(rattle(16, 2800.0, 0.6, 0x72729)); });
    return true;
}();

} // namespace
} // namespace kqvgen::drums
