#include "voices/players/PCMPlayer.h"

#include "dsp/GlobalDspState.h"
#include "dsp/NoiseSource.h"
#include "samples/SampleFileReader.h"
#include "support/TraceSilencer.h"
#include "support/VoiceTestKit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace kqv;
using kqvtest::Signal;
using kqvtest::StereoSignal;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

Signal constant(int n, float value)
{
    return Signal(size_t(n), value);
}

Signal sine(int n, double frequency, double rate, float amplitude)
{
    Signal s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        s[size_t(i)] = amplitude * float(std::sin(2.0 * M_PI * frequency * i / rate));
    return s;
}

void fill(SampleBuffer& record, const Signal& samples)
{
    float* data = record.allocate(int(samples.size()));
    for (size_t i = 0; i < samples.size(); ++i)
        data[i] = samples[i];
}

// Fills back records 2 * pair and 2 * pair + 1 (pairs 0 to 3) and swaps them
// to the front, as the processor's loader does.
void loadPair(PCMPlayer& p, const Signal& left, const Signal& right, int pair = 0)
{
    fill(*p.getBackBuffer(2 * pair), left);
    fill(*p.getBackBuffer(2 * pair + 1), right);
    p.swapSampleBanks();
}

// Puts a pair straight into the front set (any pair 0 to 7).
void setPair(PCMPlayer& p, const Signal& left, const Signal& right, int pair)
{
    auto l = std::make_unique<SampleBuffer>();
    auto r = std::make_unique<SampleBuffer>();
    fill(*l, left);
    fill(*r, right);
    p.setSampleBuffer(2 * pair, std::move(l));
    p.setSampleBuffer(2 * pair + 1, std::move(r));
}

// A player with no decay, centred, at unit level and pitch 0, and the output
// rate set after construction (constructing a voice resets it).
std::unique_ptr<PCMPlayer> makePlayer(float outputRate = 44100.0f)
{
    auto p = std::make_unique<PCMPlayer>();
    setGlobalSampleRate(outputRate);
    p->setPitch(0.0f);
    p->setRelease(1.0f);
    p->setReleaseLong(0.0f);
    p->setPan(0.5f);
    p->setLevel(1.0f);
    return p;
}

StereoSignal play(PCMPlayer& p, int n)
{
    return kqvtest::renderStereo(n, [&p](float* pair) { p.tick(pair); });
}

// Number of output samples until the output stays at or below threshold.
int soundingLength(const Signal& x, float threshold = 1e-3f)
{
    return kqvtest::timeToSilence(x, threshold);
}

// Steady output of a constant sample 1.0 at pan 0.5 for the given settings.
double steadyLevel(float level, float outputGain, int velocity, float accent, int flags = 0)
{
    auto p = makePlayer();
    loadPair(*p, constant(8000, 1.0f), constant(8000, 1.0f));
    p->setLevel(level);
    p->setOutputGain(outputGain);
    p->setAccent(accent);
    p->setFlags(flags);
    p->trigger(velocity);
    const StereoSignal out = play(*p, 4000);
    EXPECT_NEAR(out.left[3999], out.right[3999], 1e-4 * std::fabs(out.left[3999]) + 1e-9);
    return out.left[3999];
}

} // namespace

TEST(PCMPlayer, SilentUntilTheFirstHitAtEveryRate)
{
    for (float rate : {44100.0f, 48000.0f, 96000.0f, 192000.0f}) {
        SCOPED_TRACE(rate);
        auto p = makePlayer(rate);
        loadPair(*p, constant(4000, 0.8f), constant(4000, 0.8f));
        const StereoSignal out = play(*p, int(rate));
        EXPECT_EQ(kqvtest::peak(out.left), 0.0);
        EXPECT_EQ(kqvtest::peak(out.right), 0.0);
    }
}

