/*
 * Checks the PCF filter's cutoff and clip tables, its low-, high- and band-pass gains, the bypass
 * modes and drive, its trigger envelope, and finite output across a grid of bad settings. The last
 * test checks that SideChain only records triggers. Expected gains use settledC, which recomputes
 * the cutoff value c from the table the same way the test assumes tick does. Helpers build a
 * filter with envelope amount 0 and feed it a sine at kRate. They measure only after the first
 * 10,000 samples, so the cutoff has settled.
 */
#include "voices/filter/PCF.h"
#include "voices/filter/SideChain.h"

#include "dsp/GlobalDspState.h"
#include "dsp/SoftClip.h"
#include "support/VoiceTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace kqv;
using kqvtest::Signal;

namespace {

constexpr double kRate = 44100.0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// With envelope amount 0 the cutoff stays at the control value. The attack and decay times matter
// only once the filter is triggered.
std::unique_ptr<PCF> makeFilter(int mode, double cutoff, double resonance, float drive = 0.0f)
{
    auto f = std::make_unique<PCF>();
    f->setMode(mode);
    f->setCutoff(cutoff);
    f->setResonance(resonance);
    f->setDrive(drive);
    f->setEnvAmount(0.0);
    f->setAttackTime(0.0f);
    f->setDecayTime(0.2f);
    return f;
}

// i starts at 0 on every call, so each call restarts the sine at phase 0.
Signal filterTone(PCF& f, double frequency, int n, float amplitude = 0.25f)
{
    int i = 0;
    return kqvtest::renderMono(n, [&] {
        return f.tick(amplitude * float(std::sin(2.0 * M_PI * frequency * (i++) / kRate)));
    });
}

// Gain of the filter for a tone, measured after the cutoff has settled.
double toneGain(int mode, double cutoff, double resonance, double frequency)
{
    auto f = makeFilter(mode, cutoff, resonance);
    const Signal out = filterTone(*f, frequency, 20000);
    // Dividing by the input amplitude of 0.25 turns the magnitude into a gain.
    return kqvtest::toneMagnitude(out, 10000, 10000, frequency, kRate) / 0.25;
}

// The cutoff value c that the tick computes for a settled control value.
double settledC(const PCF& f, double control, double resonance)
{
    // Control is clamped to 0..2 and scaled to a table position of 0..2048. Capping i at 2046
    // keeps i + 1 inside the 2048-entry table; at control 2, t becomes 2, which extrapolates from
    // entries 2046 and 2047. The last line blends 0.7c at resonance 0 up to c at resonance 1; for
    // example, resonance 0.5 gives 0.85c.
    const double k = std::min(std::max(control, 0.0), 2.0) * 1024.0;
    const int i = std::min(int(k), 2046);
    const double t = k - i;
    const double c = f.cutoffAt(i) * (1.0 - t) + f.cutoffAt(i + 1) * t;
    return c * 0.7 * (1.0 - resonance) + c * resonance;
}

} // namespace

TEST(PCF, CutoffTableEndpoints)
{
    PCF f;
    EXPECT_FLOAT_EQ(f.cutoffAt(0), 0.00001f);
    // Together with entry 512 below, this fits (e^(5 + 5j/1024) - e^5)/e^10 at j = 1024 and j =
    // 512.
    EXPECT_NEAR(f.cutoffAt(1024), 1.0 - std::exp(-5.0), 1e-6);
    EXPECT_EQ(f.cutoffAt(1100), 1.0f);
    EXPECT_EQ(f.cutoffAt(2047), 1.0f);
    EXPECT_EQ(f.cutoffAt(5000), 1.0f); // clamped to the table
    EXPECT_NEAR(f.cutoffAt(512), (std::exp(7.5) - std::exp(5.0)) / std::exp(10.0), 1e-7);
    // The table must never decrease, so a higher control never lowers the cutoff.
    for (int j = 1; j < kPCFCutoffTableSize; ++j)
        ASSERT_GE(f.cutoffAt(j), f.cutoffAt(j - 1));
    EXPECT_FLOAT_EQ(pcfClipTable[0], softClip(-2.0f));
    EXPECT_FLOAT_EQ(pcfClipTable[512], 0.0f);
}

