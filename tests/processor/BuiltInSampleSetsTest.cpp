// The built-in sample sets after start-up: which players hold data, with
// which channel layout, rate and gain, the shared samples, the 909 bass
// drum's buffers and the layer pairs; and, measured on the data, that each
// sample sounds like the instrument it stands for.

#include "processor/samples/BuiltInSamples.h"
#include "processor/parameters/HostParameterAccess.h"
#include "processor/PluginProcessor.h"
#include "support/ProcessorTestKit.h"
#include "support/ScopedDataFolder.h"

#include "samples/SharedSampleCache.h"
#include "voices/909/BassDrum909.h"
#include "voices/players/PCMPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using kqv::BuiltInSet;

// Members are built in declaration order, so the empty data folder is in place before the
// processor starts, and `engine` is bound only after `processor` exists; reordering these members
// would start the processor against the real folder or dereference a null pointer.
struct StartedProcessor : ::testing::Test {
    // An empty data folder: no factory files, so only built-in data is loaded.
    testing_support::ScopedDataFolder data;
    std::unique_ptr<PluginProcessor> processor = std::make_unique<PluginProcessor>();
    kqv::Synth808& engine = *processor->engine;
};

// Copies a buffer's samples into a vector. A null buffer or null data gives an empty vector, so
// absent buffers compare equal to each other here.
std::vector<float> samplesOf(const kqv::SampleBuffer* b)
{
    if (b == nullptr || b->data == nullptr)
        return {};
    return std::vector<float>(b->data.get(), b->data.get() + b->length);
}

// True only when `a` holds samples and `b` holds exactly the same ones. A zero-length `a` makes it
// false even when `b` is empty too, so two empty records never count as one shared sample. `a`
// must not be null.
bool sameData(const kqv::SampleBuffer* a, const kqv::SampleBuffer* b)
{
    return a->length > 0 && samplesOf(a) == samplesOf(b);
}

enum class Layout { mono, stereo };

// Checks record pair `pair`, which is records 2*pair and 2*pair+1. Both must be non-empty and of
// equal length. Mono means both records hold identical data, and stereo means they differ.
void expectPair(kqv::PCMPlayer& player, int pair, Layout layout)
{
    const kqv::SampleBuffer* left = player.getSampleBuffer(2 * pair);
    const kqv::SampleBuffer* right = player.getSampleBuffer(2 * pair + 1);
    // An ASSERT inside this helper returns from `expectPair` only; the calling test goes on with
    // its next check.
    ASSERT_GT(left->length, 0);
    ASSERT_EQ(right->length, left->length);
    if (layout == Layout::mono)
        EXPECT_TRUE(sameData(left, right)) << "a mono sample plays the same data on both sides";
    else
        EXPECT_FALSE(sameData(left, right)) << "a stereo sample keeps its two channels";
}

// Measures of one hit.
struct Hit {
    // One channel of samples. `rate` turns seconds into indices and defaults to 44100, the source
    // rate the start-up test expects of every player.
    std::vector<float> x;
    float rate = 44100.0f;