TEST(PCMPlayer, PlayerWithoutDataIsSilentAndHoldsItsPosition)
{
    auto p = makePlayer();
    p->trigger(1);
    const StereoSignal out = play(*p, 2000);
    EXPECT_EQ(kqvtest::peak(out.left), 0.0);
    EXPECT_EQ(kqvtest::peak(out.right), 0.0);
    EXPECT_EQ(p->position, 0.0f);

    // Dual mode with no data anywhere likewise.
    p->setDualMode(1);
    p->setSecondSample(2);
    p->trigger(1);
    EXPECT_EQ(kqvtest::peak(play(*p, 500).left), 0.0);
    EXPECT_EQ(p->position, 0.0f);
}

TEST(PCMPlayer, SteadyLevelFollowsTheGainFormula)
{
    // out = sample x 0.7 x level^2 x outputGain x fixedGain (2) x (2 vm + 1),
    // vm = 0.85 v accent for an accented hit (v >= 2), 0 for a normal one.
    struct Case { float level; float outputGain; int velocity; float accent; };
    const Case cases[] = {
        {1.0f, 1.0f, 1, 0.0f}, {0.5f, 1.0f, 1, 0.9f}, {1.0f, 0.25f, 1, 0.0f},
        {0.8f, 1.5f, 2, 0.5f}, {1.0f, 1.0f, 6, 0.25f}, {0.3f, 2.0f, 3, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " gain " << c.outputGain << " v "
                                        << c.velocity << " accent " << c.accent);
        const double vm = c.velocity >= 2 ? 0.85 * c.velocity * c.accent : 0.0;
        const double expected = 0.7 * c.level * c.level * c.outputGain * 2.0 * (2.0 * vm + 1.0);
        EXPECT_NEAR(steadyLevel(c.level, c.outputGain, c.velocity, c.accent), expected, 1e-4 * expected);
    }
}

TEST(PCMPlayer, VelocityMemoryAcrossHits)
{
    // A normal hit after accented ones clears the memory, or lets it decay by
    // 85 % with flags bit 6.
    for (bool decay : {false, true}) {
        SCOPED_TRACE(decay);
        auto p = makePlayer();
        loadPair(*p, constant(100, 1.0f), constant(100, 1.0f));
        p->setAccent(0.5f);
        if (decay)
            p->setFlags(PCMPlayer::kFlagVelocityDecay);
        p->trigger(4);
        play(*p, 10);
        EXPECT_NEAR(p->velocityMemory, 0.85f * 2.0f, 1e-6f);
        p->trigger(4); // moves 85 % of the remaining way to 2
        play(*p, 10);
        EXPECT_NEAR(p->velocityMemory, 1.7f + 0.85f * 0.3f, 1e-6f);
        p->trigger(1);
        play(*p, 10);
        EXPECT_NEAR(p->velocityMemory, decay ? 0.15f * 1.955f : 0.0f, 1e-6f);
    }
}

TEST(PCMPlayer, PitchAndSourceRateSetSpeedAndDuration)
{
    // The left channel is a 441 Hz sine at the source rate, the right one a
    // constant that shows how long the sample plays.
    struct Case { float pitch; float sourceRate; float outputRate; };
    const Case cases[] = {
        {0.0f, 44100.0f, 44100.0f}, {1.0f, 44100.0f, 44100.0f}, {-1.0f, 44100.0f, 44100.0f},
        {0.0f, 22050.0f, 44100.0f}, {0.0f, 48000.0f, 48000.0f}, {0.0f, 44100.0f, 96000.0f},
        {0.5f, 22050.0f, 192000.0f},
    };
    const double f0 = 441.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " source " << c.sourceRate << " output "
                                        << c.outputRate);
        const int n = int(c.sourceRate * 0.3f);
        auto p = makePlayer(c.outputRate);
        loadPair(*p, sine(n, f0, c.sourceRate, 0.5f), constant(n, 0.5f));
        p->setSourceSampleRate(c.sourceRate);
        p->setPitch(c.pitch);
        p->trigger(1);
        const double speed = std::pow(2.0, c.pitch) * c.sourceRate / c.outputRate;
        const StereoSignal out = play(*p, int(n / speed) + 2000);

        const double expectedLength = (n - 3) / speed;
        EXPECT_NEAR(soundingLength(out.right), expectedLength, 0.01 * expectedLength);
        const double expectedFrequency = f0 * std::pow(2.0, c.pitch);
        const int window = int(expectedLength / 2);
        const double measured = kqvtest::zeroCrossingFrequency(out.left, window / 4, window, c.outputRate);
        EXPECT_NEAR(measured, expectedFrequency, 0.005 * expectedFrequency);
    }
}

