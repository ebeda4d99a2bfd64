// The built-in 707 set: 15 stereo files "set707_NN.wav", one per 707
// player: 0 bass drum, 1 low conga, 2 snare, 3 mid conga, 4 to 6 low, mid
// and high tom, 7 closed hi-hat, 8 claves, 9 cow bell, 10 hand clap,
// 11 open hi-hat, 12 tambourine, 13 rim shot, 14 crash cymbal. 16-bit WAV
// at 44.1 kHz.

#include "builtin/DrumRecipes.h"

namespace kqvgen::drums {
namespace {

Membrane tom707(double hz, uint64_t seed)
{
    Membrane m;
    m.hz = hz;
    m.pitchDrop = 0.35;
    m.dropTime = 0.035;
    m.decayTime = 0.25;
    m.slapLevel = 0.2;
    m.slapHz = 2200.0;
    m.seconds = 0.6;
    m.seed = seed;
    return m;
}

Membrane conga707(double hz, uint64_t seed)
{
    Membrane m;
    m.hz = hz;
    m.pitchDrop = 0.1;
    m.dropTime = 0.01;
    m.decayTime = 0.16;
    m.slapLevel = 0.3;
    m.slapHz = 2800.0;
    m.seconds = 0.45;
    m.seed = seed;
    return m;
}

Metal hat707(double decay, double seconds, uint64_t seed)
{
    Metal m;
    m.baseHz = 400.0;
    m.centreHz = 9000.0;
    m.highPassHz = 7000.0;
    m.noiseLevel = 0.8;
    m.decayTime = decay;
    m.seconds = seconds;
    m.seed = seed;
    return m;
}

// Seeds of the set: 0x707000 plus 16 times the player index, so that the
// left and right seeds of one file never meet another file's.
uint64_t seedOf(int index)
{
    return 0x707000 + 16 * uint64_t(index);
}

void add(int index, std::function<Signal(uint64_t)> recipe)
{
    registerBuiltInSample(indexedFileName("set707", index),
                          [index, recipe] { return stereoPair(recipe, seedOf(index)); });
}

const bool registered = [] {
    add(0, [](uint64_t seed) {
        Kick k;
        k.startHz = 180.0;
        k.endHz = 54.0;
        k.sweepTime = 0.03;
        k.decayTime = 0.25;
        k.clickLevel = 0.45;
        k.seed = seed;
        return kick(k);
    });
    add(1, [](uint64_t seed) { return membrane(conga707(180.0, seed)); });
    add(2, [](uint64_t seed) {
        Snare s;
        s.lowHz = 175.0;
        s.highHz = 315.0;
        s.toneDecay = 0.08;
        s.noiseDecay = 0.15;
        s.noiseLevel = 0.85;
        s.seed = seed;
        return snare(s);
    });
    add(3, [](uint64_t seed) { return membrane(conga707(240.0, seed)); });
    add(4, [](uint64_t seed) { return membrane(tom707(100.0, seed)); });
    add(5, [](uint64_t seed) { return membrane(tom707(140.0, seed)); });
    add(6, [](uint64_t seed) { return membrane(tom707(190.0, seed)); });
    add(7, [](uint64_t seed) { return metal(hat707(0.035, 0.16, seed)); });
    add(8, [](uint64_t) { return claves(2300.0, 0.025); });
    add(9, [](uint64_t) {
        Bell b;
        b.lowHz = 545.0;
        b.highHz = 815.0;
        b.decayTime = 0.22;
        return bell(b);
    });
    add(10, [](uint64_t seed) {
        Clap c;
        c.bursts = 4;
        c.spacing = 0.01;
        c.centreHz = 1100.0;
        c.tailDecay = 0.12;
        c.seed = seed;
        return clap(c);
    });
    add(11, [](uint64_t seed) { return metal(hat707(0.28, 0.8, seed)); });
    add(12, [](uint64_t seed) {
        // Jingles: bright metal, shaken twice.
        Metal m;
        m.baseHz = 620.0;
        m.centreHz = 7500.0;
        m.highPassHz = 5000.0;
        m.noiseLevel = 0.6;
        m.decayTime = 0.09;
        m.seconds = 0.35;
        m.seed = seed;
        Signal first = metal(m);
        Signal x(first.size() + size_t(samplesOf(0.06)), 0.0);
        for (size_t i = 0; i < first.size(); ++i) {
            x[i] += 0.6 * first[i];
            x[i + size_t(samplesOf(0.06))] += first[i];
        }
        return finish(x, 0.85);
    });
    add(13, [](uint64_t seed) { return rimShot(440.0, 1800.0, 0.014, seed); });
    add(14, [](uint64_t seed) {
        Metal m;
        m.baseHz = 290.0;
        m.centreHz = 6000.0;
        m.highPassHz = 3500.0;
        m.noiseLevel = 0.9;
        m.decayTime = 0.1;
        m.tailLevel = 0.6;
        m.tailDecay = 0.6;
        m.seconds = 1.5;
        m.seed = seed;
        return metal(m);
    });
    return true;
}();

} // namespace
} // namespace kqvgen::drums
