// Sample files and encoded samples into the engine's sample players.
//
// A load decodes the whole source into new buffers first; only a complete
// decode reaches the player. The player's back records then take the new
// pair and swapSampleBanks exchanges them with the front records, an atomic
// hand-over after which the audio thread plays the new pair; the pair it
// played before waits in the back set and is freed by the next load, once
// the audio thread no longer reads it. A source that cannot be decoded
// leaves the player, its buffers and the recorded kit path as they were.

#include "processor/PluginProcessor.h"

#include "processor/samples/SampleDecoder.h"
#include "processor/samples/SamplePathCandidates.h"

#include "util/Trace.h"
#include "voices/players/PCMPlayer.h"

#include <algorithm>
#include <cstring>

namespace {

// Hands a decoded pair to the player and sets its rate and gain. The caller
// holds the processor's sample load lock.
void handOver(kqv::PCMPlayer& player, kqv::DecodedSample& decoded, float gain)
{
    for (int i = 0; i < 2; ++i)
        player.getBackBuffer(i)->takeFrom(*decoded.channels[i]);
    player.setSourceSampleRate(float(decoded.sampleRate));
    player.swapSampleBanks();
    player.setOutputGain(gain);
}

// A terminated copy of a path held in a fixed buffer of kKitPathLength
// bytes; false when it is empty or fills the whole buffer without a
// terminator.
bool copyKitPath(const char* path, char (&out)[kqv::kKitPathLength])
{
    out[0] = 0;
    if (path == nullptr)
        return false;
    const void* end = std::memchr(path, 0, kqv::kKitPathLength);
    if (end == nullptr || end == path)
        return false;
    const size_t length = size_t(static_cast<const char*>(end) - path);
    std::memmove(out, path, length + 1);
    return true;
}

} // namespace

bool PluginProcessor::loadSample(int part, int bank, const char* path)
{
    if (engine == nullptr || formatManager == nullptr)
        return false;
    if (part < 0 || part >= kqv::kPartCount || bank < 0 || bank >= kqv::kPatternCount)
        return false;
    // A copy first: callers may pass the very kit path that a load rewrites.
    char passed[kqv::kKitPathLength] = {};
    if (!copyKitPath(path, passed))
        return false;

    // Paths are UTF-8 bytes.
    const juce::String passedText = juce::String::fromUTF8(passed);
    const juce::String samplesFolderText = juce::String::fromUTF8(samplesPath);
    const juce::File patternFolder = getPatternFolder();
    kqv::DecodedSample decoded;
    bool found = false;
    for (const juce::File& candidate : kqv::samplePathCandidates(passedText, samplesFolderText, patternFolder))
        if ((found = kqv::decodeSampleFile(*formatManager, candidate, decoded)))
            break;
    if (!found) {
        kqv::trace("Attempting to load relative pattern path: %s\n", passed);
        kqv::trace("Pattern path: %s\n", patternFolder.getFullPathName().toRawUTF8());
        const juce::File candidate = kqv::patternFolderCandidate(passedText, patternFolder);
        found = candidate != juce::File() && kqv::decodeSampleFile(*formatManager, candidate, decoded);
    }
    if (!found)
        return false;

    std::lock_guard<std::mutex> lock(sampleLoadLock);
    kqv::PCMPlayer& player = *engine->kitPlayers[bank][part];
    handOver(player, decoded, sampleGain);
    player.setPlayStart(0);
    engine->kitPaths.setPath(bank, part, passed);
    return true;
}

bool PluginProcessor::loadSampleSet(int bank, const char (&paths)[kqv::kPartCount][kqv::kKitPathLength])
{
    for (int i = 0; i < kqv::kPartCount; ++i) {
        // The path as the trace shows it: cut to the buffer if unterminated.
        char shown[kqv::kKitPathLength];
        const void* end = std::memchr(paths[i], 0, sizeof shown);
        const size_t length = end ? size_t(static_cast<const char*>(end) - paths[i]) : sizeof shown - 1;
        std::memcpy(shown, paths[i], length);
        shown[length] = 0;
        kqv::trace("Loading sample %d: %s \n", i, shown);
        if (loadSample(i, bank, paths[i]))
            kqv::trace("... success\n");
        else
            kqv::trace("... failed\n");
    }
    return true;
}

bool PluginProcessor::loadSampleFromFile(kqv::PCMPlayer* player, const char* path)
{
    if (player == nullptr || path == nullptr || formatManager == nullptr)
        return false;
    const juce::String native = kqv::nativeSeparators(juce::String::fromUTF8(path));
    if (!juce::File::isAbsolutePath(native))
        return false;
    kqv::DecodedSample decoded;
    if (!kqv::decodeSampleFile(*formatManager, juce::File(native), decoded))
        return false;
    return loadDecodedSample(player, decoded);
}

bool PluginProcessor::loadSampleFromMemory(kqv::PCMPlayer* player, const void* data, size_t size)
{
    if (player == nullptr || formatManager == nullptr)
        return false;
    kqv::DecodedSample decoded;
    if (!kqv::decodeSampleMemory(*formatManager, data, size, decoded))
        return false;
    return loadDecodedSample(player, decoded);
}

bool PluginProcessor::loadDecodedSample(kqv::PCMPlayer* player, kqv::DecodedSample& decoded)
{
    if (player == nullptr || decoded.channels[0] == nullptr || decoded.channels[1] == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(sampleLoadLock);
    handOver(*player, decoded, sampleGain);
    return true;
}

bool PluginProcessor::loadChannelFromMemory(kqv::SampleBuffer* target, const void* data, size_t size, int channel)
{
    if (target == nullptr || formatManager == nullptr)
        return false;
    kqv::DecodedSample decoded;
    if (!kqv::decodeSampleMemory(*formatManager, data, size, decoded))
        return false;
    // A mono source holds its one channel in both buffers.
    target->takeFrom(*decoded.channels[std::clamp(channel, 0, 1)]);
    return true;
}

void PluginProcessor::setSampleGain(float gain)
{
    sampleGain = gain;
}