TEST(PCMPlayer, LatchedPitchHoldsWhileLivePitchFollows)
{
    for (bool latched : {true, false}) {
        SCOPED_TRACE(latched);
        auto p = makePlayer();
        loadPair(*p, sine(44100, 441.0, 44100.0, 0.5f), constant(44100, 0.5f));
        p->setLatchPitch(latched);
        p->trigger(1);
        play(*p, 2000);
        p->setPitch(1.0f);
        const StereoSignal out = play(*p, 8000);
        const double f = kqvtest::zeroCrossingFrequency(out.left, 1000, 6000, 44100.0);
        EXPECT_NEAR(f, latched ? 441.0 : 882.0, 3.0);
        EXPECT_EQ(p->latchedPitch, latched ? 0.0f : 0.5f);
    }
}

TEST(PCMPlayer, PanLaw)
{
    // gainLeft = min(1, 2 - 2 pan), gainRight = min(1, 2 pan); pan is
    // limited to 0..1 (NaN counts as 0).
    struct Case { float pan; double left; double right; };
    const Case cases[] = {
        {0.0f, 1.0, 0.0}, {0.25f, 1.0, 0.5}, {0.5f, 1.0, 1.0}, {0.75f, 0.5, 1.0}, {1.0f, 0.0, 1.0},
        {1.5f, 0.0, 1.0}, {kNaN, 1.0, 0.0},
    };
    const double centre = 0.7 * 2.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pan);
        auto p = makePlayer();
        loadPair(*p, constant(8000, 1.0f), constant(8000, 1.0f));
        p->setPan(c.pan);
        p->trigger(1);
        const StereoSignal out = play(*p, 4000);
        EXPECT_NEAR(out.left[3999] / centre, c.left, 1e-4);
        EXPECT_NEAR(out.right[3999] / centre, c.right, 1e-4);
    }
}

TEST(PCMPlayer, StartLengthAndMinimumLength)
{
    // Sample i holds 0.25 + i / 2n, so the level tells the read position.
    const int n = 4000;
    Signal ramp(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        ramp[size_t(i)] = 0.25f + 0.5f * float(i) / n;

    struct Case { float start; float length; int sampleLength; int playStart; int playEnd; };
    const Case cases[] = {
        {0.0f, 1.0f, n, 0, n},
        {0.5f, 1.0f, n, 2000, n},
        {0.0f, 0.25f, n, 0, 1000},
        {0.25f, 0.5f, n, 1000, 3000},
        {0.75f, 0.5f, n, 3000, n},   // the end never passes the sample's end
        {0.0f, 0.005f, n, 0, 40},    // plays as 0.01
        {0.0f, 1.0f, 5, 0, 10},      // at least 10, even past a short sample
        {1.5f, 1.0f, n, n, n},       // a start beyond the end plays nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " length " << c.length << " n "
                                        << c.sampleLength);
        auto p = makePlayer();
        const Signal data(ramp.begin(), ramp.begin() + c.sampleLength);
        loadPair(*p, data, constant(c.sampleLength, 1.0f));
        p->setStart(c.start);
        p->setLength(c.length);
        p->trigger(1);
        const StereoSignal out = play(*p, n + 100);
        EXPECT_EQ(p->getPlayStart(), c.playStart);
        EXPECT_EQ(p->playEnd, c.playEnd);
        EXPECT_GE(p->lengthFraction, 0.01f);
        const int expected = std::max(c.playEnd - c.playStart - 3, 0);
        if (c.sampleLength >= n) {
            EXPECT_EQ(soundingLength(out.right), expected);
            if (expected > 400) { // the level at tick 300 is that of sample playStart + 300
                const double level = out.left[300] / (0.7 * 2.0);
                EXPECT_NEAR(level, 0.25 + 0.5 * (c.playStart + 300) / n, 2e-3);
            }
        } else {
            // The five samples play, then zeros read past the data; the
            // position advances through all seven ticks.
            EXPECT_GT(kqvtest::peak(out.left, 0, 7), 0.05);
            EXPECT_EQ(kqvtest::peak(out.left, 7, 100), 0.0);
            EXPECT_EQ(p->position, 7.0f);
        }
    }
}

