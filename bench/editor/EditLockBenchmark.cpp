// How long the message thread keeps the audio thread waiting: every kind of
// edit of the editing session (tests/editor/support/EditingSession.h) runs
// while an audio thread renders 256-sample blocks under the callback lock,
// once and then many times, and the benchmark prints, per kind, the longest
// time one hold of the callback lock lasted in the first edit, the median,
// 99th percentile and longest of that time over the edits after it, and how
// many holds one edit takes; then the longest holds of all and how long one
// block lasts at 44.1 kHz. The first edits are the first writes to engine
// memory since the editor started, which forks a helper program.
//
//   kqv_edit_lock_bench [repeats per kind, default 200]

#include "processor/PluginProcessor.h"
#include "processor/settings/DataFolder.h"
#include "tests/editor/support/EditingSession.h"
#include "tests/editor/support/HostSimulation.h"

#include "util/Trace.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    kqv::setTraceSink({});
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    // A data folder of the benchmark's, so Gui.ini goes nowhere else.
    const juce::File temporary =
        juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile("kqv-lock-bench", "");
    temporary.createDirectory();
    ::setenv(kqv::kInstallPathVariable, temporary.getFullPathName().toRawUTF8(), 1);

    int64_t longestFirst = 0;
    int64_t longestAfter = 0;
    {
        PluginProcessor processor;
        processor.prepareToPlay(44100.0, 256);
        editortest::ScriptedEditor editor(processor);
        editor.stopTimer();
        editortest::AudioThread audio(processor, 7);
        editortest::EditingSession session(processor, editor, audio, temporary.getChildFile("session"));
        if (!session.makeFiles()) {
            std::fprintf(stderr, "the session's files could not be written\n");
            return 1;
        }
        audio.start();
        session.press("STARTSTOPBUTTON");

        std::printf("callback lock held by the message thread, once and then %d times per kind of edit, beside "
                    "the audio thread\n",
                    repeats);
        std::printf("%-28s %10s %10s %10s %10s %10s\n", "edit", "first (us)", "median", "99th %", "longest",
                    "holds/edit");
        std::mt19937 random(20261214);
        const auto edits = session.edits();
        std::vector<int64_t> first;
        for (const auto& edit : edits) {
            processor.editLockHolds.reset();
            edit.run(random);
            first.push_back(processor.editLockHolds.longest());
            longestFirst = std::max(longestFirst, first.back());
        }
        for (size_t k = 0; k < edits.size(); ++k) {
            // The longest hold of each edit after the first, sorted.
            std::vector<int64_t> longest;
            int64_t holds = 0;
            for (int i = 0; i < repeats; ++i) {
                processor.editLockHolds.reset();
                edits[k].run(random);
                longest.push_back(processor.editLockHolds.longest());
                holds += processor.editLockHolds.count();
            }
            std::sort(longest.begin(), longest.end());
            longestAfter = std::max(longestAfter, longest.back());
            const auto us = [](int64_t ns) { return double(ns) / 1000.0; };
            std::printf("%-28s %10.1f %10.1f %10.1f %10.1f %10.1f\n", edits[k].kind, us(first[k]),
                        us(longest[longest.size() / 2]), us(longest[longest.size() * 99 / 100]), us(longest.back()),
                        double(holds) / repeats);
        }
        audio.stop();
    }
    std::printf("longest hold: %.1f us in a first edit, %.1f us after; one block of 256 samples at 44.1 kHz "
                "lasts %.1f us\n",
                double(longestFirst) / 1000.0, double(longestAfter) / 1000.0, 256.0 / 44100.0 * 1.0e6);
    temporary.deleteRecursively();
    return 0;
}