    // Largest absolute sample; 0 for an empty hit.
    float peak() const
    {
        float m = 0.0f;
        for (float v : x)
            m = std::max(m, std::fabs(v));
        return m;
    }
    // Truncates seconds to an index and clamps it to [0, size], so 0.05 s becomes 2205. Times past
    // the end clamp to the size, so a window beyond a short hit becomes empty.
    int indexAt(float seconds) const { return std::clamp(int(seconds * rate), 0, int(x.size())); }
    // Zero crossings per second / 2 between two times: the frequency of a
    // tone, and high for bright noise.
    float crossingRate(float from, float to) const
    {
        // Counts sign changes between neighbouring samples in [a, b), with zero counted as
        // non-negative, then halves the count per second. A 100 Hz tone over 0.1 s (4410 samples)
        // changes sign about 20 times, and 0.5 * 20 * 44100 / 4410 gives 100. An empty window
        // gives 0.
        const int a = indexAt(from), b = indexAt(to);
        int crossings = 0;
        for (int i = a + 1; i < b; ++i)
            crossings += (x[size_t(i)] < 0.0f) != (x[size_t(i - 1)] < 0.0f);
        return b > a ? 0.5f * float(crossings) * rate / float(b - a) : 0.0f;
    }
    float rms(float from, float to) const
    {
        // Root of the mean square over [a, b), summed in double. An empty window gives 0, so a hit
        // shorter than the window's start measures as silent there.
        const int a = indexAt(from), b = indexAt(to);
        double sum = 0.0;
        for (int i = a; i < b; ++i)
            sum += double(x[size_t(i)]) * x[size_t(i)];
        return b > a ? float(std::sqrt(sum / (b - a))) : 0.0f;
    }
    float seconds() const { return float(x.size()) / rate; }
    // Time of the first sample whose magnitude equals the peak. Exact comparison works because `p`
    // is itself one of the samples.
    float timeOfPeak() const
    {
        const float p = peak();
        for (size_t i = 0; i < x.size(); ++i)
            if (std::fabs(x[i]) == p)
                return float(i) / rate;
        return 0.0f;
    }
    // Bursts in the first `window` seconds: rises of the 1 ms level envelope
    // to a peak at least twice the dip before it.
    int bursts(float window) const
    {
        // Builds the envelope with one RMS value per 1 ms step. The window 0.045 gives about 45
        // entries; the float steps can add one more.
        std::vector<float> level;
        for (float t = 0.0f; t < window; t += 0.001f)
            level.push_back(rms(t, t + 0.001f));
        int count = 0;
        float dip = level.empty() ? 0.0f : level[0];
        bool rising = true;
        // Each step either falls from a rising stretch, which marks the previous value as a peak,
        // or tracks the lowest dip until the level rises again. Equal neighbours change nothing.
        // With levels 0.1, 0.5, 0.2, 0.6, 0.3, the peak 0.5 exceeds 2 * 0.1 and counts, the dip
        // becomes 0.2, and then 0.6 exceeds 0.4 and counts, giving 2.
        for (size_t i = 1; i < level.size(); ++i) {
            if (rising && level[i] < level[i - 1]) {
                // The dip is floored at 1e-6, so a peak rising out of silence counts once it
                // exceeds 2e-6. A peak still rising at the window's end is never counted.
                if (level[i - 1] > 2.0f * std::max(dip, 1e-6f))
                    ++count;
                rising = false;
                dip = level[i];
            } else if (!rising) {
                if (level[i] < dip)
                    dip = level[i];
                else if (level[i] > dip)
                    rising = true;
            }
        }
        return count;
    }
};

// Each kind selects its own checks in EachSoundsLikeItsInstrument; `other` gets only the checks
// shared by every hit.
enum class Kind { kick, membrane, snare, metal, clap, bell, click, whistle, other };

// `index` is the position in the player array that `playerOf` picks for `set`. `pair` selects the
// record pair whose left record is measured.
struct Sound {
    BuiltInSet set;
    int index;
    int pair;
    Kind kind;
};