TEST(PCMPlayer, LoopRestartsNearTheEndAndOtherwiseStops)
{
    for (float loop : {0.0f, 1.0f}) {
        SCOPED_TRACE(loop);
        auto p = makePlayer();
        loadPair(*p, constant(1000, 0.5f), constant(1000, 0.5f));
        p->setLoop(loop);
        p->trigger(1);
        const StereoSignal out = play(*p, 10000);
        if (loop > 0.0f) {
            EXPECT_GT(kqvtest::peak(out.right, 9000, 1000), 0.5);
            EXPECT_LT(p->position, 1000.0f);
        } else {
            EXPECT_EQ(soundingLength(out.right), 997);
            EXPECT_EQ(kqvtest::peak(out.right, 997, 9000), 0.0);
        }
    }
}

TEST(PCMPlayer, ChokeFadesFasterThanReleaseAndParkingSilences)
{
    // Default release 0.5 gives a coefficient of 0.00015; the choke rate is 0.001.
    auto decayAfter = [](bool chokeIt) {
        auto p = makePlayer();
        loadPair(*p, constant(88200, 1.0f), constant(88200, 1.0f));
        p->setRelease(0.5f);
        p->trigger(1);
        play(*p, 500);
        if (chokeIt)
            p->choke(1);
        return kqvtest::decayTime(play(*p, 60000).left, 40.0, 32);
    };
    const int released = decayAfter(false);
    const int choked = decayAfter(true);
    ASSERT_GT(choked, 0);
    ASSERT_GT(released, 0);
    EXPECT_NEAR(double(choked) / released, 0.15, 0.02);
    EXPECT_NEAR(choked, std::log(100.0) / 0.001, 200);

    // A choke arriving with a hit still takes effect on that hit.
    auto p = makePlayer();
    loadPair(*p, constant(88200, 1.0f), constant(88200, 1.0f));
    p->trigger(1);
    p->choke(1);
    play(*p, 1);
    EXPECT_EQ(p->envStage, 2);

    // The engine's stop: choke, then park the position.
    p->trigger(1);
    play(*p, 100);
    p->choke(1);
    p->setPosition(PCMPlayer::kParkPosition);
    EXPECT_EQ(kqvtest::peak(play(*p, 1000).left), 0.0);
}