TEST(PCF, FilterModesAtTestTones)
{
    // Cutoff 0.5 puts the corner near 1 kHz; 100 Hz lies far below, 10 kHz
    // far above.
    const double low = 100.0, high = 10000.0;
    {
        const double passGain = 2.0 - settledC(PCF(), 0.5, 0.0);
        EXPECT_NEAR(toneGain(PCF::LowPass, 0.5, 0.0, low), passGain, 0.03 * passGain);
        EXPECT_LT(toneGain(PCF::LowPass, 0.5, 0.0, high), 0.05);
        EXPECT_LT(toneGain(PCF::HighPass, 0.5, 0.0, low), 0.05);
        EXPECT_NEAR(toneGain(PCF::HighPass, 0.5, 0.0, high), passGain, 0.1 * passGain);
    }
    {
        // Band-pass: both far tones are damped; the peak reaches 2/q (2 - c)
        // with the resonance raised to 0.12 (q = 2 (1 - sqrt 0.12)).
        EXPECT_LT(toneGain(PCF::BandPass, 0.5, 0.0, low), 0.5);
        EXPECT_LT(toneGain(PCF::BandPass, 0.5, 0.0, high), 0.5);
        double peak = 0.0;
        // 34 probe tones spaced 5 % apart from 500 Hz to about 2495 Hz; each probe builds a fresh
        // filter.
        for (double f = 500.0; f <= 2500.0; f *= 1.05)
            peak = std::max(peak, toneGain(PCF::BandPass, 0.5, 0.0, f));
        // q ≈ 2 x (1 - 0.3464) ≈ 1.307, so the peak is about 1.53 x (2 - c).
        const double q = 2.0 * (1.0 - std::sqrt(0.12));
        const double expected = 2.0 / q * (2.0 - settledC(PCF(), 0.5, 0.0));
        EXPECT_NEAR(peak, expected, 0.1 * expected);
    }
    {
        // A higher cutoff lets more of the high tone through the low-pass.
        EXPECT_GT(toneGain(PCF::LowPass, 0.9, 0.0, high), 10.0 * toneGain(PCF::LowPass, 0.5, 0.0, high));
    }
}

TEST(PCF, BypassModesAndDriveKeepTheOutputGain)
{
    // Any mode but 0..2 passes the stage input, scaled by 2 - c; with drive
    // 0 that input is the dry signal. The cutoff lookup stays inside the
    // table for any control value.
    struct Case { int mode; double cutoff; double resonance; };
    // Modes 3, 7 and -1 fall outside 0..2. The cutoffs 2.5 and 50 exceed the table range and must
    // clamp.
    const Case cases[] = {
        {3, 0.0, 0.0}, {7, 0.5, 0.0}, {-1, 1.0, 0.5}, {3, 1.6, 0.25}, {3, 2.5, 0.0}, {3, 50.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " cutoff " << c.cutoff);
        auto f = makeFilter(c.mode, c.cutoff, c.resonance);
        const Signal out = filterTone(*f, 200.0, 20000);
        // 4410 samples hold exactly 20 periods of 200 Hz, so the magnitude has no window error.
        const double gain = kqvtest::toneMagnitude(out, 15000, 4410, 200.0, kRate) / 0.25; // 20 periods
        EXPECT_NEAR(gain, 2.0 - settledC(*f, c.cutoff, c.resonance), 1e-3);
    }

    // Full drive clips a loud input to about 0.5 (2 - c) instead of passing it.
    auto dry = makeFilter(3, 0.0, 0.0, 0.0f);
    auto driven = makeFilter(3, 0.0, 0.0, 1.0f);
    const Signal loudDry = filterTone(*dry, 200.0, 20000, 4.0f);
    const Signal loudDriven = filterTone(*driven, 200.0, 20000, 4.0f);
    // At cutoff 0, c is only 0.7 x cutoffAt(0), so the gain is about 2 and the 4.0 input peaks
    // near 8.
    EXPECT_NEAR(kqvtest::peak(loudDry, 10000, 10000), 8.0, 0.01);
    EXPECT_LT(kqvtest::peak(loudDriven, 10000, 10000), 0.5 * 2.0 + 0.01);
    EXPECT_GT(kqvtest::peak(loudDriven, 10000, 10000), 0.5);
}