// One entry per measured sample. 727 indices start at 15 because the 707 and 727 sets share one
// array. Layer entries with a pair above 0 measure that player's later pairs. 909 index 1 is
// absent; it holds no built-in data.
const Sound kSounds[] = {
    {BuiltInSet::tr909, 0, 0, Kind::kick},      {BuiltInSet::tr909, 2, 0, Kind::snare},
    {BuiltInSet::tr909, 3, 0, Kind::membrane},  {BuiltInSet::tr909, 4, 0, Kind::membrane},
    {BuiltInSet::tr909, 5, 0, Kind::membrane},  {BuiltInSet::tr909, 6, 0, Kind::click},
    {BuiltInSet::tr909, 7, 0, Kind::clap},      {BuiltInSet::tr909, 8, 0, Kind::metal},
    {BuiltInSet::tr909, 9, 0, Kind::metal},     {BuiltInSet::tr909, 10, 0, Kind::metal},
    {BuiltInSet::tr909, 11, 0, Kind::metal},    {BuiltInSet::tr909, 12, 0, Kind::snare},
    {BuiltInSet::tr505, 0, 0, Kind::kick},      {BuiltInSet::tr505, 1, 0, Kind::snare},
    {BuiltInSet::tr505, 2, 0, Kind::membrane},  {BuiltInSet::tr505, 3, 0, Kind::membrane},
    {BuiltInSet::tr505, 4, 0, Kind::membrane},  {BuiltInSet::tr505, 5, 0, Kind::click},
    {BuiltInSet::tr505, 6, 0, Kind::clap},      {BuiltInSet::tr505, 7, 0, Kind::bell},
    {BuiltInSet::tr505, 8, 0, Kind::metal},     {BuiltInSet::tr505, 9, 0, Kind::metal},
    {BuiltInSet::tr505, 10, 0, Kind::metal},    {BuiltInSet::tr505, 11, 0, Kind::membrane},
    {BuiltInSet::tr505, 12, 0, Kind::membrane}, {BuiltInSet::tr505, 13, 0, Kind::membrane},
    {BuiltInSet::tr505, 14, 0, Kind::click},    {BuiltInSet::tr505, 15, 0, Kind::metal},
    {BuiltInSet::tr707, 0, 0, Kind::kick},      {BuiltInSet::tr707, 1, 0, Kind::membrane},
    {BuiltInSet::tr707, 2, 0, Kind::snare},     {BuiltInSet::tr707, 3, 0, Kind::membrane},
    {BuiltInSet::tr707, 4, 0, Kind::membrane},  {BuiltInSet::tr707, 5, 0, Kind::membrane},
    {BuiltInSet::tr707, 6, 0, Kind::membrane},  {BuiltInSet::tr707, 7, 0, Kind::metal},
    {BuiltInSet::tr707, 8, 0, Kind::click},     {BuiltInSet::tr707, 9, 0, Kind::bell},
    {BuiltInSet::tr707, 10, 0, Kind::clap},     {BuiltInSet::tr707, 11, 0, Kind::metal},
    {BuiltInSet::tr707, 12, 0, Kind::metal},    {BuiltInSet::tr707, 13, 0, Kind::click},
    {BuiltInSet::tr707, 14, 0, Kind::metal},    {BuiltInSet::tr727, 15, 0, Kind::membrane},
    {BuiltInSet::tr727, 16, 0, Kind::membrane}, {BuiltInSet::tr727, 17, 0, Kind::membrane},
    {BuiltInSet::tr727, 18, 0, Kind::membrane}, {BuiltInSet::tr727, 19, 0, Kind::membrane},
    {BuiltInSet::tr727, 20, 0, Kind::membrane}, {BuiltInSet::tr727, 21, 0, Kind::membrane},
    {BuiltInSet::tr727, 22, 0, Kind::bell},     {BuiltInSet::tr727, 23, 0, Kind::bell},
    {BuiltInSet::tr727, 24, 0, Kind::metal},    {BuiltInSet::tr727, 25, 0, Kind::metal},
    {BuiltInSet::tr727, 26, 0, Kind::other},    {BuiltInSet::tr727, 28, 0, Kind::whistle},
    {BuiltInSet::tr727, 29, 0, Kind::other},    {BuiltInSet::layers, 0, 0, Kind::metal},
    {BuiltInSet::layers, 1, 0, Kind::metal},    {BuiltInSet::layers, 2, 0, Kind::metal},
    {BuiltInSet::layers, 3, 0, Kind::clap},     {BuiltInSet::layers, 3, 3, Kind::clap},
    {BuiltInSet::layers, 4, 0, Kind::metal},    {BuiltInSet::layers, 4, 1, Kind::metal},
    {BuiltInSet::layers, 5, 2, Kind::metal},    {BuiltInSet::layers, 6, 1, Kind::metal},
    {BuiltInSet::layers, 7, 0, Kind::kick},     {BuiltInSet::layers, 8, 0, Kind::snare},
    {BuiltInSet::layers, 8, 1, Kind::snare},    {BuiltInSet::layers, 10, 0, Kind::membrane},
    {BuiltInSet::layers, 11, 0, Kind::membrane}, {BuiltInSet::layers, 12, 0, Kind::membrane},
    {BuiltInSet::layers, 13, 0, Kind::click},   {BuiltInSet::layers, 14, 0, Kind::clap},
    {BuiltInSet::layers, 14, 7, Kind::clap},    {BuiltInSet::layers, 15, 0, Kind::metal},
    {BuiltInSet::layers, 16, 0, Kind::metal},   {BuiltInSet::layers, 17, 0, Kind::metal},
    {BuiltInSet::layers, 18, 0, Kind::metal},
};

// Returns the player for a set and index. The 707 and 727 sets share one array and one numbering.
// The 909 bass drum is no PCMPlayer here, so it gives null. `index` is not checked against the
// array bounds.
kqv::PCMPlayer* playerOf(kqv::Synth808& e, BuiltInSet set, int index)
{
    switch (set) {
    case BuiltInSet::tr909: return e.factory909Players[index].get();
    case BuiltInSet::tr505: return e.set505Players[index].get();
    case BuiltInSet::tr707:
    case BuiltInSet::tr727: return e.set707727Players[index].get();
    case BuiltInSet::layers: return e.layerPlayers[index].get();
    case BuiltInSet::bassDrum909: break;
    }
    return nullptr;
}

} // namespace