TEST(PCMPlayer, AttackHoldAndFastRelease)
{
    const double full = 0.7 * 2.0;
    {
        // Attack 1 rises over one second (44,100 control steps).
        auto p = makePlayer(88200.0f);
        loadPair(*p, constant(200000, 1.0f), constant(200000, 1.0f));
        p->setSourceSampleRate(88200.0f);
        p->setAttack(1.0f);
        p->trigger(1);
        const StereoSignal out = play(*p, 88200 + 200);
        EXPECT_NEAR(out.left[44100] / full, 0.5, 0.01);
        EXPECT_NEAR(out.left[88200 + 100] / full, 1.0, 1e-3);
    }
    {
        // The release waits for the hold, then falls by the short coefficient.
        auto p = makePlayer();
        loadPair(*p, constant(44100, 1.0f), constant(44100, 1.0f));
        p->setRelease(0.0f); // coefficient releaseShort = 0.0003
        p->setHold(10000.0f);
        p->trigger(1);
        const StereoSignal out = play(*p, 20000);
        EXPECT_NEAR(out.left[9900] / full, 1.0, 1e-3);
        EXPECT_NEAR(out.left[10001 + 2310] / full, 0.5, 0.01); // ln 2 / 0.0003
    }
    {
        // A fast release is a straight ramp of (1 - release) x 0.0003 per tick.
        auto p = makePlayer();
        loadPair(*p, constant(44100, 1.0f), constant(44100, 1.0f));
        p->setRelease(0.0f);
        p->trigger(1);
        play(*p, 1);
        p->setFastRelease(true); // a hit clears it
        const StereoSignal out = play(*p, 6000);
        EXPECT_NEAR(out.left[1667] / full, 0.5, 0.01);
        EXPECT_LT(std::fabs(out.left[3400]), 1e-4);
    }
}

TEST(PCMPlayer, DualModeCrossfadesTwoPairs)
{
    auto p = makePlayer();
    loadPair(*p, constant(6000, 1.0f), constant(6000, 0.5f), 0);
    setPair(*p, constant(3000, -1.0f), constant(3000, 1.0f), 1); // shorter B pair
    p->setDualMode(1);
    p->setActiveSample(0);
    p->setSecondSample(2);
    p->setCrossfade(0.25f);
    p->setPairGains(2.0f, 0.5f);
    p->setLoop(1.0f); // dual mode never loops
    p->trigger(1);
    const StereoSignal out = play(*p, 8000);
    const double g = 0.7 * 2.0;
    EXPECT_NEAR(out.left[2000] / g, 0.75 * 1.0 * 2.0 + 0.25 * -1.0 * 0.5, 1e-4);
    EXPECT_NEAR(out.right[2000] / g, 0.75 * 0.5 * 2.0 + 0.25 * 1.0 * 0.5, 1e-4);
    // Past the B pair's end only A sounds; the end comes from the A pair.
    EXPECT_NEAR(out.left[4000] / g, 1.5, 1e-4);
    EXPECT_EQ(soundingLength(out.left), 5997);
}

TEST(PCMPlayer, ToneShapingFiltersAndNoise)
{
    // A high tone is damped by the two-pole smoothing and raised by the
    // high boost; a low tone passes both nearly unchanged.
    auto toneLevel = [](double frequency, int filterMode, int flags) {
        auto p = makePlayer();
        loadPair(*p, sine(44100, frequency, 44100.0, 0.25f), constant(44100, 0.0f));
        p->setFilterMode(filterMode);
        p->setFilterCoefficient(0.3f); // stores 0.09
        p->setFlags(flags);
        p->trigger(1);
        const StereoSignal out = play(*p, 12000);
        return kqvtest::toneMagnitude(out.left, 4000, 8000, frequency, 44100.0);
    };
    for (double f : {100.0, 8000.0}) {
        SCOPED_TRACE(f);
        const double plain = toneLevel(f, 2, 0);
        const double smoothed = toneLevel(f, 3, 0);
        const double boosted = toneLevel(f, 2, PCMPlayer::kFlagHighBoost);
        if (f < 1000.0) {
            EXPECT_NEAR(smoothed / plain, 1.0, 0.05);
            EXPECT_NEAR(boosted / plain, 1.0, 0.1);
        } else {
            EXPECT_LT(smoothed / plain, 0.2);
            EXPECT_GT(boosted / plain, 2.0);
        }
    }

    // Noise rides on the shared noise value and dies away with its envelope.
    auto p = makePlayer();
    loadPair(*p, constant(44100, 0.0f), constant(44100, 0.0f));
    p->setNoiseAmount(1.0f);
    p->setNoiseSmoothing(1.0f);
    p->setNoiseDecay(0.001f);
    p->trigger(1);
    NoiseSource noise;
    noise.seed = 1234;
    const StereoSignal out = kqvtest::renderStereo(20000, [&](float* pair) {
        sharedNoiseSample = noise.next();
        p->tick(pair);
    });
    sharedNoiseSample = 0.0f;
    const double early = kqvtest::rms(out.left, 200, 1000);
    const double late = kqvtest::rms(out.left, 15000, 1000);
    EXPECT_GT(early, 0.2);
    EXPECT_LT(late, early * 1e-3);
}

