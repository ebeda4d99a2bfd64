// The editor and the audio thread at once, as in a host: an audio thread
// renders blocks under the callback lock with notes, controllers and host
// automation, while the message thread runs the editor's timer and works
// every kind of edit through the real handlers (panel controls, the
// pattern, options and part menus, sample, patch, kit, pattern and map
// files, pattern switches, state save and restore) in a seeded random
// order. Under ThreadSanitizer (the concurrency build) any race fails the
// run; everywhere the results are checked as well.

#include "editor/menus/OptionsMenu.h"
#include "editor/menus/PartMenu.h"
#include "editor/menus/PatternMenu.h"
#include "editor/menus/PatternSnapshot.h"
#include "processor/formats/MidiMapFile.h"
#include "support/ProcessorTestKit.h"
#include "support/TestAudioFiles.h"
#include "tests/editor/support/EditorTestKit.h"
#include "tests/editor/support/HostSimulation.h"

#include "params/ParameterNames.h"
#include "patterns/PatternTextFile.h"
#include "synth/EditCommand.h"
#include "voices/players/PCMPlayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using editortest::AudioThread;
using editortest::ScriptedEditor;

// Patterns the session visits only to switch away again: nothing edits
// them, so their stored values must stay as they were set.
constexpr int kFirstUntouchedPattern = 120;
constexpr int kUntouchedPatternCount = 8;

// A value of its own for each untouched pattern and parameter, as the host
// parameter holds it (a switch holds 0 or 1).
float witnessValue(PluginProcessor& processor, int pattern, int parameter)
{
    kqv::setHostParameter(processor, parameter, 0.01f * float((pattern * 7 + parameter * 3) % 97));
    return kqv::getHostParameter(processor, parameter);
}

class EditorConcurrency : public testing::Test {
protected:
    EditorConcurrency()
    {
        kqv::resetPatternSnapshot();
        files();
        processor = kqvtest::makeProcessor();
        // The untouched patterns get stored values of their own.
        for (int p = 0; p < kUntouchedPatternCount; ++p)
            for (int i = 0; i < kqv::kEngineParameterCount; ++i) {
                witness[p][i] = witnessValue(*processor, kFirstUntouchedPattern + p, i);
                processor->engine->setPatternParameter(i, kFirstUntouchedPattern + p, witness[p][i]);
            }
        processor->selectPattern(0);
        editor = std::make_unique<ScriptedEditor>(*processor);
        editor->stopTimer();
        audio = std::make_unique<AudioThread>(*processor, 7);
    }

    ~EditorConcurrency() override
    {
        audio->stop();
        editor.reset();
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    }

    // The files the session loads: long loud samples, a patch, a kit, a
    // pattern and a MIDI map, made by a processor of their own.
    void files()
    {
        for (int k = 0; k < 4; ++k)
            kqvtest::writeAudioFile(sample(k), kqvtest::AudioFileFormat::wav, loudChannels(20000 + 5000 * k), 44100.0,
                                    16);
        auto maker = kqvtest::makeProcessor();
        kqv::Synth808& e = *maker->engine;
        e.patterns[0].length = 12;
        e.patterns[0].steps[3].rows[kqv::BD] = 1;
        e.automation.record(kqv::kBDlevel, 0, 2, 0.25f);
        kqv::setHostParameter(*maker, kqv::kBDlevel, 0.3f);
        EXPECT_TRUE(maker->loadSample(0, 0, sample(0).getFullPathName().toRawUTF8()));
        EXPECT_TRUE(maker->savePatch(file("patch.kqv").getFullPathName().toRawUTF8()));
        EXPECT_TRUE(maker->saveKit(file("kit.pcm").getFullPathName().toRawUTF8()));
        EXPECT_TRUE(maker->writeMidiMapFile(file("map.map").getFullPathName().toRawUTF8()));
    }

    static kqvtest::Channels loudChannels(int frames)
    {
        kqvtest::Channels c(1, std::vector<float>(size_t(frames)));
        for (int i = 0; i < frames; ++i)
            c[0][size_t(i)] = 0.8f * float(std::sin(0.05 * i));
        return c;
    }

