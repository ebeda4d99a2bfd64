/*
 * Renders one hit of one part through a fresh Synth808 and measures what comes out. renderPartHit
 * sets each engine parameter to its default in three places: the current value, the smoothed value
 * and every pattern's stored copy. It then applies the hit's settings, loads the players the
 * part's model can use, and renders a settling stretch, an optional earlier hit and the measured
 * hit. Rendering goes in blocks of kStretch frames. Each render call clears the output buffers
 * first, so the result holds only the audio after the measured hit, and measurePair reduces one
 * pair to PartMeasures on its mono sum.
 */
#include "support/PartHit.h"

#include "dsp/SharedTables.h"
#include "patterns/PartId.h"
#include "support/TestDrumSamples.h"
#include "support/TraceSilencer.h"
#include "synth/Synth808.h"
#include "voices/909/BassDrum909.h"
#include "voices/909/BassDrum909DefaultTables.h"
#include "voices/606/Metal606.h"
#include "voices/players/PCMPlayer.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace kqvtest {
namespace {

using namespace kqv;

// Frames per engine render call; the last block is shorter, so n = 1000 renders 256, 256, 256 and
// 232.
constexpr int kStretch = 256;

// The sample layers of each part by model: 606, 808 and 909 (-1: none).
const int kLayerOfPart[kPartCount][3] = {{-1, -1, 7},  {-1, -1, 8}, {-1, -1, 10}, {-1, -1, 11},
                                         {-1, -1, 12}, {-1, -1, 13}, {-1, 3, 14},  {-1, -1, 15},
                                         {0, 4, 16},   {1, 5, 17},   {2, 6, 18}};
// The factory 909 players of each part (-1: none).
const int kFactory909OfPart[kPartCount][2] = {{-1, -1}, {2, 12}, {3, -1}, {4, -1}, {5, -1}, {6, -1},
                                              {7, -1},  {10, -1}, {11, -1}, {9, -1}, {8, -1}};

// A parameter's current value and its stored value in every pattern (render
// reloads the stored values at every call), with or without its smoothing.
void setEverywhere(Synth808& e, int i, float v, bool settled = true)
{
    e.parameters[i].value = v;
    // With settled false, smoothed keeps its old value, so the engine's smoothing glides from
    // there toward the new value.
    if (settled)
        e.parameters[i].smoothed = v;
    for (auto& pattern : e.patternParameters)
        pattern[i] = v;
}

void hitPart(Synth808& e, const PartHit& hit, int velocity)
{
    PatternStep step = {};
    // The part's row is found as BD plus the part index.
    step.rows[BD + hit.part] = 1;
    // Any velocity below 2 leaves the accent row clear.
    step.rows[AC] = velocity >= 2 ? 1 : 0;
    step.rows[PCFRow] = uint8_t(hit.filterCode);
    e.triggerStep(step);
}

// Fills the players that a hit of the part on this model can play.
void loadPlayersOf(Synth808& e, int part, int model, bool improved)
{
    const std::string& sample = partSamplePath(part);
    // Picks the kLayerOfPart column for 606, 808 or 909; any other model gets -1 and loads no
    // layer. For example, part cy (8) on the 808 uses layer 4.
    const int layerColumn = model == kModel606 ? 0 : model == kModel808 ? 1 : model == kModel909 ? 2 : -1;
    if (improved && layerColumn >= 0 && kLayerOfPart[part][layerColumn] >= 0)
        loadTestSample(*e.layerPlayers[kLayerOfPart[part][layerColumn]], sample, true);
    if (model == kModel909) {
        // The second snare layer plays with the improved model too.
        for (int i : kFactory909OfPart[part])
            if (i >= 0 && (!improved || i == 12))
                loadTestSample(*e.factory909Players[i], i == 12 ? snareNoiseSamplePath() : sample);
    } else if (model == kModelKit) {
        e.loadKitSample(part, sample.c_str());
    } else if (model == kModel505) {
        for (int i = 0; i < kSet505PlayerCount; ++i)
            loadTestSample(*e.set505Players[i], setPlayerSamplePath(i));
    } else if (model == kModel707 || model == kModel727) {
        for (int i = 0; i < kSet707727PlayerCount; ++i)
            loadTestSample(*e.set707727Players[i], setPlayerSamplePath(i));
    }
}

void render(Synth808& e, std::vector<StereoSignal>& out, int n)
{
    for (auto& pair : out) {
        // assign resizes each buffer to n frames and zeroes it, dropping whatever the previous
        // render call wrote.
        pair.left.assign(size_t(n), 0.0f);
        pair.right.assign(size_t(n), 0.0f);
    }
    for (int at = 0; at < n; at += kStretch) {
        OutputPair pairs[kOutputPairCount];
        for (size_t p = 0; p < out.size(); ++p)
            pairs[p] = {out[p].left.data() + at, out[p].right.data() + at};
        e.render(pairs, 2, std::min(kStretch, n - at));
    }
}

} // namespace

