// The factory 909 files that the generator writes into the data folder:
// each under its exact name, readable by the engine's reader, and sounding
// like the instrument it stands for.

#include "samples/SampleFileReader.h"
#include "support/TempFolder.h"
#include "support/TraceSilencer.h"
#include "support/VoiceTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using kqvtest::Signal;

constexpr double kRate = 44100.0;

class Factory909Samples : public ::testing::Test {
protected:
    static void SetUpTestSuite() { data = new kqvtest::GeneratedDataFolder(); }
    static void TearDownTestSuite()
    {
        delete data;
        data = nullptr;
    }

    // Channel `channel` of a file below "Samples/909/"; empty when unreadable.
    static Signal read(const std::string& name, int channel = 0, int* rate = nullptr)
    {
        kqv::SampleBuffer b;
        if (kqv::readSampleFile(b, (data->samplesFolder() + "909/" + name).c_str(), channel) != 1)
            return {};
        if (rate)
            *rate = b.sampleRate;
        return Signal(b.data.get(), b.data.get() + b.length);
    }

    static kqvtest::GeneratedDataFolder* data;
    kqvtest::TraceSilencer quiet;
};

kqvtest::GeneratedDataFolder* Factory909Samples::data = nullptr;

int ms(double milliseconds)
{
    return int(milliseconds * kRate / 1000.0);
}

// RMS of the first difference over RMS of the signal: about 2 sin(pi f / rate)
// for a tone of frequency f, so low for a kick's body and high for hats.
double brightness(const Signal& x, int start, int count)
{
    Signal d;
    for (int i = std::max(1, start); i < std::min(int(x.size()), start + count); ++i)
        d.push_back(x[size_t(i)] - x[size_t(i - 1)]);
    const double level = kqvtest::rms(x, start, count);
    return level > 0 ? kqvtest::rms(d) / level : 0.0;
}

// Treble at the start against treble a little later: a click gives a sharp
// attack whose first difference dwarfs that of the body behind it.
double clickRatio(const Signal& x)
{
    Signal d(x.size(), 0.0f);
    for (size_t i = 1; i < x.size(); ++i)
        d[i] = x[i] - x[i - 1];
    return kqvtest::rms(d, 0, ms(2)) / kqvtest::rms(d, ms(20), ms(2));
}

// Bursts: onsets where the 1 ms RMS envelope jumps to at least three times
// the lowest level since the previous burst.
int burstCount(const Signal& x, int count)
{
    int bursts = 0;
    double low = 0.0;
    bool inBurst = false;
    for (int at = 0; at + ms(1) <= count; at += ms(1)) {
        const double level = kqvtest::rms(x, at, ms(1));
        if (!inBurst && level > 3.0 * low && level > 0.05) {
            ++bursts;
            inBurst = true;
            low = level;
        } else if (level < low) {
            low = level;
            inBurst = false;
        }
    }
    return bursts;
}

TEST_F(Factory909Samples, EveryFileIsThereAt44100HzAndPlayersGetTwoChannels)
{
    ASSERT_TRUE(data->ok());
    const char* const playerFiles[] = {
        "BD-Tune0-Attack0-Decay100-noclick-cycle_2.wav", "haze-bd909-click3.wav", "haze909-bd-tune100.wav",
        "real909-lt.wav1", "real909-mt.wav", "real909-ht.wav", "909-RS.wav", "CP_2.wav", "CH_Decay100.wav",
        "OH_Decay100.wav", "CR_Tune50.wav", "RD_Tune50.wav", "SD_noise.wav"};
    for (const char* name : playerFiles) {
        int rate = 0;
        const Signal left = read(name, 0, &rate), right = read(name, 1);
        EXPECT_EQ(rate, 44100) << name;
        EXPECT_FALSE(left.empty()) << name;
        EXPECT_EQ(left, right) << name;
        EXPECT_LE(kqvtest::peak(left), 1.0) << name;
        EXPECT_GT(kqvtest::peak(left), 0.5) << name;
    }
    for (std::string name : {"BD0.wav", "BD1.wav", "BD2.wav", "BD3.wav", "BD4.wav", "BD5.wav", "BD6.wav",
                             "BD7.wav", "BD8.wav", "Haze909_BD_Cycle.wav",
                             "haze-bd909.wav-click-vs-noclick_2.wav"}) {
        int rate = 0;
        EXPECT_FALSE(read(name, 0, &rate).empty()) << name;
        EXPECT_EQ(rate, 44100) << name;
    }
}

