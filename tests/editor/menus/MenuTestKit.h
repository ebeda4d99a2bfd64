#pragma once
// What the menu tests share: a processor with a temporary data folder, the
// pattern snapshot and the sample chooser back at their start, quiet trace
// lines, and files the tests make.

#include "editor/menus/MenuModel.h"
#include "editor/menus/PatternSnapshot.h"
#include "processor/parameters/HostParameterAccess.h"
#include "processor/PluginProcessor.h"
#include "support/ProcessorTestKit.h"
#include "support/ScopedDataFolder.h"
#include "support/TestAudioFiles.h"

#include "util/Trace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace kqvtest {

class MenuTest : public testing::Test {
protected:
    MenuTest()
    {
        kqv::setTraceSink({});
        kqv::resetPatternSnapshot();
    }
    ~MenuTest() override { kqv::resetTraceSink(); }

    // A file below the temporary folder ('/' separated), its folders made.
    juce::File file(const juce::String& relative) const { return data.file("files/" + relative); }

    // A mono WAV of `frames` frames (the length tells samples apart).
    juce::File sample(const juce::String& relative, int frames = 100) const
    {
        const juce::File f = file(relative);
        writeMono(f, frames);
        return f;
    }

    // A patch saved from pattern p of a second processor: the pattern's
    // length, BD level and one sample tell patches apart.
    juce::File patch(const juce::String& relative, int length, float bdLevel)
    {
        kqv::Synth808& e = *maker->engine;
        e.selectPattern(0);
        e.patterns[0].length = static_cast<int8_t>(length);
        kqv::setHostParameter(*maker, kqv::kBDlevel, bdLevel);
        const juce::File wav = sample("kits/" + juce::String(length) + ".wav", 50 + length);
        EXPECT_TRUE(maker->loadSample(0, 0, wav.getFullPathName().toRawUTF8()));
        const juce::File f = file(relative);
        EXPECT_TRUE(maker->savePatch(f.getFullPathName().toRawUTF8()));
        return f;
    }

    std::string kitPath(int pattern, int part) const { return engine.kitPaths.path(pattern, part); }

    testing_support::ScopedDataFolder data;
    std::unique_ptr<PluginProcessor> processor = makeProcessor();
    kqv::Synth808& engine = *processor->engine;
    std::unique_ptr<PluginProcessor> maker = makeProcessor();
};

// The files the framework's directory list finds in a folder, in its order,
// once its scan is done: what the editor's folder listings hold.
inline std::vector<juce::File> scannedFiles(const juce::File& folder, const juce::String& patterns)
{
    juce::WildcardFileFilter filter(patterns, "*", "test filter");
    juce::TimeSliceThread thread("test scanner");
    thread.startThread();
    juce::DirectoryContentsList list(&filter, thread);
    list.setDirectory(folder, false, true);
    while (list.isStillLoading())
        juce::Thread::sleep(2);
    std::vector<juce::File> files;
    for (int i = 0; i < list.getNumFiles(); ++i)
        files.push_back(list.getFile(i));
    thread.stopThread(-1);
    return files;
}

} // namespace kqvtest