TEST(PCF, EnvelopeSweepsTheCutoffUpAndBack)
{
    auto f = makeFilter(PCF::LowPass, 0.2, 0.0);
    f->setEnvAmount(0.8);
    const double tone = 5000.0;
    filterTone(*f, tone, 20000); // settle
    // Measured on a fresh 400-sample render after settling, with the envelope still idle.
    const double before = kqvtest::toneMagnitude(filterTone(*f, tone, 400), 0, 400, tone, kRate);

    f->trigger(0); // a PCF row code of 0 starts nothing
    f->tick(0.0f);
    EXPECT_EQ(f->envStage, -1);

    f->trigger(2);
    f->tick(0.0f);
    EXPECT_EQ(f->envStage, 0);
    // One tick after the trigger, env equals one attack step, which shows it restarted from 0.
    EXPECT_NEAR(f->env, f->attackCoef, 1e-6); // restarted from 0
    const Signal swept = filterTone(*f, tone, 60000);
    // Samples 300..700 lie in the open part of the sweep; by sample 59000 the envelope is in stage
    // 1 and the cutoff has fallen back.
    const double opened = kqvtest::toneMagnitude(swept, 300, 400, tone, kRate);
    const double closedAgain = kqvtest::toneMagnitude(swept, 59000, 400, tone, kRate);
    EXPECT_EQ(f->envStage, 1);
    EXPECT_GT(opened, 20.0 * before);
    EXPECT_LT(closedAgain, 0.2 * opened);
}

TEST(PCF, StressGridGivesFiniteBoundedOutput)
{
    const double cutoffs[] = {-1.0, 0.0, 0.3, 1.0, 1.7, 5.0, kNaN, kInf, -kInf};
    const double resonances[] = {-0.5, 0.0, 0.11, 0.5, 0.99, 1.0, 1.5, kNaN};
    const int modes[] = {-1, 0, 1, 2, 3};
    const double amounts[] = {-3.0, 0.0, 0.5, 1.0, 3.0, kNaN, kInf};
    const float drives[] = {0.0f, 0.5f, 1.0f, 3.0f, -1.0f, float(kNaN)};
    const float times[] = {-1.0f, 0.0f, 0.5f, 1.0f, 2.0f, float(kNaN)};

    // step chooses the drive and times from its own counter, so the drive, attack and decay
    // combinations vary across the grid.
    int step = 0;
    for (int mode : modes) {
        for (double resonance : resonances) {
            // One filter per mode and resonance sees all 63 cutoff and amount pairs in turn, so
            // bad state can carry over. The recovery check below depends on that.
            auto f = makeFilter(mode, 0.5, 0.0);
            f->setResonance(resonance);
            for (double cutoff : cutoffs) {
                for (double amount : amounts) {
                    ++step;
                    f->setCutoff(cutoff);
                    f->setEnvAmount(amount);
                    f->setDrive(drives[step % 6]);
                    f->setAttackTime(times[step % 6]);
                    f->setDecayTime(times[(step / 6) % 6]);
                    // Alternates trigger codes 1 and 2.
                    f->trigger(1 + step % 2);
                    int i = 0;
                    const Signal out = kqvtest::renderMono(256, [&] {
                        // A ±1 square wave with a 64-sample period, plus a sine.
                        const float x = (i % 64 < 32 ? 1.0f : -1.0f) + 0.5f * float(std::sin(0.3 * i));
                        ++i;
                        // Every 17th step feeds one NaN input, at the 100th sample.
                        return f->tick(step % 17 == 0 && i == 100 ? float(kNaN) : x);
                    });
                    ASSERT_TRUE(kqvtest::allFinite(out))
                        << "mode " << mode << " resonance " << resonance << " cutoff " << cutoff << " amount "
                        << amount;
                    ASSERT_LT(kqvtest::peak(out), 1000.0);
                }
            }
            // Sane values afterwards give a working filter again.
            f->setMode(PCF::LowPass);
            f->setCutoff(0.5);
            f->setResonance(0.0);
            f->setEnvAmount(0.0);
            f->setDrive(0.0f);
            f->setAttackTime(0.0f);
            f->setDecayTime(0.0f);
            const Signal out = filterTone(*f, 100.0, 20000);
            // After the bad settings, a 100 Hz tone at cutoff 0.5 must pass with a gain of about
            // 1.95 again.
            EXPECT_NEAR(kqvtest::toneMagnitude(out, 10000, 10000, 100.0, kRate) / 0.25, 1.95, 0.1);
        }
    }
}

TEST(SideChain, StoresTriggersAndNothingElse)
{
    SideChain s;
    EXPECT_EQ(s.stage, -1);
    EXPECT_EQ(s.rate, 44100.0f);
    s.trigger(0);
    EXPECT_EQ(s.pendingVelocity, 0);
    // trigger(0) stores velocity 0 and sets the counter to 441000; trigger(2) resets it to 0.
    EXPECT_EQ(s.sampleCounter, 441000);
    s.trigger(2);
    EXPECT_EQ(s.pendingVelocity, 2);
    EXPECT_EQ(s.sampleCounter, 0);
    EXPECT_EQ(s.tick(), 0.0f);
}