TEST_F(StartedProcessor, EverySetPlayerHoldsItsSample)
{
    // Players first..last, inclusive, in one engine array, with the output gain each of them must
    // have.
    struct Range {
        const char* set;
        std::unique_ptr<kqv::PCMPlayer>* players;
        int first, last;
        float gain;
    };
    // The 707 and 727 rows split the one shared array at index 15.
    const Range ranges[] = {
        {"909", engine.factory909Players, 0, 12, 1.0f},
        {"505", engine.set505Players, 0, 15, 1.2f},
        {"707", engine.set707727Players, 0, 14, 1.2f},
        {"727", engine.set707727Players, 15, 31, 1.0f},
    };
    for (const auto& r : ranges) {
        for (int k = r.first; k <= r.last; ++k) {
            SCOPED_TRACE(std::string(r.set) + " player " + std::to_string(k));
            kqv::PCMPlayer& player = *r.players[k];
            // 909 player 1 has no built-in sample, and the data folder is empty, so its first
            // record stays empty.
            if (r.players == engine.factory909Players && k == 1) {
                EXPECT_EQ(player.getSampleBuffer(0)->length, 0) << "left to the factory files, none here";
                continue;
            }
            // Stereo applies only to 909 players 2, 6 and 7, the 707 players below 15, and 727
            // players 30 and 31; every other player checked here is mono.
            const bool stereo = (r.players == engine.factory909Players && (k == 2 || k == 6 || k == 7))
                             || (r.players == engine.set707727Players && (k < 15 || k >= 30));
            expectPair(player, 0, stereo ? Layout::stereo : Layout::mono);
            EXPECT_FLOAT_EQ(player.getSourceSampleRate(), 44100.0f);
            EXPECT_FLOAT_EQ(player.getOutputGain(), r.gain);
            // Record 2 is the left record of the second pair; it must be empty.
            EXPECT_EQ(player.getSampleBuffer(2)->length, 0) << "only the first pair";
        }
    }
    // The processor's sample gain is back at 1 after start-up, so the set gains checked above do
    // not scale samples loaded later.
    EXPECT_FLOAT_EQ(processor->sampleGain, 1.0f) << "later loads play at gain 1";
}

TEST_F(StartedProcessor, SharedSamples)
{
    auto& set = engine.set707727Players;
    // 727 players 30 and 31 hold the same data as 707 player 12 in both records.
    for (int k : {30, 31})
        for (int record : {0, 1})
            EXPECT_TRUE(sameData(set[k]->getSampleBuffer(record), set[12]->getSampleBuffer(record))) << k;
    EXPECT_TRUE(sameData(set[27]->getSampleBuffer(0), set[26]->getSampleBuffer(0)));
    EXPECT_FALSE(sameData(set[28]->getSampleBuffer(0), set[26]->getSampleBuffer(0)));
    // Layer 14's pairs 2 and 3 share their left data, while its pairs 0 and 1 differ.
    EXPECT_TRUE(sameData(engine.layerPlayers[14]->getSampleBuffer(4), engine.layerPlayers[14]->getSampleBuffer(6)));
    EXPECT_FALSE(sameData(engine.layerPlayers[14]->getSampleBuffer(0), engine.layerPlayers[14]->getSampleBuffer(2)));
}

TEST_F(StartedProcessor, LayerPlayersHoldTheirPairs)
{
    // Pair count per layer player. The array is sized by kLayerPlayerCount, so the counts must
    // match the engine's player count. Layer 9 holds none, and layer 14 holds eight.
    const int pairs[kqv::kLayerPlayerCount] = {1, 1, 1, 4, 2, 4, 4, 1, 2, 0, 1, 1, 1, 1, 8, 1, 1, 1, 1};
    for (int layer = 0; layer < kqv::kLayerPlayerCount; ++layer) {
        SCOPED_TRACE("layer " + std::to_string(layer));
        kqv::PCMPlayer& player = *engine.layerPlayers[layer];
        for (int pair = 0; pair < pairs[layer]; ++pair)
            expectPair(player, pair, Layout::mono);
        // When the pairs fill every record, 2 * pairs would index past the last record, so the
        // check for an empty record after them is skipped.
        if (2 * pairs[layer] < kqv::kSampleRecordCount) {
            EXPECT_EQ(player.getSampleBuffer(2 * pairs[layer])->length, 0);
        }
        EXPECT_FLOAT_EQ(player.getSourceSampleRate(), 44100.0f) << "the player's own fields are not set";
    }
}

