// Front panel benchmark: builds the default skin and refreshes the panel on
// the message thread, and prints
//
//   build     reading, parsing and building the default skin "Coal-Medium.skn"
//             (text, images decoded, every control made), from the data
//             folder's files and from the built-in copy
//   refresh   one KQV2Display::refreshFromProcessor of a running pattern
//   disk      bytes of the skin file and its images
//   memory    pixel memory of its decoded images
//
//   kqv_skin_bench [data folder holding Coal-Medium.skn]
// Without a folder only the built-in copy is measured.

#include "editor/KQV2Display.h"
#include "editor/skin/SkinLoader.h"
#include "processor/PluginProcessor.h"

#include "util/Trace.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct BuildFigures {
    double milliseconds = 0.0;
    size_t decodedBytes = 0;
    size_t controls = 0;
};

// Median of `rounds` builds of the skin on fresh panels, each with fresh images.
BuildFigures measureBuild(PluginProcessor& processor, const juce::File& dataFolder, int rounds)
{
    BuildFigures figures;
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        KQV2Display panel(processor);
        SkinImageList images;
        const auto start = Clock::now();
        std::string text;
        SkinLoader::readSkinText(dataFolder, kqv::kDefaultSkinFileName, text);
        SkinImageSource source(dataFolder);
        SkinLoader::buildSkin(panel, kqv::parseSkinText(text, 1.0f), source, images, nullptr);
        times.push_back(millisecondsSince(start));
        figures.decodedBytes = source.chargedPixelBytes();
        figures.controls = panel.controls.size();
    }
    figures.milliseconds = median(times);
    return figures;
}

size_t skinBytesOnDisk(const juce::File& dataFolder)
{
    size_t bytes = size_t(dataFolder.getChildFile(kqv::kDefaultSkinFileName).getSize());
    for (const auto& entry : juce::RangedDirectoryIterator(dataFolder.getChildFile("Coal-Medium"), false, "*",
                                                           juce::File::findFiles))
        bytes += size_t(entry.getFileSize());
    return bytes;
}

// A busy state: running, a full pattern in write mode, every part flashing,
// automation points, changing tempo and step, so that every step of the
// refresh has work.
double measureRefresh(PluginProcessor& processor, KQV2Display& panel, int calls)
{
    kqv::Synth808& engine = *processor.engine;
    engine.running = 1;
    engine.patternWrite = 1;
    engine.editPart = kqv::BD;
    for (int s = 0; s < 32; ++s)
        for (int row = 0; row < kqv::kRowCount; ++row)
            engine.patterns[0].steps[s].rows[row] = uint8_t((s + row) % 3);
    for (int i = 0; i < 40; ++i)
        engine.automation.record(i, 0, i % 16, 0.5f);
    std::vector<double> times;
    for (int c = 0; c < calls; ++c) {
        engine.currentStep = c % 16;
        engine.stepSampleCounter = c % 5000;
        processor.tempo = 100.0 + c % 50;
        for (auto& row : engine.lastTriggeredStep.rows)
            row = 1;
        const auto start = Clock::now();
        panel.refreshFromProcessor();
        times.push_back(millisecondsSince(start));
    }
    return median(times);
}

} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    kqv::setTraceSink({});
    const juce::File dataFolder = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile(argv[1])
                                           : juce::File();
    PluginProcessor processor;
    processor.prepareToPlay(44100.0, 512);
    const int rounds = 25;

    std::printf("front panel benchmark (median of %d builds, message thread)\n", rounds);
    if (dataFolder != juce::File()) {
        const auto files = measureBuild(processor, dataFolder, rounds);
        std::printf("build from files:     %7.2f ms  (%zu controls)\n", files.milliseconds, files.controls);
        std::printf("skin on disk:         %7zu bytes\n", skinBytesOnDisk(dataFolder));
    }
    const auto builtIn = measureBuild(processor, juce::File(), rounds);
    std::printf("build from built-in:  %7.2f ms  (%zu controls)\n", builtIn.milliseconds, builtIn.controls);
    std::printf("decoded images:       %7zu bytes (%.2f MiB)\n", builtIn.decodedBytes,
                double(builtIn.decodedBytes) / (1024.0 * 1024.0));

    KQV2Display panel(processor);
    SkinImageList images;
    SkinLoader::loadSkin(panel, juce::File(), kqv::kDefaultSkinFileName, images, nullptr);
    const double refresh = measureRefresh(processor, panel, 20000);
    std::printf("refreshFromProcessor: %7.4f ms  (median of 20000)\n", refresh);
    return 0;
}
