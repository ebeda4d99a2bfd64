// Editor window benchmark, on the message thread, and prints
//
//   open      constructing the editor with the default skin "Coal-Medium.skn"
//             (Gui.ini, skin colours, directory lists and their threads
//             started, panel built, first tick), from the built-in copy and,
//             when a data folder is given, from its files
//   close     destroying it (Gui.ini written, scanner threads stopped)
//   tick      CPU time of one timer tick of a stopped, untouched window
//   repaints  repaint requests per second of that window, and what they cover
//
//   kqv_editor_bench [data folder holding Coal-Medium.skn]

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/DataFolder.h"
#include "tests/editor/support/RepaintCounter.h"

#include "util/Trace.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <numeric>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double threadCpuMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1.0e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct OpenClose {
    double open = 0.0, close = 0.0;
};

OpenClose measureOpenClose(PluginProcessor& processor, int rounds)
{
    std::vector<double> opens, closes;
    for (int r = 0; r < rounds; ++r) {
        auto start = Clock::now();
        auto editor = std::make_unique<PluginEditor>(processor);
        opens.push_back(millisecondsSince(start));
        start = Clock::now();
        editor.reset();
        closes.push_back(millisecondsSince(start));
    }
    return {median(opens), median(closes)};
}

// The name of the skin control that covers an area, else the area.
juce::String describe(PluginEditor& editor, juce::Rectangle<int> area)
{
    for (auto& control : editor.frontPanel->controls)
        if (control->getBounds() == area)
            return control->getName();
    return area.toString();
}

} // namespace

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    kqv::setTraceSink({});
    // A data folder of the benchmark's, so Gui.ini goes nowhere else.
    const juce::File temporary =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("kqv-editor-bench", "");
    temporary.createDirectory();
    const juce::File given = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]) : juce::File();
    const int rounds = 25;

    std::printf("editor benchmark (median of %d, message thread)\n", rounds);
    for (const juce::File& folder : {temporary, given}) {
        if (folder == juce::File())
            continue;
        ::setenv(kqv::kInstallPathVariable, folder.getFullPathName().toRawUTF8(), 1);
        PluginProcessor processor;
        processor.prepareToPlay(44100.0, 512);
        const auto figures = measureOpenClose(processor, rounds);
        std::printf("%s\n", folder == temporary ? "built-in default skin (empty data folder):"
                                                : "default skin from the data folder's files:");
        std::printf("  open:   %7.2f ms\n", figures.open);
        std::printf("  close:  %7.2f ms\n", figures.close);
    }

    {
        ::setenv(kqv::kInstallPathVariable, temporary.getFullPathName().toRawUTF8(), 1);
        PluginProcessor processor;
        processor.prepareToPlay(44100.0, 512);
        PluginEditor editor(processor);
        editor.stopTimer();
        editor.setVisible(true);
        editor.componentUnderMouse = [] { return nullptr; };
        for (int i = 0; i < 200; ++i) // past the banner, lamps settled
            editor.timerCallback();

        const int ticks = 20000;
        std::vector<double> cpu;
        cpu.reserve(ticks);
        for (int i = 0; i < ticks; ++i) {
            const double start = threadCpuMilliseconds();
            editor.timerCallback();
            cpu.push_back(threadCpuMilliseconds() - start);
        }
        const double mean = std::accumulate(cpu.begin(), cpu.end(), 0.0) / double(cpu.size());
        std::printf("tick, stopped and untouched: %7.4f ms CPU (median of %d), %7.4f ms mean\n", median(cpu), ticks,
                    mean);

        const int seconds = 10;
        editortest::RepaintCounter counter(editor);
        for (int i = 0; i < seconds * 1000 / PluginEditor::kTimerIntervalMs; ++i)
            editor.timerCallback();
        std::map<juce::String, int> byArea;
        for (const auto& area : counter.areas())
            ++byArea[describe(editor, area)];
        std::printf("repaints, stopped and untouched: %.1f per second\n", double(counter.areas().size()) / seconds);
        for (const auto& [what, count] : byArea)
            std::printf("  %-20s %.1f per second\n", what.toRawUTF8(), double(count) / seconds);
    }
    temporary.deleteRecursively();
    return 0;
}