TEST_F(Factory909Samples, KicksArePitchedBodiesWithAClick)
{
    std::vector<std::string> kicks = {"BD-Tune0-Attack0-Decay100-noclick-cycle_2.wav"};
    for (int j = 0; j < 9; ++j)
        kicks.push_back("BD" + std::to_string(j) + ".wav");
    double previousPitch = 0;
    for (size_t i = 0; i < kicks.size(); ++i) {
        SCOPED_TRACE(kicks[i]);
        const Signal x = read(kicks[i]);
        ASSERT_GT(x.size(), size_t(ms(400)));
        const double pitch = kqvtest::dominantFrequency(x, ms(60), ms(200), kRate, 20, 400);
        EXPECT_GT(pitch, 35.0);
        EXPECT_LT(pitch, 80.0);
        EXPECT_LT(brightness(x, ms(60), ms(200)), 0.05);
        EXPECT_GT(kqvtest::decayTime(x, 20.0), ms(80));
        if (i == 0) {
            EXPECT_LT(clickRatio(x), 3.0); // no click
        } else {
            EXPECT_GT(clickRatio(x), 5.0); // the click
            EXPECT_GE(pitch, previousPitch);         // variants rise in tune
            previousPitch = pitch;
        }
    }
}

TEST_F(Factory909Samples, TomsAndSnareBodyArePitchedAndRiseInTune)
{
    struct Case {
        const char* name;
        double lowHz, highHz;
    };
    const Case cases[] = {{"real909-lt.wav1", 85, 115},
                          {"real909-mt.wav", 120, 160},
                          {"real909-ht.wav", 165, 215},
                          {"haze909-bd-tune100.wav", 170, 260}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Signal x = read(c.name);
        const double pitch = kqvtest::dominantFrequency(x, ms(40), ms(100), kRate, 40, 600);
        EXPECT_GT(pitch, c.lowHz);
        EXPECT_LT(pitch, c.highHz);
        EXPECT_LT(kqvtest::timeToSilence(x, 0.01f), ms(900));
    }
}

TEST_F(Factory909Samples, NoisyAndMetallicSoundsHaveTheirBrightnessAndLength)
{
    struct Case {
        const char* name;
        double minBrightness, maxBrightness;
        double minMs, maxMs; // time until the level stays below -40 dB
    };
    const Case cases[] = {
        {"CH_Decay100.wav", 0.9, 2.0, 40, 250},   {"OH_Decay100.wav", 0.9, 2.0, 400, 1200},
        {"CR_Tune50.wav", 0.7, 2.0, 1000, 2500},  {"RD_Tune50.wav", 0.7, 2.0, 1000, 2500},
        {"SD_noise.wav", 0.5, 2.0, 100, 450},     {"909-RS.wav", 0.1, 0.6, 20, 120},
        {"CP_2.wav", 0.1, 0.5, 150, 600},         {"haze-bd909-click3.wav", 0.3, 2.0, 2, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Signal x = read(c.name);
        const double b = brightness(x, 0, ms(50));
        EXPECT_GT(b, c.minBrightness);
        EXPECT_LT(b, c.maxBrightness);
        const int silent = kqvtest::timeToSilence(x, 0.01f * float(kqvtest::peak(x)));
        EXPECT_GT(silent, ms(c.minMs));
        EXPECT_LT(silent, ms(c.maxMs));
    }
}

TEST_F(Factory909Samples, TheClapIsABurstTrain)
{
    const Signal clap = read("CP_2.wav");
    EXPECT_EQ(burstCount(clap, ms(45)), 4);
    // A single noise hit, for contrast, is one burst.
    EXPECT_EQ(burstCount(read("SD_noise.wav"), ms(45)), 1);
}

TEST_F(Factory909Samples, TheBassDrumVoiceBuffersAreOneCycleAndAClick)
{
    const Signal body = read("Haze909_BD_Cycle.wav");
    ASSERT_GT(body.size(), 100u);
    EXPECT_NEAR(body.front(), 0.0f, 0.01f);
    EXPECT_NEAR(body.back(), 0.0f, 0.01f); // the reader leaves the last sample 0
    // One cycle: one positive half then one negative half.
    int signChanges = 0;
    for (size_t i = 2; i + 2 < body.size(); ++i)
        signChanges += (body[i - 1] > 0) != (body[i] > 0);
    EXPECT_EQ(signChanges, 1);
    EXPECT_GT(kqvtest::peak(body), 0.8);

    const Signal click = read("haze-bd909.wav-click-vs-noclick_2.wav");
    EXPECT_LT(click.size(), size_t(ms(20)));
    EXPECT_GT(brightness(click, 0, int(click.size())), 0.3);
}

} // namespace
