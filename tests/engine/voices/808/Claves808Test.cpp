/*
 * Checks the Claves808 voice's pitch, decay and accent against closed-form expectations at several
 * sample rates. Each check renders a fresh voice with `render`, which sets the rate, then renders
 * a 0.3 s hit while `inputs` applies level 1 and the given tune, decay and accent.
 */
#include "voices/808/Claves808.h"

#include "Voice808Rig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kqv;
using namespace kqvtest;

namespace {

auto inputs(float tune, float decay, float accent = 1.0f)
{
    return [=](Claves808& v) {
        v.setLevel(1.0f);
        v.setTune(tune);
        v.setDecay(decay);
        v.setAccent(accent);
    };
}

Signal render(double rate, float tune, float decay, int velocity = 1)
{
    Claves808 voice;
    useRate(rate);
    return renderHit<Claves808>(voice, seconds(0.3, rate), inputs(tune, decay), velocity);
}

} // namespace

// 2426 * 2^((tune - 0.5) * 2) Hz through the coupled oscillator, which runs
// slightly sharp: about 2433.6 Hz at tune 0.5, an octave up at tune 1.
TEST(Claves808, PitchFollowsTuneAtEveryRate)
{
    struct Case {
        double rate;
        float tune;
    };
    for (const Case& c : {Case{44100.0, 0.5f}, Case{44100.0, 1.0f}, Case{44100.0, 0.0f}, Case{96000.0, 0.5f},
                          Case{48000.0, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, tune " << c.tune);
        // k is the oscillator's per-sample coupling, scaled by 44100 / rate so the same pitch
        // results at every rate.
        const double k = 2426.0 * std::pow(2.0, (c.tune - 0.5) * 2.0) * (44100.0 / c.rate) * 0.000142207053469852;
        // The angle per sample is acos(1 - k²/2), a little above k itself, which is why the tone
        // runs sharp.
        const double expected = c.rate * std::acos(1.0 - k * k / 2.0) / (2.0 * M_PI);
        EXPECT_NEAR(zeroCrossingFrequency(render(c.rate, c.tune, 0.0f), 0, seconds(0.02, c.rate), c.rate), expected,
                    0.002 * expected);
    }
    // At 882 samples (20 ms) the measured pitch is also held to its known value, independent of
    // the formula above.
    EXPECT_NEAR(zeroCrossingFrequency(render(44100.0, 0.5f, 0.0f), 0, 882, 44100.0), 2433.6, 3.0);
}

// The envelope falls by 20 dB in ln 10 / ((0.0025 - 0.001 accent) a) control
// steps, a = 2^((decay - 0.5) * 2): an accent lengthens it.
TEST(Claves808, DecayFollowsSettingAndAccent)
{
    struct Case {
        double rate;
        float decay;
        int velocity;
        double controlSteps;
    };
    // For example, decay 0 gives a = 0.5, so 0.0025 × 0.5 = 0.00125 and ln 10 / 0.00125 = 1842.1.
    // With accent, (0.0025 − 0.001) × 0.5 = 0.00075 gives 3070.1.
    for (const Case& c : {Case{44100.0, 0.0f, 1, 1842.1}, Case{44100.0, 1.0f, 1, 460.5}, Case{44100.0, 0.0f, 2, 3070.1},
                          Case{96000.0, 0.0f, 1, 1842.1}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, decay " << c.decay << ", velocity " << c.velocity);
        // Control steps become samples in proportion to rate / 44100.
        const double expected = c.controlSteps * c.rate / 44100.0;
        EXPECT_NEAR(decayTime(render(c.rate, 0.5f, c.decay, c.velocity), 20.0, 32), expected, 0.05 * expected);
    }
}

TEST(Claves808, AccentTriplesTheStart)
{
    const Signal plain = render(44100.0, 0.5f, 0.0f, 1), accented = render(44100.0, 0.5f, 0.0f, 2);
    // Only the first two samples are compared, before the envelope has moved.
    EXPECT_NEAR(rms(accented, 0, 2) / rms(plain, 0, 2), 3.0, 1e-3);
}