TEST(PCMPlayer, SwapExchangesTheFirstFourPairsAndTwiceRestores)
{
    auto p = makePlayer();
    SampleBuffer* front[16];
    SampleBuffer* back[16];
    for (int i = 0; i < 16; ++i) {
        front[i] = p->getSampleBuffer(i);
        back[i] = p->getBackBuffer(i);
        fill(*back[i], constant(100, float(i)));
    }
    p->swapSampleBanks();
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p->getSampleBuffer(i), i < 8 ? back[i] : front[i]);
        EXPECT_EQ(p->getBackBuffer(i), i < 8 ? front[i] : back[i]);
    }
    EXPECT_EQ(p->getSampleBuffer(3)->data[0], 3.0f);
    p->swapSampleBanks();
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(p->getSampleBuffer(i), front[i]);
        EXPECT_EQ(p->getBackBuffer(i), back[i]);
    }
    // Indices outside the set are clamped.
    EXPECT_EQ(p->getSampleBuffer(-4), front[0]);
    EXPECT_EQ(p->getBackBuffer(99), back[15]);
}

TEST(PCMPlayer, RecordIndicesStayInsideTheSet)
{
    auto p = makePlayer();
    // Pair indices are clamped to 0..14 so that the right record exists.
    const std::pair<int, int> clamped[] = {{-3, 0}, {0, 0}, {5, 5}, {14, 14}, {15, 14}, {1000, 14}};
    for (auto [given, kept] : clamped) {
        p->setActiveSample(given);
        EXPECT_EQ(p->getActiveSample(), kept);
        p->setSecondSample(given);
        EXPECT_EQ(p->secondSample, kept);
    }
    // Even a field written past the setter plays records 14 and 15.
    setPair(*p, constant(500, 1.0f), constant(500, 1.0f), 7);
    p->activeSample = 77;
    p->trigger(1);
    EXPECT_GT(kqvtest::peak(play(*p, 300).left), 0.5);

    // setSampleBuffer out of range is ignored; loadSampleFile refuses a slot
    // without room for its pair.
    SampleBuffer* before = p->getSampleBuffer(15);
    p->setSampleBuffer(16, std::make_unique<SampleBuffer>());
    p->setSampleBuffer(-1, std::make_unique<SampleBuffer>());
    EXPECT_EQ(p->getSampleBuffer(15), before);
    kqvtest::TraceSilencer quiet;
    for (int slot : {-1, 15, 16})
        EXPECT_FALSE(p->loadSampleFile("/nonexistent/whatever.wav", slot));
    EXPECT_FALSE(p->loadSampleFile(nullptr, 0));
}

namespace {

// A 16-bit PCM stereo WAV file.
bool writeStereoWav(const std::string& path, int rate, const Signal& left, const Signal& right)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    auto u32 = [f](uint32_t v) { for (int i = 0; i < 4; ++i) std::fputc(int((v >> (8 * i)) & 0xFF), f); };
    auto u16 = [f](uint32_t v) { for (int i = 0; i < 2; ++i) std::fputc(int((v >> (8 * i)) & 0xFF), f); };
    const uint32_t frames = uint32_t(left.size());
    std::fputs("RIFF", f);
    u32(36 + frames * 4);
    std::fputs("WAVEfmt ", f);
    u32(16);
    u16(1);
    u16(2);
    u32(uint32_t(rate));
    u32(uint32_t(rate) * 4);
    u16(4);
    u16(16);
    std::fputs("data", f);
    u32(frames * 4);
    for (size_t i = 0; i < left.size(); ++i) {
        u16(uint32_t(int16_t(std::lround(left[i] * 32767.0f))) & 0xFFFF);
        u16(uint32_t(int16_t(std::lround(right[i] * 32767.0f))) & 0xFFFF);
    }
    return std::fclose(f) == 0;
}

} // namespace

