#pragma once
// A user working the editor while the audio thread plays: every kind of
// edit the message thread makes, each through the real handler (panel
// controls, the KQV2 and Tarn panels' controls, the pattern, options and
// part menus, the choosers with their previews, sample, patch, kit, pattern
// and map files, file drops, ReBirth and SysEx imports, pattern switches,
// state save and restore, an older state, the timer), and the host's state
// calls from a thread of its own, as named steps that take a random
// generator. The concurrency test runs them in a seeded random order; the
// edit lock benchmark times each kind.

#include "editor/menus/OptionsMenu.h"
#include "editor/menus/PartMenu.h"
#include "editor/menus/PatternMenu.h"
#include "processor/parameters/HostParameterAccess.h"
#include "processor/PluginProcessor.h"
#include "tests/editor/support/HostSimulation.h"
#include "tests/processor/formats/ImportFileBytes.h"

#include "params/ParameterNames.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace editortest {

class EditingSession {
public:
    struct Edit {
        const char* kind;
        std::function<void(std::mt19937&)> run;
    };

    // Patterns the session switches to only to switch away again at once.
    static constexpr int kFirstVisitedPattern = 120;
    static constexpr int kVisitedPatternCount = 8;
    static constexpr int kSampleCount = 4;

    EditingSession(PluginProcessor& p, ScriptedEditor& e, AudioThread& a, const juce::File& filesFolder)
        : processor(p), editor(e), audio(a), folder(filesFolder)
    {
    }

    // The files the session loads: long loud samples, a patch, a kit and a
    // MIDI map, made by a processor of their own. False when one could not
    // be written.
    bool makeFiles() const
    {
        bool ok = true;
        for (int k = 0; k < kSampleCount; ++k)
            ok = writeLoudSample(sample(k), 20000 + 5000 * k) && ok;
        PluginProcessor maker;
        kqv::Synth808& e = *maker.engine;
        e.patterns[0].length = 12;
        e.patterns[0].steps[3].rows[kqv::BD] = 1;
        e.automation.record(kqv::kBDlevel, 0, 2, 0.25f);
        kqv::setHostParameter(maker, kqv::kBDlevel, 0.3f);
        ok = maker.loadSample(0, 0, sample(0).getFullPathName().toRawUTF8()) && ok;
        ok = maker.savePatch(file("patch.kqv").getFullPathName().toRawUTF8()) && ok;
        ok = maker.saveKit(file("kit.pcm").getFullPathName().toRawUTF8()) && ok;
        ok = maker.writeMidiMapFile(file("map.map").getFullPathName().toRawUTF8()) && ok;
        const kqvtest::Bytes song = kqvtest::song(
            {kqvtest::drums808(3, kqvtest::numberedRecords()), kqvtest::drums909(5, kqvtest::numberedRecords())});
        const kqvtest::Bytes dump = kqvtest::dump(kqvtest::markedImage());
        ok = file("song.rbs").replaceWithData(song.data(), song.size()) && ok;
        ok = file("dump.syx").replaceWithData(dump.data(), dump.size()) && ok;
        return ok;
    }

    // A state as the program wrote it before the raw blocks: per-pattern
    // elements, one kit, a controller element of the old form.
    juce::MemoryBlock olderState() const
    {
        juce::XmlElement root("MYPLUGINSETTINGS");
        root.setAttribute("Tempo", 128.0);
        auto* section = root.createNewChildElement("KQV2");
        section->setAttribute("NumberOfParameters", 2);
        section->setAttribute("Parameter0", 0.5);
        section->setAttribute("Parameter1", 0.25);
        auto* pattern = section->createNewChildElement("KQV2Pattern3");
        pattern->setAttribute("length", 12);
        pattern->createNewChildElement("Step0")->setAttribute("Flags1", 1);
        auto* kit = section->createNewChildElement("KQV2PCMPack");
        kit->setAttribute("pcmname0", sample(1).getFullPathName());
        root.createNewChildElement("midicc")->createNewChildElement("midicc20")->setAttribute("controller", 6);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary(root, block);
        return block;
    }

