// The built-in samples of the layer players that the improved 606, 808 and
// 909 models add to their voices: mono files "layerLL_P.wav", LL the layer
// player, P the sample pair it fills. 606 cymbal, open and closed hi-hat
// (layers 0 to 2); 808 clap (3, four takes), cymbal (4, dark and bright),
// open and closed hi-hat (5 and 6, four takes each), written as 32-bit
// floating point; 909 bass drum (7), snare (8, body and a noisier take),
// low, mid and high tom (10 to 12), rim shot (13), clap (14, eight takes of
// which pairs 2 and 3 share one file), crash (15), ride (16), open and
// closed hi-hat (17, 18). 44.1 kHz.

#include "builtin/DrumRecipes.h"

#include <cstdio>

namespace kqvgen::drums {
namespace {

constexpr int kFloatBits = 32;

std::string layerFileName(int layer, int pair)
{
    char name[32];
    std::snprintf(name, sizeof name, "layer%02d_%d.wav", layer, pair);
    return name;
}

void add(int layer, int pair, std::function<Signal()> make, int bits = 16)
{
    registerBuiltInSample(layerFileName(layer, pair), [make] { return Channels{make()}; }, bits);
}

Metal hat(double baseHz, double centreHz, double decay, double seconds, uint64_t seed)
{
    Metal m;
    m.baseHz = baseHz;
    m.centreHz = centreHz;
    m.highPassHz = 0.75 * centreHz;
    m.noiseLevel = 0.6;
    m.decayTime = decay;
    m.seconds = seconds;
    m.seed = seed;
    return m;
}

Metal cymbal(double baseHz, double centreHz, double tailDecay, double seconds, uint64_t seed)
{
    Metal m;
    m.baseHz = baseHz;
    m.centreHz = centreHz;
    m.highPassHz = 0.55 * centreHz;
    m.noiseLevel = 0.7;
    m.decayTime = 0.08;
    m.tailLevel = 0.6;
    m.tailDecay = tailDecay;
    m.seconds = seconds;
    m.seed = seed;
    return m;
}

Membrane tom(double hz, uint64_t seed)
{
    Membrane m;
    m.hz = hz;
    m.pitchDrop = 0.5;
    m.dropTime = 0.025;
    m.decayTime = 0.24;
    m.slapLevel = 0.3;
    m.slapHz = 2600.0;
    m.seconds = 0.6;
    m.seed = seed;
    return m;
}

Clap clapTake(int bursts, double spacing, double centreHz, uint64_t seed)
{
    Clap c;
    c.bursts = bursts;
    c.spacing = spacing;
    c.centreHz = centreHz;
    c.tailDecay = 0.1;
    c.seconds = 0.4;
    c.seed = seed;
    return c;
}

const bool registered = [] {
    // 606: thin, bright metal.
    add(0, 0, [] { return metal(cymbal(460.0, 8000.0, 0.5, 1.2, 0x60600)); });
    add(1, 0, [] { return metal(hat(520.0, 9500.0, 0.22, 0.7, 0x60601)); });
    add(2, 0, [] { return metal(hat(520.0, 10000.0, 0.03, 0.15, 0x60602)); });

    // 808: four clap takes, two cymbals, four takes of each hi-hat.
    for (int take = 0; take < 4; ++take) {
        add(3, take, [take] { return clap(clapTake(4, 0.0095 + 0.0008 * take, 1050.0 + 40.0 * take, 0x80830 + take)); },
            kFloatBits);
        add(5, take, [take] { return metal(hat(205.3, 8200.0, 0.3 + 0.02 * take, 0.9, 0x80850 + take)); }, kFloatBits);
        add(6, take, [take] { return metal(hat(205.3, 8600.0, 0.04 + 0.004 * take, 0.18, 0x80860 + take)); },
            kFloatBits);
    }
    add(4, 0, [] { return metal(cymbal(205.3, 5000.0, 0.8, 1.6, 0x80840)); }, kFloatBits);
    add(4, 1, [] { return metal(cymbal(205.3, 8500.0, 0.6, 1.4, 0x80841)); }, kFloatBits);

    // 909.
    add(7, 0, [] {
        Kick k;
        k.startHz = 230.0;
        k.endHz = 49.0;
        k.sweepTime = 0.022;
        k.decayTime = 0.35;
        k.clickLevel = 0.8;
        k.seconds = 0.7;
        k.seed = 0x90970;
        return kick(k);
    });
    add(8, 0, [] {
        Snare s;
        s.lowHz = 195.0;
        s.highHz = 340.0;
        s.toneDecay = 0.07;
        s.noiseDecay = 0.15;
        s.noiseLevel = 0.8;
        s.seed = 0x90980;
        return snare(s);
    });
    add(8, 1, [] {
        Snare s;
        s.lowHz = 195.0;
        s.highHz = 340.0;
        s.toneDecay = 0.05;
        s.noiseDecay = 0.2;
        s.noiseLevel = 1.3;
        s.seed = 0x90981;
        return snare(s);
    });
    add(10, 0, [] { return membrane(tom(92.0, 0x909A0)); });
    add(11, 0, [] { return membrane(tom(130.0, 0x909B0)); });
    add(12, 0, [] { return membrane(tom(178.0, 0x909C0)); });
    add(13, 0, [] { return rimShot(470.0, 1720.0, 0.011, 0x909D0); });
    for (int take = 0; take < 8; ++take) {
        if (take == 3)
            continue; // pair 3 plays the file of pair 2
        add(14, take, [take] { return clap(clapTake(4, 0.0098 + 0.0006 * take, 1150.0 + 30.0 * take, 0x909E0 + take)); });
    }
    add(15, 0, [] { return metal(cymbal(310.0, 6000.0, 0.75, 1.6, 0x909F0)); });
    add(16, 0, [] {
        Metal m = cymbal(350.0, 7000.0, 0.85, 1.5, 0x90A00);
        m.noiseLevel = 0.35;
        m.bellLevel = 0.15;
        m.bellHz = 1350.0;
        return metal(m);
    });
    add(17, 0, [] { return metal(hat(420.0, 9000.0, 0.3, 0.9, 0x90A10)); });
    add(18, 0, [] { return metal(hat(420.0, 9500.0, 0.035, 0.18, 0x90A20)); });
    return true;
}();

} // namespace
} // namespace kqvgen::drums