TEST(PCMPlayer, LoadSampleFileTakesTheFileAndItsRate)
{
    kqvtest::TraceSilencer quiet;
    auto p = makePlayer();
    SampleBuffer* before[2] = {p->getSampleBuffer(0), p->getSampleBuffer(1)};

    // A file that cannot be read leaves the player as it was.
    EXPECT_FALSE(p->loadSampleFile("/nonexistent/kqv-missing.wav", 0));
    EXPECT_FALSE(p->isLoaded());
    EXPECT_EQ(p->getSampleBuffer(0), before[0]);
    EXPECT_EQ(p->getSampleBuffer(1), before[1]);
    EXPECT_EQ(p->getSourceSampleRate(), 44100.0f);

    const std::string path = testing::TempDir() + "kqv_player_fixture.wav";
    ASSERT_TRUE(writeStereoWav(path, 22050, constant(2205, 0.5f), constant(2205, -0.25f)));
    SampleBuffer probe;
    if (readSampleFile(probe, path.c_str(), 0) != 1) {
        std::remove(path.c_str());
        GTEST_SKIP() << "the sample reader does not read WAV files yet";
    }
    ASSERT_TRUE(p->loadSampleFile(path.c_str(), 0));
    std::remove(path.c_str());
    EXPECT_TRUE(p->isLoaded());
    EXPECT_EQ(p->getSourceSampleRate(), 22050.0f);
    ASSERT_TRUE(p->getSampleBuffer(0)->loaded);
    EXPECT_NEAR(p->getSampleBuffer(0)->data[100], 0.5f, 1e-4f);
    EXPECT_NEAR(p->getSampleBuffer(1)->data[100], -0.25f, 1e-4f);
    // At its own rate a 0.1 s file plays for 0.1 s of output.
    p->trigger(1);
    const StereoSignal out = play(*p, 10000);
    EXPECT_NEAR(soundingLength(out.left), 4410, 20);
}

TEST(PCMPlayer, BadSetterValuesGiveFiniteOutput)
{
    const float values[] = {0.0f, 0.5f, 1.0f, -1.0f, 2.0f, -1e6f, 1e6f, 1e30f, kNaN, kInf, -kInf};
    std::mt19937 random(20240611u);
    auto pick = [&] { return values[random() % (sizeof values / sizeof values[0])]; };
    for (float rate : {44100.0f, 192000.0f}) {
        auto p = makePlayer(rate);
        loadPair(*p, sine(3000, 300.0, 44100.0, 0.9f), constant(3000, 0.7f), 0);
        setPair(*p, constant(500, kNaN), constant(500, kInf), 1); // broken sample data
        for (int round = 0; round < 300; ++round) {
            switch (random() % 24) {
            case 0: p->setPan(pick()); break;
            case 1: p->setPitch(pick()); break;
            case 2: p->setRelease(pick()); break;
            case 3: p->setFilterCoefficient(pick()); break;
            case 4: p->setPitchDecay(pick()); break;
            case 5: p->setStart(pick()); break;
            case 6: p->setLength(pick()); break;
            case 7: p->setLoop(pick()); break;
            case 8: p->setReleaseShort(pick()); p->setReleaseLong(pick()); break;
            case 9: p->setFilterMode(int(random() % 5)); break;
            case 10: p->setPitchEnvDepth(pick()); p->setPitchAccent(pick()); break;
            case 11: p->setPosition(pick()); break;
            case 12: p->setNoiseAmount(pick()); p->setNoiseSmoothing(pick()); p->setNoiseDecay(pick()); break;
            case 13: p->setFastRelease(random() % 2); break;
            case 14: p->setOutputGain(pick()); break;
            case 15: p->setAttack(pick()); p->setHold(pick()); break;
            case 16: p->setSourceSampleRate(pick() * 44100.0f); break;
            case 17: p->setActiveSample(int(random() % 40) - 10); break;
            case 18: p->setSecondSample(int(random() % 40) - 10); p->setDualMode(int(random() % 3)); break;
            case 19: p->setCrossfade(pick()); p->setPairGains(pick(), pick()); break;
            case 20: p->setAccent(pick()); p->setLevel(pick()); break;
            case 21: p->setFlags(int(random() % 256)); break;
            case 22: p->setLatchPitch(random() % 2); break;
            default: p->trigger(int(random() % 7)); break;
            }
            sharedNoiseSample = float(random() % 2000) / 1000.0f - 1.0f;
            const StereoSignal out = play(*p, 64);
            ASSERT_TRUE(kqvtest::allFinite(out.left)) << "round " << round;
            ASSERT_TRUE(kqvtest::allFinite(out.right)) << "round " << round;
        }
        sharedNoiseSample = 0.0f;
    }
}

