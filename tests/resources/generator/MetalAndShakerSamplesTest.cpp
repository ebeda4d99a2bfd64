// Every generated hi-hat, cymbal, tambourine and shaker sample, built into
// the plug-in or written into the data folder, sounds in the band of its
// instrument: its spectral centroid lies where such an instrument has it,
// and no resonance stands out above 16 kHz (a fizz that the ear hears as
// hiss, not as metal).

#include "AssetRegistry.h"

#include "support/VoiceTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace {

struct Band {
    double lowestCentroidHz;
    double highestCentroidHz;
};

// The sound kinds and the band their centroid belongs in.
const Band kHat{6000.0, 12000.0};
const Band kCymbal{4000.0, 11000.0};
const Band kRide{3000.0, 10000.0}; // a bell in the wash
const Band kShaker{5000.0, 12000.0};

const std::map<std::string, Band>& metalAndShakerSamples()
{
    static const std::map<std::string, Band> samples = {
        // Layers of the improved models: 606 cymbal, open and closed hat;
        // 808 cymbals, open and closed hats; 909 crash, ride, hats.
        {"builtin/layer00_0.wav", kCymbal},
        {"builtin/layer01_0.wav", kHat},
        {"builtin/layer02_0.wav", kHat},
        {"builtin/layer04_0.wav", kCymbal},
        {"builtin/layer04_1.wav", kCymbal},
        {"builtin/layer05_0.wav", kHat},
        {"builtin/layer05_1.wav", kHat},
        {"builtin/layer05_2.wav", kHat},
        {"builtin/layer05_3.wav", kHat},
        {"builtin/layer06_0.wav", kHat},
        {"builtin/layer06_1.wav", kHat},
        {"builtin/layer06_2.wav", kHat},
        {"builtin/layer06_3.wav", kHat},
        {"builtin/layer15_0.wav", kCymbal},
        {"builtin/layer16_0.wav", kRide},
        {"builtin/layer17_0.wav", kHat},
        {"builtin/layer18_0.wav", kHat},
        // Sample sets.
        {"builtin/set505_08.wav", kCymbal},
        {"builtin/set505_09.wav", kHat},
        {"builtin/set505_10.wav", kHat},
        {"builtin/set505_15.wav", kShaker},
        {"builtin/set707_07.wav", kHat},
        {"builtin/set707_11.wav", kHat},
        {"builtin/set707_12.wav", kHat}, // tambourine jingles
        {"builtin/set707_14.wav", kCymbal},
        {"builtin/set727_24.aiff", kShaker},
        {"builtin/set727_25.wav", kShaker},
        {"builtin/set909_08.wav", kHat},
        {"builtin/set909_09.wav", kHat},
        {"builtin/set909_10.wav", kCymbal},
        {"builtin/set909_11.wav", kRide},
        // The data folder's factory files.
        {"Samples/909/CH_Decay100.wav", kHat},
        {"Samples/909/OH_Decay100.wav", kHat},
        {"Samples/909/CR_Tune50.wav", kCymbal},
        {"Samples/909/RD_Tune50.wav", kRide},
    };
    return samples;
}

constexpr double kRate = 44100.0;
constexpr int kFrame = 2048;

double binHz()
{
    return kRate / kFrame;
}

// The power spectrum smoothed over a third of an octave around each bin, in
// decibels: resonances show as maxima, single partials do not.
std::vector<double> smoothedLevels(const std::vector<double>& power)
{
    std::vector<double> levels(power.size(), -300.0);
    for (size_t k = 1; k < power.size(); ++k) {
        const size_t low = std::max<size_t>(1, size_t(double(k) * std::pow(2.0, -1.0 / 6.0)));
        const size_t high = std::min(power.size() - 1, size_t(double(k) * std::pow(2.0, 1.0 / 6.0)));
        double sum = 0.0;
        for (size_t j = low; j <= high; ++j)
            sum += power[j];
        levels[k] = 10.0 * std::log10(sum / double(high - low + 1) + 1e-30);
    }
    return levels;
}

TEST(MetalAndShakerSamples, SoundInTheBandOfTheirInstrument)
{
    std::map<std::string, bool> found;
    for (const auto& asset : kqvgen::sampleFileAssets()) {
        const auto kind = metalAndShakerSamples().find(asset.relativePath);
        if (kind == metalAndShakerSamples().end())
            continue;
        SCOPED_TRACE(asset.relativePath);
        found[asset.relativePath] = true;
        ASSERT_EQ(asset.sampleRate, int(kRate));
        for (const auto& channel : asset.make()) {
            const kqvtest::Signal x(channel.begin(), channel.end());
            const std::vector<double> power = kqvtest::averagePowerSpectrum(x, kFrame);
            const double centroid = kqvtest::spectralCentroid(power, kRate);
            const std::vector<double> levels = smoothedLevels(power);
            const auto loudest = std::max_element(levels.begin(), levels.end());
            const double loudestHz = double(loudest - levels.begin()) * binHz();
            const size_t bin16k = size_t(16000.0 / binHz());
            const double above16k = *std::max_element(levels.begin() + long(bin16k), levels.end());
            // Numbers after the mending: hats 9.9 to 11.1 kHz, cymbals 6.8 to
            // 9.8 kHz, shakers 7.8 to 10.2 kHz (before, most hats near 17 kHz
            // with their loudest band above 20 kHz).
            EXPECT_GE(centroid, kind->second.lowestCentroidHz);
            EXPECT_LE(centroid, kind->second.highestCentroidHz);
            EXPECT_LT(loudestHz, 16000.0);
            EXPECT_LT(above16k - *loudest, -5.0) << "a resonance above 16 kHz";
        }
    }
    EXPECT_EQ(found.size(), metalAndShakerSamples().size()) << "a listed sample is no longer generated";
}

} // namespace
