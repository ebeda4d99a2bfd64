#pragma once
// A plug-in editor on a processor whose data folder is a temporary folder,
// with the process-wide skin settings kept to each test, trace lines
// silenced, and the menu calls recorded. The editor's timer is stopped:
// tests tick it by calling timerCallback.

#include "editor/PluginEditor.h"
#include "tests/editor/support/MenuRecorder.h"
#include "tests/editor/support/RepaintCounter.h"
#include "processor/parameters/HostParameterAccess.h"
#include "processor/PluginProcessor.h"
#include "support/ProcessorTestKit.h"
#include "support/ScopedDataFolder.h"

#include "util/Trace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace editortest {

// An editor that records which menu its controls asked for.
using RecordingEditor = MenuRecorder<PluginEditor>;

struct QuietTrace {
    QuietTrace() { kqv::setTraceSink({}); }
    ~QuietTrace() { kqv::resetTraceSink(); }
};

// Keeps the process-wide skin settings of each test to itself.
struct SavedSkinSettings {
    SavedSkinSettings() : saved(kqv::processSkinSettings()) { kqv::processSkinSettings() = {}; }
    ~SavedSkinSettings() { kqv::processSkinSettings() = saved; }
    kqv::SkinSettings saved;
};

class EditorFixture : public testing::Test {
protected:
    ~EditorFixture() override
    {
        editor.reset();
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    }

    // Opens the editor (after the test has set up its data folder).
    RecordingEditor& open()
    {
        if (processor == nullptr)
            processor = kqvtest::makeProcessor();
        editor = std::make_unique<RecordingEditor>(*processor);
        editor->stopTimer();
        return *editor;
    }

    // A new editor on a new processor.
    RecordingEditor& reopen()
    {
        editor.reset();
        processor = kqvtest::makeProcessor();
        return open();
    }

    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            editor->timerCallback();
    }

    float host(int index) const { return kqv::getHostParameter(*processor, index); }
    kqv::Synth808& engine() { return *processor->engine; }
    juce::String status() const { return editor->patchDisplay->getText(); }

    QuietTrace quiet;
    SavedSkinSettings skin;
    testing_support::ScopedDataFolder data;
    std::unique_ptr<PluginProcessor> processor;
    std::unique_ptr<RecordingEditor> editor;
};

const juce::ModifierKeys kNoModifiers;
const juce::ModifierKeys kShift(juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys kCtrl(juce::ModifierKeys::ctrlModifier);
const juce::ModifierKeys kRightButton(juce::ModifierKeys::rightButtonModifier);

} // namespace editortest