TEST(PCMPlayer, LoadingWhileTheAudioThreadPlays)
{
    // One thread renders the player without pause and re-triggers it; the
    // other keeps replacing its samples through both load paths. Every
    // sample value that can be loaded is +-0.5, so the output stays bounded;
    // a record freed or rewritten under the renderer shows up under the
    // address or thread sanitizer.
    auto p = makePlayer();
    loadPair(*p, constant(3000, 0.5f), constant(3000, -0.5f));
    p->setRelease(0.9f);
    p->setLoop(1.0f);

    std::atomic<bool> done{false};
    std::atomic<long> ticks{0};
    double largest = 0.0;
    bool finite = true;
    std::thread audio([&] {
        long n = 0;
        while (!done.load(std::memory_order_acquire)) {
            float pair[2] = {0.0f, 0.0f};
            if (n % 300 == 0) {
                p->setActiveSample(int((n / 300) % 4) * 2);
                p->trigger(1 + int((n / 300) % 2));
            }
            p->tick(pair);
            finite = finite && std::isfinite(pair[0]) && std::isfinite(pair[1]);
            largest = std::max({largest, double(std::fabs(pair[0])), double(std::fabs(pair[1]))});
            ++n;
            ticks.store(n, std::memory_order_relaxed);
        }
    });

    std::mt19937 random(7u);
    for (int load = 0; load < 2000; ++load) {
        const int length = 50 + int(random() % 4000);
        const float sign = (load % 2) ? 1.0f : -1.0f;
        if (load % 3 == 0) {
            auto left = std::make_unique<SampleBuffer>();
            auto right = std::make_unique<SampleBuffer>();
            fill(*left, constant(length, 0.5f * sign));
            fill(*right, constant(length, -0.5f * sign));
            const int pair = int(random() % 4);
            p->setSampleBuffer(2 * pair, std::move(left));
            p->setSampleBuffer(2 * pair + 1, std::move(right));
        } else {
            p->setSourceSampleRate(load % 2 ? 22050.0f : 48000.0f);
            loadPair(*p, constant(length, 0.5f * sign), constant(length, -0.5f * sign), int(random() % 4));
            p->setOutputGain(load % 2 ? 1.0f : 0.5f);
        }
        // Let the renderer reach the new data now and then.
        if (load % 16 == 0) {
            const long seen = ticks.load(std::memory_order_relaxed);
            while (ticks.load(std::memory_order_relaxed) < seen + 200)
                std::this_thread::yield();
        }
    }
    done.store(true, std::memory_order_release);
    audio.join();

    EXPECT_TRUE(finite);
    EXPECT_GT(ticks.load(), 1000);
    // 0.5 x 0.7 x fixedGain 2 x (2 vm + 1) at most, with vm = 0 (accent 0).
    EXPECT_LE(largest, 0.7 + 1e-3);
}