float defaultParameterValue(int parameter)
{
    static const int levels[] = {kAClevel, kBDlevel, kSDlevel, kLTlevel, kMTlevel, kHTlevel, kRSlevel,
                                 kCPlevel, kCBlevel, kCYlevel, kOHlevel, kCHlevel};
    if (std::find(std::begin(levels), std::end(levels), parameter) != std::end(levels))
        return 0.75f;
    if (parameter >= kLTSwitch && parameter <= kCPSwitch)
        return 1.0f;
    if ((parameter >= kBDselect && parameter <= kCHselect) || (parameter >= kBDfx && parameter <= kCHmute)
        || parameter == kPCFenable)
        return 0.0f;
    return 0.5f;
}

std::vector<StereoSignal> renderPartHit(const PartHit& hit)
{
    TraceSilencer quiet;
    buildPlaybackPitchTable();
    auto e = std::make_unique<Synth808>();
    e->seedRandom(1234);
    e->setSampleRate(44100.0f);
    e->setTempo(120.0);
    for (int i = 0; i < kEngineParameterCount; ++i)
        setEverywhere(*e, i, defaultParameterValue(i));
    // The model is stored in the part's select parameter as model / 16, so model 2 becomes 0.125.
    setEverywhere(*e, kBDselect + hit.part, float(hit.model) / 16.0f);
    for (const Setting& s : hit.settings)
        setEverywhere(*e, s.first, s.second);
    e->improved606 = e->improved808 = e->improved909 = hit.improved ? 1 : 0;
    e->multiOutEnabled = 1;
    loadDefaultBassDrum909Tables(*e->bassDrum909);
    e->metal606Tables.attachTo(*e->metal606);
    loadPlayersOf(*e, hit.part, hit.model, hit.improved);

    // One pair for the main output plus one for each part.
    std::vector<StereoSignal> out(static_cast<size_t>(kPartCount + 1));
    // The frame count is truncated, so settleSeconds 0.05 gives 2205 frames.
    render(*e, out, int(hit.settleSeconds * 44100.0));
    if (hit.earlierVelocity > 0) {
        hitPart(*e, hit, hit.earlierVelocity);
        render(*e, out, int(hit.earlierSeconds * 44100.0));
    }
    // These are set unsettled just before the measured hit, so their smoothing starts at the hit.
    for (const Setting& s : hit.atHit)
        setEverywhere(*e, s.first, s.second, false);
    hitPart(*e, hit, hit.velocity);
    render(*e, out, int(hit.seconds * 44100.0));
    return out;
}

Signal monoOf(const StereoSignal& pair)
{
    Signal mono(pair.left.size());
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = 0.5f * (pair.left[i] + pair.right[i]);
    return mono;
}

PartMeasures measurePair(const StereoSignal& pair, const PitchWindow& w)
{
    constexpr double rate = 44100.0;
    const Signal x = monoOf(pair);
    PartMeasures m = {};
    m.peak = peak(x);
    m.rms = rms(x);
    // At 44100 Hz, the attack window is 44 samples and the onset window 220.
    m.attack = rms(x, 0, int(0.001 * rate));
    m.onset = rms(x, 0, int(0.005 * rate));
    m.centroid = spectralCentroid(x, 0, int(x.size()), rate);
    m.earlyDecay = energyDecayTime(x, 20.0) / rate;
    m.decay = energyDecayTime(x, 40.0) / rate;
    m.tail = energyDecayTime(x, 60.0) / rate;
    const int from = int(w.from * rate), length = int(w.length * rate);
    // Pitch stays 0 unless the window is non-empty and its RMS exceeds a thousandth of the peak,
    // which is 60 dB down.
    if (length > 0 && rms(x, from, length) > 0.001 * m.peak) {
        if (w.high <= 3000.0) {
            m.pitch = autocorrelationPitch(x, from, length, rate, w.low, w.high);
        } else {
            // Periods of a few samples are too coarse for the autocorrelation:
            // in a range that reaches them, the strongest tone, found
            // coarsely and then finely.
            const double coarse = dominantFrequency(x, from, length, rate, w.low, w.high, 10.0);
            // Refines within ±10 Hz of the coarse estimate at a 0.25 Hz step.
            m.pitch = dominantFrequency(x, from, length, rate, coarse - 10.0, coarse + 10.0, 0.25);
        }
    }
    const double left = rms(pair.left);
    // If the left channel is silent, balance is 0 instead of a division by zero.
    m.balance = left > 0.0 ? rms(pair.right) / left : 0.0;
    return m;
}

std::string testNameOf(const char* name)
{
    std::string out;
    for (const char* c = name; *c != '\0'; ++c)
        out += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return out;
}

} // namespace kqvtest
