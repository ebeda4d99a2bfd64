// Sample files into the engine's players: the factory 909 files of the
// sample folder, and the user's kit files with their fallback locations.
// Every load decodes into new buffers and hands them to the player or voice,
// which publishes them to the audio thread; a file that cannot be read
// leaves what played before. The factory files are read once per process:
// every engine shares their data (SharedSampleCache); kit files are read
// for each load.

#include "synth/Synth808.h"

#include "samples/SampleBuffer.h"
#include "samples/SampleFileReader.h"
#include "samples/SharedSampleCache.h"
#include "util/Trace.h"
#include "voices/909/BassDrum909.h"
#include "voices/606/Metal606.h"
#include "voices/players/PCMPlayer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace kqv {
namespace {

// Factory files by factory player, below the sample folder.
const char* const kFactory909Files[kFactory909PlayerCount] = {
    "909/BD-Tune0-Attack0-Decay100-noclick-cycle_2.wav",
    "909/haze-bd909-click3.wav",
    "909/haze909-bd-tune100.wav",
    "909/real909-lt.wav1",
    "909/real909-mt.wav",
    "909/real909-ht.wav",
    "909/909-RS.wav",
    "909/CP_2.wav",
    "909/CH_Decay100.wav",
    "909/OH_Decay100.wav",
    "909/CR_Tune50.wav",
    "909/RD_Tune50.wav",
    "909/SD_noise.wav",
};

// The nine bass drum variants go into records 0 to 8 of factory player 0.
constexpr int kBassDrumVariantCount = 9;

// The 909 bass drum's body cycle (0) and click (1).
const char* const kBassDrum909Files[2] = {
    "909/Haze909_BD_Cycle.wav",
    "909/haze-bd909.wav-click-vs-noclick_2.wav",
};

// A path that fits a kit path buffer, with its terminating zero.
using PathBuffer = char[kKitPathLength];

size_t boundedLength(const char* s, size_t limit)
{
    const void* end = std::memchr(s, '\0', limit);
    return end ? size_t(static_cast<const char*>(end) - s) : limit;
}

// out := head followed by the first tailLength characters of tail. False,
// with out empty, when the result would not fit.
bool joinPath(PathBuffer& out, const char* head, size_t headLength, const char* tail, size_t tailLength)
{
    out[0] = '\0';
    if (headLength + tailLength >= sizeof out)
        return false;
    std::memcpy(out, head, headLength);
    std::memcpy(out + headLength, tail, tailLength);
    out[headLength + tailLength] = '\0';
    return true;
}

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

// One channel of a factory file as a new buffer that shares its data with
// every engine in the process; null when it cannot be read.
std::unique_ptr<SampleBuffer> readFactoryChannel(const char* path, int channel)
{
    std::vector<SampleBuffer> buffers;
    const std::string key = "file:" + std::to_string(channel) + ":" + path;
    const bool read = SharedSampleCache::obtain(key, buffers, [&](std::vector<SampleBuffer>& out) {
        out.resize(1);
        if (readSampleFile(out[0], path, channel) != 1)
            return false;
        out[0].loaded = true;
        return true;
    });
    return read ? std::make_unique<SampleBuffer>(std::move(buffers[0])) : nullptr;
}

} // namespace

bool Synth808::loadFactorySamples()
{
    const size_t folderLength = boundedLength(dataFolder, sizeof dataFolder - 1);
    PathBuffer path;
    auto factoryPath = [&](const char* name) {
        return joinPath(path, dataFolder, folderLength, name, std::strlen(name));
    };

    // Each player gets channels 0 and 1 of its file, as loadSampleFile reads them.
    for (int k = 0; k < kFactory909PlayerCount; ++k)
        if (factoryPath(kFactory909Files[k]))
            factory909Players[k]->loadSamplePair(0, readFactoryChannel(path, 0), readFactoryChannel(path, 1));

    for (int j = 0; j < kBassDrumVariantCount; ++j) {
        char name[24];
        std::snprintf(name, sizeof name, "909/BD%d.wav", j);
        if (!factoryPath(name))
            continue;
        if (auto buffer = readFactoryChannel(path, 0))
            factory909Players[0]->setSampleBuffer(j, std::move(buffer));
    }

    for (int i = 0; i < 2; ++i) {
        if (!factoryPath(kBassDrum909Files[i]))
            continue;
        if (auto buffer = readFactoryChannel(path, 0))
            bassDrum909->setSampleBuffer(i, std::move(buffer));
    }

    metal606Tables.attachTo(*metal606);
    return true;
}

bool Synth808::loadKitPart(int part, const char* path, size_t pathLength, int recordIn)
{
    // A path that does not fit a kit path is refused: it could be recorded
    // only cut, and a cut path names another file.
    if (part < 0 || part >= kPartCount || path == nullptr || pathLength == 0 || pathLength >= size_t(kKitPathLength))
        return false;
    PCMPlayer& player = *kitPlayers[0][part];
    const size_t folderLength = boundedLength(dataFolder, sizeof dataFolder - 1);
    PathBuffer candidate;
    auto tryCandidate = [&](const char* head, size_t headLength, const char* tail, size_t tailLength) {
        return joinPath(candidate, head, headLength, tail, tailLength) && player.loadSampleFile(candidate, 0);
    };

    // The path as given, then below the sample folder, then the last one,
    // two and three of its components below the sample folder. Without a
    // sample folder only the path itself is tried.
    bool loaded = tryCandidate("", 0, path, pathLength);
    if (!loaded && folderLength > 0) {
        loaded = tryCandidate(dataFolder, folderLength, path, pathLength);
        size_t end = pathLength;
        for (int components = 1; components <= 3 && !loaded; ++components) {
            size_t separator = end;
            while (separator > 0 && !isSeparator(path[separator - 1]))
                --separator;
            if (separator == 0)
                break; // no such separator: no shorter tails either
            const size_t tailStart = separator;
            if (tailStart < pathLength)
                loaded = tryCandidate(dataFolder, folderLength, path + tailStart, pathLength - tailStart);
            end = separator - 1;
        }
    }
    if (!loaded)
        return false;

    player.setPlayStart(0);
    // The path as it was given is recorded.
    kitPaths.setPath(recordIn >= 0 ? recordIn : currentPattern, part, path, pathLength);
    return true;
}

bool Synth808::loadKitSample(int part, const char* path, int recordIn)
{
    if (path == nullptr)
        return false;
    return loadKitPart(part, path, std::strlen(path), recordIn);
}

bool Synth808::loadKitSamples(const char paths[kPartCount][kKitPathLength], int recordIn)
{
    if (paths == nullptr)
        return true;
    for (int i = 0; i < kPartCount; ++i) {
        const size_t length = boundedLength(paths[i], kKitPathLength);
        trace("Loading sample %d: %.*s \n", i, int(length), paths[i]);
        // An entry that fills its whole buffer has no terminating zero: it is
        // not a path that can be opened.
        const bool loaded = length < size_t(kKitPathLength) && loadKitPart(i, paths[i], length, recordIn);
        trace(loaded ? "... success\n" : "... failed\n");
    }
    return true;
}

} // namespace kqv