    juce::File file(const juce::String& name) const { return folder.getChildFile(name); }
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
        editor.sliderValueChanged(&control);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    }

    void press(const juce::String& name, bool shift = false)
    {
        report(name, 1.0, shift);
        report(name, 0.0, shift);
    }

    void optionsItem(int item, juce::Array<juce::File> chosen = {})
    {
        editor.menuResult = item;
        editor.files = std::move(chosen);
        editor.showOptionsMenu();
    }

    void patternItem(int item, juce::Array<juce::File> chosen = {})
    {
        editor.menuResult = item;
        editor.files = std::move(chosen);
        editor.showPatternMenu();
    }

    void partItem(int part, int item, juce::Array<juce::File> chosen = {})
    {
        editor.menuResult = item;
        editor.files = std::move(chosen);
        editor.showPartMenu(part, false);
    }

    // Switches to one of the visited patterns and back, with no controller
    // in flight that could set its parameters meanwhile (MIDI learn may be
    // on): nothing edits the visited patterns.
    void visitPattern(int p)
    {
        audio.playingMidi = false;
        audio.waitBlocks(1);
        const int back = processor.getCurrentPattern();
        processor.selectPattern(p);
        editor.timerCallback();
        audio.waitBlocks(1);
        processor.selectPattern(back);
        audio.playingMidi = true;
    }

    std::vector<Edit> edits()
    {
        static const char* const knobs[] = {"BDLEVEL", "SDTONE", "CHDECAY", "PCFCUTOFF", "VOLUMEKNOB", "ACLEVEL"};
        static const char* const selects[] = {"ACSELECT", "BDSELECT", "SDSELECT", "CHSELECT", "PCFSELECT"};
        static const int optionItems[] = {kqv::kMidiLearnItem,       kqv::kResetMidiMapItem,
                                          kqv::kOutputLimiterItem,   kqv::kMultiOutItem,
                                          kqv::kMidiNoteTriggerItem, kqv::kSet505Item,
                                          kqv::kSet808Item,          kqv::kSetPcmItem,
                                          kqv::kImprovedModelItem,   kqv::kPatternParametersItem,
                                          kqv::kMultiPitchItem,      kqv::kLatchPitchItem};
        static const int modelItems[] = {kqv::kPart505Item, kqv::kPart606Item, kqv::kPart808Item, kqv::kPart909Item,
                                         kqv::kPartSamplerItem};
        const auto pick = [](std::mt19937& r, int n) { return int(r() % unsigned(n)); };
        const auto unit = [](std::mt19937& r) { return float(r() % 1001) / 1000.0f; };
        const auto numbered = [](const char* prefix, int n) { return juce::String(prefix) + juce::String(n); };
        return {
            {"knob", [=](std::mt19937& r) { report(knobs[pick(r, 6)], unit(r)); }},
            {"step button",
             [=](std::mt19937& r) {
                 press(juce::String("STEPBUTTON") + juce::String(1 + pick(r, 16)).paddedLeft('0', 2));
             }},
            {"part select", [=](std::mt19937& r) { press(selects[pick(r, 5)]); }},
            {"part hit", [=](std::mt19937& r) { press(selects[pick(r, 5)], true); }},
            {"mute", [=](std::mt19937& r) { press(numbered("OUTPUTSELECT", 1 + pick(r, 11))); }},
            {"fx send", [=](std::mt19937& r) { press(numbered("FXBUTTON", 1 + pick(r, 11))); }},
            {"all mutes", [=](std::mt19937&) { press("Menu"); }},
            {"pattern rocker",
             [=](std::mt19937& r) {
                 report("PATTERNROCKER", pick(r, 2) == 0 ? 0.0 : 2.0);
                 report("PATTERNROCKER", 1.0);
             }},
            {"length rocker held",
             [=](std::mt19937& r) {
                 report("STEPSROCKER", pick(r, 2) == 0 ? 0.0 : 2.0);
                 for (int tick = 0; tick < 12; ++tick)
                     editor.timerCallback();
                 report("STEPSROCKER", 1.0);
             }},
            {"tempo rocker",
             [=](std::mt19937& r) {
                 report("TEMPOROCKER", pick(r, 2) == 0 ? 0.0 : 2.0);
                 report("TEMPOROCKER", 1.0);
             }},
            {"pattern digits", [=](std::mt19937& r) { report("PATTERNDIGITS", pick(r, 16)); }},
            {"length digits", [=](std::mt19937& r) { report("STEPSDIGITS", 1 + pick(r, 32)); }},
            {"tempo knob", [=](std::mt19937& r) { report("TEMPOKNOB", 60 + pick(r, 120)); }},
            {"shuffle and flam",
             [=](std::mt19937& r) {
                 report(pick(r, 2) == 0 ? "SHUFFLEAMOUNT" : "FLAMAMOUNT", unit(r));
                 press(pick(r, 2) == 0 ? "SHUFFLEBUTTON" : "FLAMBUTTON");
             }},
            {"time scale", [=](std::mt19937& r) { report("PRESCALE", pick(r, 4)); }},
            {"page", [=](std::mt19937&) { press("EDITSTEPS"); }},
            {"start and stop", [=](std::mt19937&) { press("STARTSTOPBUTTON"); }},
            {"write switch and clear", [=](std::mt19937& r) { press("CLEARBUTTON", pick(r, 4) == 0); }},
            {"stop kit players", [=](std::mt19937&) { press("MIDILED"); }},
            {"sync and mode switches",
             [=](std::mt19937& r) { report(pick(r, 2) == 0 ? "SYNCSWITCH" : "MODESWITCH", pick(r, 2)); }},
            {"pattern menu", [=](std::mt19937& r) { patternItem(kqv::kClearPatternItem + pick(r, 16)); }},
            {"options menu", [=](std::mt19937& r) { optionsItem(optionItems[pick(r, 12)]); }},
            {"part menu model", [=](std::mt19937& r) { partItem(pick(r, 11), modelItems[pick(r, 5)]); }},
            {"part menu sample",
             [=](std::mt19937& r) {
                 partItem(pick(r, 11), kqv::kPartChooseSampleItem, {sample(pick(r, kSampleCount))});
             }},
            {"sample chooser cancelled", [=](std::mt19937& r) { editor.chooseSample(pick(r, 11)); }},
            {"sample chooser two files",
             [=](std::mt19937& r) {
                 editor.files = {sample(pick(r, kSampleCount)), sample(pick(r, kSampleCount))};
                 editor.chooseSample(pick(r, 11));
             }},
            {"load patch", [=](std::mt19937&) { optionsItem(kqv::kLoadPatchItem, {file("patch.kqv")}); }},
            {"load patch cancelled", [=](std::mt19937&) { optionsItem(kqv::kLoadPatchItem, {}); }},
            {"load kit", [=](std::mt19937&) { optionsItem(kqv::kLoadKitItem, {file("kit.pcm")}); }},
            {"load pattern", [=](std::mt19937&) { optionsItem(kqv::kLoadPatternItem, {file("patch.kqv")}); }},
            {"save patch", [=](std::mt19937&) { optionsItem(kqv::kSavePatchItem, {file("saved.kqv")}); }},
            {"save kit", [=](std::mt19937&) { optionsItem(kqv::kSaveKitItem, {file("saved.pcm")}); }},
            {"load MIDI map", [=](std::mt19937&) { optionsItem(kqv::kLoadMidiMapItem, {file("map.map")}); }},
            {"save MIDI map", [=](std::mt19937&) { optionsItem(kqv::kSaveMidiMapItem, {file("saved.map")}); }},
            {"import pattern", [=](std::mt19937&) { patternItem(kqv::kImportPatternItem, {file("patch.kqv")}); }},
            {"export pattern", [=](std::mt19937&) { patternItem(kqv::kExportPatternItem, {file("exported.kqv")}); }},
            {"select pattern", [=](std::mt19937& r) { processor.selectPattern(pick(r, 16)); }},
            {"visit pattern",
             [=](std::mt19937& r) { visitPattern(kFirstVisitedPattern + pick(r, kVisitedPatternCount)); }},
            {"import ReBirth", [=](std::mt19937&) { optionsItem(kqv::kImportRebirthItem, {file("song.rbs")}); }},
            {"import ReBirth, PCF written",
             [=](std::mt19937&) {
                 writePcfRow();
                 optionsItem(kqv::kImportRebirthItem, {file("song.rbs")});
             }},
            {"import SysEx", [=](std::mt19937&) { optionsItem(kqv::kImportSysexItem, {file("dump.syx")}); }},
            {"KQV2 panel control", [=](std::mt19937& r) { workPanelControl(editor.kqv2Panel, r); }},
            {"Tarn panel control", [=](std::mt19937& r) { workPanelControl(editor.tarnPanel, r); }},
            {"drop on front panel", [=](std::mt19937& r) { dropOnFrontPanel(r); }},
            {"drop on KQV2 panel", [=](std::mt19937& r) { dropOnKqv2Panel(r); }},
            {"save state", [=](std::mt19937&) { processor.getStateInformation(savedState); }},
            {"restore state",
             [=](std::mt19937&) {
                 if (savedState.getSize() == 0)
                     processor.getStateInformation(savedState);
                 processor.setStateInformation(savedState.getData(), int(savedState.getSize()));
             }},
            {"restore older state",
             [=](std::mt19937&) {
                 const juce::MemoryBlock older = olderState();
                 processor.setStateInformation(older.getData(), int(older.getSize()));
             }},
            {"save state, host thread",
             [=](std::mt19937&) { hostWorker.run([=] { processor.getStateInformation(hostState); }); }},
            {"restore state, host thread",
             [=](std::mt19937&) {
                 hostWorker.run([=] {
                     if (hostState.getSize() == 0)
                         processor.getStateInformation(hostState);
                     processor.setStateInformation(hostState.getData(), int(hostState.getSize()));
                 });
             }},
            {"timer tick", [=](std::mt19937&) { editor.timerCallback(); }},
        };
    }

    // Write mode on, and the PCF row the edited one: parameter changes are
    // recorded as automation.
    void writePcfRow()
    {
        if (processor.readEngine([](const kqv::Synth808& e) { return e.patternWrite; }) == 0)
            press("CLEARBUTTON");
        press("PCFSELECT");
    }

    // A control of an alternative panel, as the framework reports it: a
    // button clicked (its toggle state flipped first) or a slider moved to
    // a value of its range. Menus the panel asks for are cancelled.
    template <typename Panel>
    void workPanelControl(Panel& panel, std::mt19937& r)
    {
        editor.menuResult = 0;
        editor.files = {};
        const int count = panel.getNumControls();
        if (count == 0)
            return;
        juce::Component* control = panel.getControl(int(r() % unsigned(count)));
        if (auto* button = dynamic_cast<juce::Button*>(control)) {
            button->setToggleState(!button->getToggleState(), juce::dontSendNotification);
            panel.buttonClicked(button);
        } else if (auto* slider = dynamic_cast<juce::Slider*>(control)) {
            const auto range = slider->getRange();
            slider->setValue(range.getStart() + range.getLength() * double(r() % 1001) / 1000.0,
                             juce::sendNotificationSync);
        }
        stayOutOfVisitedPatterns();
    }

    // A panel's pattern controls may choose any pattern: one of the visited
    // ones is left at once, before any edit can change its values.
    void stayOutOfVisitedPatterns()
    {
        const auto chosen = processor.readEngine(
            [](const kqv::Synth808& e) { return std::max(e.currentPattern, e.nextPattern); });
        if (chosen >= kFirstVisitedPattern)
            processor.selectPattern(chosen % 16);
    }

    // One or two samples dropped on a part's selector of the front panel or
    // on a model button of the KQV2 panel.
    void dropOnFrontPanel(std::mt19937& r)
    {
        if (editor.frontPanel == nullptr)
            return;
        const juce::String name = "INSSELECT" + juce::String(1 + int(r() % kqv::kPartCount));
        if (juce::Component* selector = editor.frontPanel->findControl(name)) {
            const auto centre = selector->getBounds().getCentre();
            editor.frontPanel->filesDropped(droppedFiles(r), centre.x, centre.y);
        }
    }

    void dropOnKqv2Panel(std::mt19937& r)
    {
        KQV2Editor& panel = editor.kqv2Panel;
        std::vector<juce::Component*> selectors;
        for (int i = 0; i < panel.getNumControls(); ++i)
            if (panel.getItem(i).role == kqv2::Role::modelButton)
                selectors.push_back(panel.getControl(i));
        if (selectors.empty())
            return;
        const auto centre = selectors[r() % selectors.size()]->getBounds().getCentre();
        panel.filesDropped(droppedFiles(r), centre.x, centre.y);
    }

    juce::StringArray droppedFiles(std::mt19937& r) const
    {
        juce::StringArray files;
        for (int n = 1 + int(r() % 2); n > 0; --n)
            files.add(sample(int(r() % kSampleCount)).getFullPathName());
        return files;
    }

private:
    // A mono 16-bit WAV of a loud sine.
    static bool writeLoudSample(const juce::File& f, int frames)
    {
        juce::AudioBuffer<float> buffer(1, frames);
        for (int i = 0; i < frames; ++i)
            buffer.setSample(0, i, 0.8f * float(std::sin(0.05 * i)));
        f.getParentDirectory().createDirectory();
        f.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(new juce::FileOutputStream(f), 44100.0, 1, 16, {}, 0));
        return writer != nullptr && writer->writeFromAudioSampleBuffer(buffer, 0, frames);
    }

    PluginProcessor& processor;
    ScriptedEditor& editor;
    AudioThread& audio;
    juce::File folder;
    juce::MemoryBlock savedState;
    juce::MemoryBlock hostState;
    // The host's worker thread that saves and restores its project.
    HostWorker hostWorker;
};

} // namespace editortest