TEST_F(StartedProcessor, BassDrum909TakesTheBuiltInCycleAndClick)
{
    // The expected buffers are channel 0 of bass-drum built-in files 0 and 1, decoded by the same
    // call the processor offers.
    kqv::SampleBuffer* body = engine.bassDrum909->getSampleBuffer(kqv::BassDrum909::kBodyBuffer);
    kqv::SampleBuffer* click = engine.bassDrum909->getSampleBuffer(kqv::BassDrum909::kClickBuffer);
    kqv::SampleBuffer expectedBody, expectedClick;
    const auto bodyFile = kqv::findBuiltInSample(BuiltInSet::bassDrum909, 0);
    const auto clickFile = kqv::findBuiltInSample(BuiltInSet::bassDrum909, 1);
    ASSERT_TRUE(processor->loadChannelFromMemory(&expectedBody, bodyFile.data, bodyFile.size, 0));
    ASSERT_TRUE(processor->loadChannelFromMemory(&expectedClick, clickFile.data, clickFile.size, 0));
    EXPECT_TRUE(sameData(body, &expectedBody));
    EXPECT_TRUE(sameData(click, &expectedClick));

    // The body is one cycle: it starts and ends near zero and changes sign
    // once in between; its other channel is another cycle.
    kqv::SampleBuffer otherChannel;
    // Channel 1 of the body file has the same length as channel 0 but other data.
    ASSERT_TRUE(processor->loadChannelFromMemory(&otherChannel, bodyFile.data, bodyFile.size, 1));
    EXPECT_FALSE(sameData(body, &otherChannel));
    EXPECT_EQ(otherChannel.length, body->length);
    EXPECT_NEAR(body->data[0], 0.0f, 0.01f);
    EXPECT_NEAR(body->data[body->length - 1], 0.0f, 0.05f);
    int signChanges = 0;
    // The loop stops before the last sample, which only has to be within 0.05 of zero, so a sign
    // flip onto it is not counted.
    for (int i = 1; i < body->length - 1; ++i)
        signChanges += (body->data[i] < 0.0f) != (body->data[i - 1] < 0.0f);
    EXPECT_EQ(signChanges, 1);
    // Only the peak is used, so the default rate does not matter here.
    EXPECT_GT(Hit{samplesOf(body)}.peak(), 0.5f);
}