    juce::File file(const juce::String& name) const { return data.file("session/" + name); }
    juce::File sample(int k) const { return file("sample" + juce::String(k) + ".wav"); }

    // A control of this name reports `value`, with Shift held or not.
    void report(const juce::String& name, double value, bool shift = false)
    {
        juce::Slider control;
        control.setName(name);
        control.setRange(-1000.0, 1000.0, 0.0);
        control.setValue(value, juce::dontSendNotification);
        juce::ModifierKeys::currentModifiers =
            shift ? juce::ModifierKeys(juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
        editor->sliderValueChanged(&control);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    }

    void press(const juce::String& name, bool shift = false)
    {
        report(name, 1.0, shift);
        report(name, 0.0, shift);
    }

    void optionsItem(int item, juce::Array<juce::File> chosen = {})
    {
        editor->menuResult = item;
        editor->files = std::move(chosen);
        editor->showOptionsMenu();
    }

    void patternItem(int item, juce::Array<juce::File> chosen = {})
    {
        editor->menuResult = item;
        editor->files = std::move(chosen);
        editor->showPatternMenu();
    }

    void partItem(int part, int item, juce::Array<juce::File> chosen = {})
    {
        editor->menuResult = item;
        editor->files = std::move(chosen);
        editor->showPartMenu(part, false);
    }

    // Every kind of edit the message thread makes, each a step of the session.
    std::vector<std::function<void(std::mt19937&)>> edits()
    {
        const auto pick = [](std::mt19937& r, int n) { return int(r() % unsigned(n)); };
        const auto unit = [](std::mt19937& r) { return float(r() % 1001) / 1000.0f; };
        static const char* const knobs[] = {"BDLEVEL", "SDTONE", "CHDECAY", "PCFCUTOFF", "VOLUMEKNOB", "ACLEVEL"};
        static const char* const selects[] = {"ACSELECT", "BDSELECT", "SDSELECT", "CHSELECT", "PCFSELECT"};
        return {
            [=](std::mt19937& r) { report(knobs[pick(r, 6)], unit(r)); },
            [=](std::mt19937& r) {
                press(juce::String("STEPBUTTON") + juce::String(1 + pick(r, 16)).paddedLeft('0', 2));
            },
            [=](std::mt19937& r) { press(selects[pick(r, 5)]); },
            [=](std::mt19937& r) { press(selects[pick(r, 5)], true); },
            [=](std::mt19937& r) { press(juce::String("OUTPUTSELECT") + juce::String(1 + pick(r, 11))); },
            [=](std::mt19937& r) { press(juce::String("FXBUTTON") + juce::String(1 + pick(r, 11))); },
            [=](std::mt19937& r) {
                report("PATTERNROCKER", pick(r, 2) == 0 ? 0.0 : 2.0);
                report("PATTERNROCKER", 1.0);
            },
            [=](std::mt19937& r) {
                report("STEPSROCKER", pick(r, 2) == 0 ? 0.0 : 2.0);
                editor->timerCallback();
                report("STEPSROCKER", 1.0);
            },
            [=](std::mt19937& r) { report("TEMPOROCKER", pick(r, 2) == 0 ? 0.0 : 2.0); report("TEMPOROCKER", 1.0); },
            [=](std::mt19937& r) { report("PATTERNDIGITS", pick(r, 16)); },
            [=](std::mt19937& r) { report("STEPSDIGITS", 1 + pick(r, 32)); },
            [=](std::mt19937& r) { report("TEMPOKNOB", 60 + pick(r, 120)); },
            [=](std::mt19937& r) { report("SHUFFLEAMOUNT", unit(r)); },
            [=](std::mt19937& r) { report("FLAMAMOUNT", unit(r)); },
            [=](std::mt19937& r) { report("PRESCALE", pick(r, 4)); },
            [=](std::mt19937&) { press("SHUFFLEBUTTON"); },
            [=](std::mt19937&) { press("FLAMBUTTON"); },
            [=](std::mt19937&) { press("EDITSTEPS"); },
            [=](std::mt19937&) { press("STARTSTOPBUTTON"); },
            [=](std::mt19937& r) { press("CLEARBUTTON", pick(r, 4) == 0); },
            [=](std::mt19937&) { press("MIDILED"); },
            [=](std::mt19937& r) { report("SYNCSWITCH", pick(r, 2)); },
            [=](std::mt19937& r) { report("MODESWITCH", pick(r, 2)); },
            [=](std::mt19937&) { press("Menu"); },
            [=](std::mt19937& r) { patternItem(kqv::kClearPatternItem + pick(r, 16)); },
            [=](std::mt19937& r) {
                static const int items[] = {kqv::kMidiLearnItem,        kqv::kResetMidiMapItem,
                                            kqv::kOutputLimiterItem,    kqv::kMultiOutItem,
                                            kqv::kMidiNoteTriggerItem,  kqv::kSet505Item,
                                            kqv::kSet808Item,           kqv::kSetPcmItem,
                                            kqv::kImprovedModelItem,    kqv::kPatternParametersItem,
                                            kqv::kMultiPitchItem,       kqv::kLatchPitchItem};
                optionsItem(items[pick(r, 12)]);
            },
            [=](std::mt19937& r) {
                static const int items[] = {kqv::kPart505Item, kqv::kPart606Item, kqv::kPart808Item,
                                            kqv::kPart909Item, kqv::kPartSamplerItem};
                partItem(pick(r, 11), items[pick(r, 5)]);
            },
            [=](std::mt19937& r) { partItem(pick(r, 11), kqv::kPartChooseSampleItem, {sample(pick(r, 4))}); },
            [=](std::mt19937& r) { editor->chooseSample(pick(r, 11)); }, // previews nothing, cancelled
            [=](std::mt19937& r) {
                editor->files = {sample(pick(r, 4)), sample(pick(r, 4))};
                editor->chooseSample(pick(r, 11));
            },
            [=](std::mt19937&) { optionsItem(kqv::kLoadPatchItem, {file("patch.kqv")}); },
            [=](std::mt19937&) { optionsItem(kqv::kLoadKitItem, {file("kit.pcm")}); },
            [=](std::mt19937&) { optionsItem(kqv::kLoadPatternItem, {file("patch.kqv")}); },
            [=](std::mt19937&) { optionsItem(kqv::kLoadPatchItem, {}); }, // previews nothing, cancelled
            [=](std::mt19937&) { optionsItem(kqv::kSavePatchItem, {file("saved.kqv")}); },
            [=](std::mt19937&) { optionsItem(kqv::kSaveKitItem, {file("saved.pcm")}); },
            [=](std::mt19937&) { optionsItem(kqv::kLoadMidiMapItem, {file("map.map")}); },
            [=](std::mt19937&) { optionsItem(kqv::kSaveMidiMapItem, {file("saved.map")}); },
            [=](std::mt19937&) { patternItem(kqv::kImportPatternItem, {file("patch.kqv")}); },
            [=](std::mt19937&) { patternItem(kqv::kExportPatternItem, {file("exported.kqv")}); },
            [=](std::mt19937& r) { processor->selectPattern(pick(r, 16)); },
            [=](std::mt19937& r) { visitUntouchedPattern(kFirstUntouchedPattern + pick(r, kUntouchedPatternCount)); },
            [=](std::mt19937&) { processor->getStateInformation(savedState); },
            [=](std::mt19937&) {
                if (savedState.getSize() > 0)
                    processor->setStateInformation(savedState.getData(), int(savedState.getSize()));
            },
            [=](std::mt19937&) { editor->timerCallback(); },
        };
    }

    // Switches to an untouched pattern and back, with no controller in
    // flight that could set its parameters meanwhile (MIDI learn may be on).
    void visitUntouchedPattern(int p)
    {
        audio->playingMidi = false;
        audio->waitBlocks(1);
        const int back = processor->engine->currentPattern;
        processor->selectPattern(p);
        editor->timerCallback();
        audio->waitBlocks(1);
        processor->selectPattern(back);
        audio->playingMidi = true;
    }

    testing_support::ScopedDataFolder data;
    editortest::QuietTrace quiet;
    editortest::SavedSkinSettings skin;
    std::unique_ptr<PluginProcessor> processor;
    std::unique_ptr<ScriptedEditor> editor;
    std::unique_ptr<AudioThread> audio;
    juce::MemoryBlock savedState;
    float witness[kUntouchedPatternCount][kqv::kEngineParameterCount] = {};
};

TEST_F(EditorConcurrency, EveryKindOfEditBesideTheAudioThread)
{
    audio->start();
    const auto steps = edits();
    std::mt19937 random(20261214);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    int done = 0;
    while (std::chrono::steady_clock::now() < end || done < 400) {
        steps[random() % steps.size()](random);
        if (++done % 8 == 0)
            editor->timerCallback();
    }
    audio->waitBlocks(2);
    audio->stop();

    EXPECT_TRUE(audio->allFinite);
    EXPECT_GT(audio->blocks.load(), 100);
    // Pattern switches never carry one pattern's values into another.
    for (int p = 0; p < kUntouchedPatternCount; ++p)
        for (int i = 0; i < kqv::kEngineParameterCount; ++i)
            if (i != kqv::kMasterVolume)
                ASSERT_EQ(processor->engine->getPatternParameter(i, kFirstUntouchedPattern + p), witness[p][i])
                    << "pattern " << kFirstUntouchedPattern + p << ", parameter " << i;
}

// The kit players, all playing long samples from the audio thread's notes,
// stop when the MIDI lamp stops them while the audio thread renders: none
// goes on playing its sample.
TEST_F(EditorConcurrency, StoppedPlayersFallSilent)
{
    report("SYNCSWITCH", 0);
    for (int part = 0; part < kqv::kPartCount; ++part) {
        editor->files = {sample(part % 4)};
        editor->chooseSample(part);
    }
    const auto playersAtRest = [&] {
        return processor->editEngine([](kqv::Synth808& e) {
            int n = 0;
            for (auto& player : e.kitPlayers[std::clamp(e.currentPattern, 0, kqv::kPatternCount - 1)])
                n += player->isAtRest() ? 1 : 0;
            return n;
        });
    };
    audio->start();
    for (int round = 0; round < 20; ++round) {
        audio->playingMidi = true;
        audio->waitBlocks(3);
        ASSERT_LT(playersAtRest(), kqv::kPartCount) << "round " << round;
        audio->playingMidi = false;
        press("MIDILED");
        audio->waitBlocks(4);
        EXPECT_EQ(playersAtRest(), kqv::kPartCount) << "round " << round;
    }
}

// Automation recorded from host automation while the PCF row is written:
// once writing is switched off and the automation cleared, the table stays
// empty, although the host goes on moving the parameter.
TEST_F(EditorConcurrency, ClearedAutomationStaysEmpty)
{
    const auto points = [&] {
        const juce::ScopedLock lock(processor->getCallbackLock());
        int n = 0;
        const kqv::AutomationTable& table = processor->engine->automation;
        for (int i = 0; i < std::clamp(int(table.count), 0, kqv::AutomationTable::kCapacity); ++i)
            n += table.points[i].isFree() ? 0 : 1;
        return n;
    };
    audio->playingMidi = false;
    audio->automating = true;
    audio->start();
    press("STARTSTOPBUTTON");
    for (int round = 0; round < 20; ++round) {
        if (processor->engine->patternWrite == 0)
            press("CLEARBUTTON"); // write mode on
        press("PCFSELECT");
        audio->waitBlocks(4);
        ASSERT_GT(points(), 0) << "round " << round;
        press("CLEARBUTTON"); // write mode off
        patternItem(round % 2 == 0 ? kqv::kClearAllAutomationItem : kqv::kClearPatternAutomationItem);
        EXPECT_EQ(points(), 0) << "round " << round;
        audio->waitBlocks(3);
        EXPECT_EQ(points(), 0) << "round " << round;
    }
}

} // namespace
