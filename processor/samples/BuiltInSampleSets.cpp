// The built-in sample sets into the engine's players at start-up: the 909
// set, the 505 and 707 sets, the 909 bass drum's body cycle and click, the
// 727 set and the layer samples of the improved 606, 808 and 909 models.
//
// Each embedded sample is decoded once per process: the players of every
// instance share its data, read-only, through SharedSampleCache, and it is
// freed with the last instance that holds it. What a player receives is
// what loadSampleFromMemory and loadChannelFromMemory would give it.

#include "processor/PluginProcessor.h"

#include "processor/samples/BuiltInSamples.h"
#include "processor/samples/SampleDecoder.h"

#include "samples/SharedSampleCache.h"
#include "voices/909/BassDrum909.h"
#include "voices/players/PCMPlayer.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Sample pairs of each layer player (layer 9 has none).
constexpr int kLayerPairs[kqv::kLayerPlayerCount] = {1, 1, 1, 4, 2, 4, 4, 1, 2, 0, 1, 1, 1, 1, 8, 1, 1, 1, 1};

// The embedded sample decoded, its two channels sharing their data with
// every instance in the process; false when it does not decode. The
// embedded files lie in static storage, so their address names them.
bool decodeBuiltIn(juce::AudioFormatManager& formats, kqv::EmbeddedFile file, kqv::DecodedSample& out)
{
    if (!file.exists())
        return false;
    char key[64];
    std::snprintf(key, sizeof key, "embedded:%p:%zu", file.data, file.size);
    std::vector<kqv::SampleBuffer> buffers;
    const bool decoded = kqv::SharedSampleCache::obtain(key, buffers, [&](std::vector<kqv::SampleBuffer>& fresh) {
        kqv::DecodedSample sample;
        if (!kqv::decodeSampleMemory(formats, file.data, file.size, sample))
            return false;
        fresh.clear();
        for (auto& channel : sample.channels)
            fresh.push_back(std::move(*channel));
        return true;
    });
    if (!decoded || buffers.size() != 2)
        return false;
    for (int c = 0; c < 2; ++c)
        out.channels[c] = std::make_unique<kqv::SampleBuffer>(std::move(buffers[size_t(c)]));
    out.sampleRate = double(out.channels[0]->sampleRate);
    return true;
}

// The embedded sample's channel as a new buffer; null when it does not decode.
std::unique_ptr<kqv::SampleBuffer> channelOf(juce::AudioFormatManager& formats, kqv::EmbeddedFile file, int channel)
{
    kqv::DecodedSample sample;
    if (!decodeBuiltIn(formats, file, sample))
        return nullptr;
    return std::move(sample.channels[channel == 0 ? 0 : 1]);
}

} // namespace

void PluginProcessor::loadBuiltInSampleSets()
{
    if (engine == nullptr || formatManager == nullptr)
        return;
    kqv::Synth808& e = *engine;
    juce::AudioFormatManager& formats = *formatManager;
    auto load = [this, &formats](const std::unique_ptr<kqv::PCMPlayer>& player, kqv::EmbeddedFile file) {
        kqv::DecodedSample sample;
        if (player != nullptr && decodeBuiltIn(formats, file, sample))
            loadDecodedSample(player.get(), sample);
    };

    // Player 1 keeps what the engine's factory loading gave it.
    setSampleGain(1.0f);
    for (int k = 0; k < kqv::kFactory909PlayerCount; ++k)
        if (k != 1)
            load(e.factory909Players[k], kqv::findBuiltInSample(kqv::BuiltInSet::tr909, k));

    setSampleGain(1.2f);
    for (int k = 0; k < kqv::kSet505PlayerCount; ++k)
        load(e.set505Players[k], kqv::findBuiltInSample(kqv::BuiltInSet::tr505, k));

    setSampleGain(1.2f);
    for (int k = 0; k < 15; ++k)
        load(e.set707727Players[k], kqv::findBuiltInSample(kqv::BuiltInSet::tr707, k));

    // The body cycle is the left channel of its stereo file.
    if (e.bassDrum909 != nullptr) {
        for (int i : {kqv::BassDrum909::kBodyBuffer, kqv::BassDrum909::kClickBuffer})
            if (auto buffer = channelOf(formats, kqv::findBuiltInSample(kqv::BuiltInSet::bassDrum909, i), 0))
                e.bassDrum909->setSampleBuffer(i, std::move(buffer));
    }

    // The 727 set; the two players after it repeat the 707 set's sample 12.
    setSampleGain(1.0f);
    for (int k = 15; k < 30; ++k)
        load(e.set707727Players[k], kqv::findBuiltInSample(kqv::BuiltInSet::tr727, k));
    for (int k = 30; k < kqv::kSet707727PlayerCount; ++k)
        load(e.set707727Players[k], kqv::findBuiltInSample(kqv::BuiltInSet::tr707, 12));

    // Layer samples go straight into the front records of their pairs.
    for (int layer = 0; layer < kqv::kLayerPlayerCount; ++layer) {
        kqv::PCMPlayer* player = e.layerPlayers[layer].get();
        if (player == nullptr)
            continue;
        for (int pair = 0; pair < kLayerPairs[layer]; ++pair) {
            const kqv::EmbeddedFile file = kqv::findBuiltInSample(kqv::BuiltInSet::layers, layer, pair);
            for (int channel = 0; channel < 2; ++channel)
                if (auto buffer = channelOf(formats, file, channel))
                    player->setSampleBuffer(2 * pair + channel, std::move(buffer));
        }
    }
    setSampleGain(1.0f);
}