TEST(BuiltInSamples, EachSoundsLikeItsInstrument)
{
    testing_support::ScopedDataFolder data;
    // A processor of its own in an empty data folder, so only built-in data is measured.
    PluginProcessor processor;
    for (const Sound& s : kSounds) {
        SCOPED_TRACE("set " + std::to_string(int(s.set)) + " index " + std::to_string(s.index) + " pair "
                     + std::to_string(s.pair));
        kqv::PCMPlayer* player = playerOf(*processor.engine, s.set, s.index);
        ASSERT_NE(player, nullptr);
        // Measures the left record of the entry's pair.
        const Hit hit{samplesOf(player->getSampleBuffer(2 * s.pair))};
        // More than 100 samples, so the windowed measures below have data to work on.
        ASSERT_GT(hit.x.size(), 100u);

        // Every hit: finite, a sensible level, no offset, a quiet end.
        EXPECT_TRUE(std::all_of(hit.x.begin(), hit.x.end(), [](float v) { return std::isfinite(v); }));
        EXPECT_GT(hit.peak(), 0.5f);
        EXPECT_LE(hit.peak(), 1.0f);
        double sum = 0.0;
        for (float v : hit.x)
            sum += v;
        // The mean of all samples stays below 0.02, which rules out a DC offset.
        EXPECT_LT(std::fabs(sum / double(hit.x.size())), 0.02);
        const float end = hit.seconds();
        // The last 5 ms, about 220 samples at 44100, must be below 5% of the peak.
        EXPECT_LT(hit.rms(end - 0.005f, end), 0.05f * hit.peak());
        EXPECT_LE(end, 2.0f);

        switch (s.kind) {
        case Kind::kick: // a low pitched body with the click at the start
            EXPECT_LT(hit.timeOfPeak(), 0.02f);
            // Between 50 and 250 ms the crossing rate stays within 35 to 110 per second, the range
            // of a low body.
            EXPECT_GT(hit.crossingRate(0.05f, 0.25f), 35.0f);
            EXPECT_LT(hit.crossingRate(0.05f, 0.25f), 110.0f);
            break;
        case Kind::membrane: // toms, congas, bongos, timbales: a pitched drum
            EXPECT_GT(hit.crossingRate(0.03f, 0.13f), 70.0f);
            EXPECT_LT(hit.crossingRate(0.03f, 0.13f), 700.0f);
            // The level from 300 to 350 ms is below half that of the first 50 ms. A hit shorter
            // than 0.3 s gives an empty window, measures 0 there and passes.
            EXPECT_LT(hit.rms(0.3f, 0.35f), 0.5f * hit.rms(0.0f, 0.05f));
            break;
        case Kind::snare: // body and noise: bright, decaying
            EXPECT_GT(hit.crossingRate(0.0f, 0.1f), 2000.0f);
            EXPECT_LT(hit.rms(0.25f, 0.3f), 0.3f * hit.rms(0.0f, 0.05f));
            break;
        case Kind::metal: // hats, cymbals, shakers: bright metallic noise
            EXPECT_GT(hit.crossingRate(0.0f, 0.1f), 5000.0f);
            break;
        case Kind::clap: // a train of bursts, then the tail
            // At least three bursts in the first 45 ms.
            EXPECT_GE(hit.bursts(0.045f), 3);
            EXPECT_GT(hit.crossingRate(0.0f, 0.1f), 700.0f);
            break;
        case Kind::bell: // cow bell, agogo: a ringing tone in the bell range
            EXPECT_GT(hit.crossingRate(0.02f, 0.15f), 400.0f);
            EXPECT_LT(hit.crossingRate(0.02f, 0.15f), 4000.0f);
            EXPECT_GT(hit.rms(0.1f, 0.15f), 0.05f * hit.peak());
            break;
        case Kind::click: // rim shot, claves: short
            EXPECT_LT(hit.rms(0.08f, 0.1f), 0.05f * hit.peak());
            EXPECT_GT(hit.crossingRate(0.0f, 0.02f), 800.0f);
            break;
        case Kind::whistle: // a held high tone
            EXPECT_NEAR(hit.crossingRate(0.1f, 0.3f), 2300.0f, 300.0f);
            EXPECT_GT(hit.rms(0.2f, 0.3f), 0.3f * hit.peak());
            break;
        case Kind::other:
            break;
        }
    }
}

// Writes the audio as a 16-bit WAV file at 44.1 kHz.
void writeWav(const juce::File& file, const juce::AudioBuffer<float>& audio)
{
    // Creates the parent folders so the file can be opened.
    file.getParentDirectory().createDirectory();
    auto stream = file.createOutputStream();
    // An ASSERT in a void helper returns from the helper only, leaving the file unwritten.
    ASSERT_NE(stream, nullptr);
    std::unique_ptr<juce::AudioFormatWriter> writer(
        juce::WavAudioFormat().createWriterFor(stream.get(), 44100.0, unsigned(audio.getNumChannels()), 16, {}, 0));
    ASSERT_NE(writer, nullptr);
    // On success the JUCE writer owns the stream, so ownership is released only after the writer
    // exists; if creation fails, the unique_ptr still deletes the stream.
    stream.release();
    // The writer's destructor at the end of scope finishes and closes the file.
    ASSERT_TRUE(writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples()));
}

TEST(BuiltInSamples, FactoryFilesStayOnlyWhereNoBuiltInSampleReplacesThem)
{
    testing_support::ScopedDataFolder data;
    // Writes constant stereo audio: 0.25 on the left and 0.5 on the right, so the two channels
    // differ.
    auto writeStereo = [](const juce::File& file, int frames) {
        juce::AudioBuffer<float> audio(2, frames);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
                audio.setSample(c, i, 0.25f * float(c + 1));
        writeWav(file, audio);
    };
    // Files are written under factory names before the processor starts. This one ends up in 909
    // player 1, the player without a built-in sample.
    writeStereo(data.file("Samples/909/haze-bd909-click3.wav"), 1234);
    writeStereo(data.file("Samples/909/BD-Tune0-Attack0-Decay100-noclick-cycle_2.wav"), 999);
    writeStereo(data.file("Samples/909/real909-mt.wav"), 888);

    PluginProcessor processor;
    auto& players = processor.engine->factory909Players;
    // A tolerance of one frame is allowed on the loaded length.
    EXPECT_NEAR(players[1]->getSampleBuffer(0)->length, 1234, 1) << "player 1 keeps the factory file";
    EXPECT_GT(players[1]->getSampleBuffer(0)->length, 0);
    // Players 0 and 4 still hold their built-in data, even though files under factory names were
    // written before start-up.
    for (int k : {0, 4}) {
        const auto file = kqv::findBuiltInSample(BuiltInSet::tr909, k);
        kqv::SampleBuffer expected;
        ASSERT_TRUE(processor.loadChannelFromMemory(&expected, file.data, file.size, 0));
        EXPECT_TRUE(sameData(players[k]->getSampleBuffer(0), &expected)) << k;
    }
}

// What an instance plays in half a second per model (808, 909, 606, kit,
// 505, 707, 727) on every part: a pattern of all parts, with notes from MIDI
// between its steps, the kit of pattern 0 holding the user's file.
std::vector<float> playEveryModel(PluginProcessor& processor, const juce::File& userSample)
{
    EXPECT_TRUE(processor.loadSample(0, 0, userSample.getFullPathName().toRawUTF8()));
    EXPECT_TRUE(processor.loadSample(7, 0, userSample.getFullPathName().toRawUTF8()));
    kqv::Synth808& engine = *processor.engine;
    processor.usePatternParameters = 0;
    processor.syncMode = 0;
    processor.startStopLatch = true;
    // The bass drum row plays on steps 0, 4, 8 and 12 of pattern 0's 16 steps.
    kqvtest::setPatternSteps(engine, 0, 16, kqv::BD, {0, 4, 8, 12});
    // Rows SD to CH get a note wherever (step + row) % 3 is 0, with the stored value alternating
    // between 1 on even steps and 2 on odd ones.
    for (int s = 0; s < 16; ++s)
        for (int row = kqv::SD; row <= kqv::CH; ++row)
            if ((s + row) % 3 == 0)
                engine.patterns[0].steps[s].rows[row] = uint8_t(1 + s % 2);
    std::vector<float> played;
    int block = 0;
    // Each model value is set on every part's select parameter, normalised as model / 16.
    for (int model : {0, 1, 2, 3, 5, 7, 8}) {
        for (int k = 0; k < kqv::kPartCount; ++k)
            kqv::setHostParameter(processor, kqv::kBDselect + k, float(model) / 16.0f);
        // 22050 samples in blocks of 512 run 44 blocks, 22528 samples per model. `block` keeps
        // counting across models, so each model gets other notes.
        for (int done = 0; done < 22050; done += 512, ++block) {
            // Note numbers cycle through 35 to 51.
            const juce::MidiMessage note = juce::MidiMessage::noteOn(1, 35 + block % 17, juce::uint8(100));
            // Every fifth block, those where block % 5 is 2, carries the note at sample offset
            // 100.
            const auto out = block % 5 == 2 ? kqvtest::runBlock(processor, 512, {{100, note}})
                                            : kqvtest::runBlock(processor, 512);
            // Appends the left block and then the right block, so the output is grouped by block,
            // not interleaved by sample.
            for (int c = 0; c < 2; ++c)
                played.insert(played.end(), out.getReadPointer(c), out.getReadPointer(c) + 512);
        }
    }
    return played;
}

TEST(BuiltInSamples, InstancesShareOneCopyAndTheThirdOfThreePlaysAsASingleOne)
{
    testing_support::ScopedDataFolder data;
    const juce::File userSample = data.file("Samples/user.wav");
    juce::AudioBuffer<float> hit(1, 3000);
    // The user's hit is a decaying sine of 3000 samples with a peak below 0.8.
    for (int i = 0; i < 3000; ++i)
        hit.setSample(0, i, 0.8f * std::sin(0.03f * float(i)) * std::exp(-float(i) / 800.0f));
    writeWav(userSample, hit);

    std::vector<float> alone;
    // A weak pointer to a built-in sample's data, to see whether it is freed once its instance is
    // gone.
    std::weak_ptr<const float[]> builtIn;
    {
        auto single = kqvtest::makeProcessor();
        alone = playEveryModel(*single, userSample);
        builtIn = single->engine->set505Players[3]->getSampleBuffer(0)->data;
    }
    // After the only instance is destroyed, the built-in data is freed and the cache holds no live
    // sources.
    EXPECT_TRUE(builtIn.expired()) << "the built-in samples go with the last instance";
    EXPECT_EQ(kqv::SharedSampleCache::liveSourceCount(), 0);

    auto first = kqvtest::makeProcessor();
    auto second = kqvtest::makeProcessor();
    auto third = kqvtest::makeProcessor();
    kqv::Synth808& a = *first->engine;
    kqv::Synth808& c = *third->engine;
    // Pointer equality shows that the first and third of three instances share one copy across
    // 505, 727, 909, layer and bass-drum buffers.
    EXPECT_EQ(c.set505Players[3]->getSampleBuffer(0)->data, a.set505Players[3]->getSampleBuffer(0)->data);
    EXPECT_EQ(c.set707727Players[20]->getSampleBuffer(1)->data, a.set707727Players[20]->getSampleBuffer(1)->data);
    EXPECT_EQ(c.factory909Players[7]->getSampleBuffer(0)->data, a.factory909Players[7]->getSampleBuffer(0)->data);
    EXPECT_EQ(c.layerPlayers[14]->getSampleBuffer(5)->data, a.layerPlayers[14]->getSampleBuffer(5)->data);
    EXPECT_EQ(c.bassDrum909->getSampleBuffer(0)->data, a.bassDrum909->getSampleBuffer(0)->data);

    // The first instance plays before the third, so the third's output follows another instance's
    // use of the shared data.
    playEveryModel(*first, userSample);
    const std::vector<float> ofThree = playEveryModel(*third, userSample);
    // The kit players' data differ, so each instance loads the user's file into its own buffer.
    EXPECT_NE(c.kitPlayers[0][0]->getSampleBuffer(0)->data, a.kitPlayers[0][0]->getSampleBuffer(0)->data)
        << "a user's sample is each part's own";
    // Makes sure the single instance's output is not silent, so the equality below compares real
    // sound.
    EXPECT_GT(*std::max_element(alone.begin(), alone.end()), 0.2f);
    ASSERT_EQ(ofThree.size(), alone.size());
    size_t differing = 0;
    for (size_t i = 0; i < alone.size(); ++i)
        differing += ofThree[i] != alone[i];
    EXPECT_EQ(differing, 0u) << "the third of three instances plays exactly as a single one";
}

TEST(BuiltInSamples, LookupTable)
{
    // These lookups fall past the end of a set, below zero, on layer 9, which holds no pairs, on
    // layer 3's pair 4, where it holds pairs 0 to 3, and past the two bass-drum files.
    EXPECT_FALSE(kqv::findBuiltInSample(BuiltInSet::tr909, 1).exists()) << "player 1 keeps its factory file";
    EXPECT_FALSE(kqv::findBuiltInSample(BuiltInSet::tr505, 16).exists());
    EXPECT_FALSE(kqv::findBuiltInSample(BuiltInSet::tr727, 30).exists());
    EXPECT_FALSE(kqv::findBuiltInSample(BuiltInSet::layers, 9).exists());
    EXPECT_FALSE(kqv::findBuiltInSample(BuiltInSet::layers, 3, 4).exists());
    EXPECT_FALSE(kqv::findBuiltInSample(BuiltInSet::bassDrum909, 2).exists());
    EXPECT_FALSE(kqv::findBuiltInSample(BuiltInSet::tr707, -1).exists());
    // The 727 set's AIFF file.
    const auto aiff = kqv::findBuiltInSample(BuiltInSet::tr727, 24);
    ASSERT_TRUE(aiff.exists());
    // The first four bytes are the IFF "FORM" chunk ID that opens an AIFF file.
    EXPECT_EQ(std::string(static_cast<const char*>(aiff.data), 4), "FORM");
    // Some 808 layer samples are 32-bit floating point (format tag 3).
    const auto floatWav = kqv::findBuiltInSample(BuiltInSet::layers, 5, 0);
    ASSERT_TRUE(floatWav.exists());
    // In the canonical WAV layout, byte 20 is the format tag, following the 12-byte RIFF header
    // and the 8-byte "fmt " chunk header.
    EXPECT_EQ(static_cast<const unsigned char*>(floatWav.data)[20], 3);
}
