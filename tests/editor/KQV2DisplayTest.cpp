// The front panel's refresh from processor and engine states, without a
// single notification, and sample files dropped onto the part selectors.

#include "editor/KQV2Display.h"
#include "editor/controls/CIlluButton.h"
#include "editor/controls/CMovieBitmap.h"
#include "editor/skin/SkinLoader.h"
#include "processor/parameters/HostParameterAccess.h"
#include "processor/PluginProcessor.h"
#include "support/ProcessorTestKit.h"
#include "support/ScopedDataFolder.h"

#include "util/Trace.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Fixture that builds a processor, binds its engine and a panel to it, and loads the default skin
// into the panel before each test. The trace sink it installs is reset again in the destructor.
class FrontPanel : public testing::Test {
protected:
    FrontPanel()
    {
        kqv::setTraceSink({});
        // Runs in the constructor body, after every member below has been initialized in
        // declaration order, so both panel and images already exist here.
        SkinLoader::loadSkin(panel, juce::File(), kqv::kDefaultSkinFileName, images, nullptr);
    }
    ~FrontPanel() override { kqv::resetTraceSink(); }

    // The name must belong to a control of the loaded skin that is a juce::Slider, because the
    // result of the cast is used without a check.
    double value(const char* name) { return dynamic_cast<juce::Slider*>(panel.findControl(name))->getValue(); }
    CIlluButton& lamp(const char* name) { return *dynamic_cast<CIlluButton*>(panel.findControl(name)); }
    CMovieBitmap& picture(const char* name) { return *dynamic_cast<CMovieBitmap*>(panel.findControl(name)); }

    // Builds the names STEPBUTTON01 to STEPBUTTON16 by zero-padding k to two digits, so k = 7
    // gives "STEPBUTTON07". Element 0 of the result is button 1.
    std::vector<int> stepLamps()
    {
        std::vector<int> lamps;
        for (int k = 1; k <= 16; ++k)
            lamps.push_back(lamp(("STEPBUTTON" + juce::String(k).paddedLeft('0', 2)).toRawUTF8()).litIndex);
        return lamps;
    }

    // Declared before engine and panel because both are initialized from it, and members are
    // initialized in the order they are declared.
    std::unique_ptr<PluginProcessor> processor = kqvtest::makeProcessor();
    kqv::Synth808& engine = *processor->engine;
    KQV2Display panel{*processor};
    SkinImageList images;
};

TEST_F(FrontPanel, TransportPatternAndModes)
{
    engine.running = 1;
    processor->midiActivity = 3;
    processor->syncMode = 0;
    processor->midiMode = 2;
    processor->tempo = 133.3;
    engine.currentPattern = 12;
    engine.stepPageOffset = 16;
    kqv::Pattern& p = engine.patterns[12];
    p.length = 24;
    p.shuffle = 127;
    p.shuffleOn = 1;
    p.flam = 64;
    p.scale = 0;
    engine.flamEditMode = 1;
    engine.patternWrite = 0;
    engine.usePatternParameters = 1;
    engine.patternParameters[12][59 + 2] = 1.0f; // LT fx
    engine.patternParameters[12][70] = 1.0f;     // BD mute
    engine.patternParameters[12][6] = 0.3f;      // BD level
    engine.patternParameters[12][59] = 0.0f;     // BD fx
    engine.patternParameters[12][71] = 0.0f;     // SD mute
    // A single refresh has to carry every value in the table below.
    panel.refreshFromProcessor();

    struct Row {
        const char* name;
        double want;
    };
    // The table pairs these inputs with these results: tempo 133.3 shows as 133, shuffle 127 as 1,
    // scale 0 as PRESCALE 3, LT's fx parameter as FXBUTTON3 and BD's mute as OUTPUTSELECT1.
    const Row rows[] = {
        {"MIDILED", 1},       {"SYNCSWITCH", 0},     {"MODESWITCH", 1},       {"TEMPOKNOB", 133},
        {"TEMPODIGITS", 133}, {"PATTERNDIGITS", 12}, {"EDITSTEPS", 1},        {"STEPSDIGITS", 24},
        {"SHUFFLEAMOUNT", 1}, {"FLAMAMOUNT", 0.504}, {"PRESCALE", 3},         {"FXBUTTON3", 1},
        {"FXBUTTON1", 0},     {"OUTPUTSELECT1", 1},  {"OUTPUTSELECT2", 0},    {"BDLEVEL", 0.3},
    };
    // The control name is streamed into each failure so a failing row can be identified.
    for (const Row& r : rows)
        EXPECT_NEAR(value(r.name), r.want, 1e-6) << r.name;
    EXPECT_EQ(lamp("STARTSTOPBUTTON").litIndex, 1);
    EXPECT_EQ(lamp("SHUFFLEBUTTON").litIndex, 1);
    EXPECT_EQ(lamp("FLAMBUTTON").litIndex, 1);
    EXPECT_EQ(lamp("CLEARBUTTON").litIndex, 0);

    // In the second refresh, stopping turns the start lamp dark, scale 3 maps to PRESCALE 0, and
    // write mode lights CLEARBUTTON.
    engine.running = 0;
    p.scale = 3;
    engine.patternWrite = 1;
    panel.refreshFromProcessor();
    EXPECT_EQ(lamp("STARTSTOPBUTTON").litIndex, 0);
    EXPECT_EQ(value("PRESCALE"), 0);
    EXPECT_EQ(lamp("CLEARBUTTON").litIndex, 1);
}

TEST_F(FrontPanel, StepButtonsWhileWritingAndSelecting)
{
    struct Case {
        const char* what;
        std::function<void(kqv::Synth808&)> set;
        std::vector<int> lamps;
    };
    // Write mode with BD as the edit part. BD gets codes on steps 0, 1, 2, 4 and 16, and SD gets a
    // code only on step 3, so an SD lamp would show that parts other than the edit part leak into
    // the display.
    auto writing = [](int page, int flamEdit) {
        return [page, flamEdit](kqv::Synth808& e) {
            e.patternWrite = 1;
            e.editPart = kqv::BD;
            e.flamEditMode = flamEdit;
            e.stepPageOffset = page;
            kqv::Pattern& p = e.patterns[e.currentPattern];
            p.steps[0].rows[kqv::BD] = 1;
            p.steps[1].rows[kqv::BD] = 2;
            p.steps[2].rows[kqv::BD] = kqv::kStepFlamFlag | 1;
            p.steps[3].rows[kqv::SD] = 1;
            p.steps[4].rows[kqv::BD] = 0x08 | kqv::kStepFlamFlag; // a carried bit beside the flam flag
            p.steps[16].rows[kqv::BD] = 2;
        };
    };
    // Select mode maps a pattern to button pattern minus page plus one. For example, pattern 3 on
    // page 0 gives button 4, and pattern 20 on page 16 gives button 5. A pattern below the page
    // shows nothing.
    auto selecting = [](int current, int next, int step, int page) {
        return [=](kqv::Synth808& e) {
            e.patternWrite = 0;
            e.currentPattern = current;
            e.nextPattern = next;
            e.currentStep = step;
            e.stepPageOffset = page;
        };
    };
    // only(button, level) sets the 1-based button's slot of sixteen zeros. For example, only(4, 2)
    // sets element 3 to 2.
    std::vector<int> none(16, 0);
    auto only = [](int button, int level) {
        std::vector<int> lamps(16, 0);
        lamps[size_t(button - 1)] = level;
        return lamps;
    };
    // The cases run in order on one engine, so steps written by the writing cases stay in place
    // while the selecting cases run. Flam edit lights steps 2 and 4, the ones carrying the flam
    // flag, while code mode shows step 4's code as 0.
    const Case cases[] = {
        {"codes of the edit part", writing(0, 0), {1, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"flam flags", writing(0, 1), {0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"second page", writing(16, 0), only(1, 2)},
        {"pattern 3 playing, steps 0 and 1: lit", selecting(3, 3, 1, 0), only(4, 2)},
        {"pattern 3 playing, step 2: dark", selecting(3, 3, 2, 0), none},
        {"pattern 3 playing, step 5: lit", selecting(3, 3, 5, 0), only(4, 2)},
        {"pattern 5 queued, even step", selecting(3, 5, 4, 0), only(6, 2)},
        {"pattern 5 queued, odd step", selecting(3, 5, 7, 0), none},
        {"pattern 3 below the page", selecting(3, 3, 0, 16), none},
        {"pattern 20 on the second page", selecting(20, 20, 0, 16), only(5, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set(engine);
        panel.refreshFromProcessor();
        EXPECT_EQ(stepLamps(), c.lamps);
    }
}

// Triggered parts flash at half level, the edit part fades in, and each refresh clears the trigger
// marks it has read.
TEST_F(FrontPanel, PartLampsConsumeTheTriggerMarks)
{
    engine.editPart = kqv::SD;
    // Value-initializing the step zeroes every row and the spare field, so only the three marks
    // below are set.
    engine.lastTriggeredStep = {};
    engine.lastTriggeredStep.rows[kqv::BD] = 1;
    engine.lastTriggeredStep.rows[kqv::SD] = 2;
    engine.lastTriggeredStep.rows[kqv::PCFRow] = 1;
    panel.refreshFromProcessor();
    EXPECT_EQ(lamp("SDSELECT").litIndex, 1);
    EXPECT_FLOAT_EQ(lamp("SDSELECT").litLevel, 0.5f) << "the edit part fades in, not flashes";
    EXPECT_EQ(lamp("BDSELECT").litIndex, 0);
    EXPECT_FLOAT_EQ(lamp("BDSELECT").litLevel, 0.5f) << "a triggered part flashes at half level";
    EXPECT_FLOAT_EQ(lamp("PCFSELECT").litLevel, 0.5f);
    EXPECT_FLOAT_EQ(lamp("HTSELECT").litLevel, 0.0f);
    for (uint8_t row : engine.lastTriggeredStep.rows)
        EXPECT_EQ(row, 0) << "the marks are consumed";
    EXPECT_EQ(engine.lastTriggeredStep.spare, 0);

    panel.refreshFromProcessor();
    // On the next refresh, with no new marks, the flash drops from 0.5 to 0.25 while the edit part
    // rises from 0.5 to 0.75.
    EXPECT_FLOAT_EQ(lamp("BDSELECT").litLevel, 0.25f) << "and fades";
    EXPECT_FLOAT_EQ(lamp("SDSELECT").litLevel, 0.75f);
}

TEST_F(FrontPanel, RunningStepLedBlinks)
{
    // With 150 samples counted at 100 per step, the test expects STEPLED07 to blink rather than
    // STEPLED06.
    engine.currentStep = 5;
    engine.stepPageOffset = 0;
    engine.samplesPerStep = 100.0;
    engine.stepSampleCounter = 150;
    std::vector<double> led7;
    std::vector<double> others;
    // Four refreshes expose the blink as dark, lit, dark, lit, while the neighbouring LEDs and LED
    // 1 stay off.
    for (int i = 0; i < 4; ++i) {
        panel.refreshFromProcessor();
        led7.push_back(value("STEPLED07"));
        others.push_back(value("STEPLED06") + value("STEPLED08") + value("STEPLED01"));
    }
    EXPECT_EQ(led7, (std::vector<double>{0, 1, 0, 1}));
    EXPECT_EQ(others, (std::vector<double>{0, 0, 0, 0}));

    engine.samplesPerStep = 0.0; // no step length: no running LED, no undefined arithmetic
    // Two refreshes cover both blink phases, so a lit phase cannot pass unseen.
    panel.refreshFromProcessor();
    panel.refreshFromProcessor();
    for (int k = 1; k <= 16; ++k)
        EXPECT_EQ(value(("STEPLED" + juce::String(k).paddedLeft('0', 2)).toRawUTF8()), 0.0);
}

TEST_F(FrontPanel, BoundControlsShowAutomationAndModelPictures)
{
    const int p = engine.currentPattern;
    engine.usePatternParameters = 1;
    engine.patternParameters[p][6] = 0.3f;
    engine.parameters[6].value = 0.8f;
    // Each model picture's frame is the stored value times 16: 1/16 gives frame 1, 0.1875 gives 3,
    // 8/16 gives 8 and 0 gives 0. Frames run from 0 to 8 in steps of 1.
    engine.patternParameters[p][47] = 1.0f / 16.0f;    // BD: 909
    engine.patternParameters[p][47 + 2] = 0.1875f;     // LT: the part's sample player
    engine.patternParameters[p][47 + 10] = 8.0f / 16.0f; // CH: 727
    engine.patternParameters[p][47 + 1] = 0.0f;          // SD: 808
    panel.refreshFromProcessor();
    EXPECT_FLOAT_EQ(float(value("BDLEVEL")), 0.3f) << "the pattern's stored value";
    EXPECT_FLOAT_EQ(picture("INSSELECT1").frameValue, 1.0f);
    EXPECT_FLOAT_EQ(picture("INSSELECT3").frameValue, 3.0f);
    EXPECT_FLOAT_EQ(picture("INSSELECT11").frameValue, 8.0f);
    EXPECT_FLOAT_EQ(picture("INSSELECT2").frameValue, 0.0f);
    EXPECT_EQ(picture("INSSELECT1").getMaximum(), 8.0);
    EXPECT_EQ(picture("INSSELECT1").getInterval(), 1.0);

    // Once automation is recorded for parameter 6 in this pattern, the control follows the
    // engine's value of 0.8 instead of the stored 0.3.
    engine.automation.record(6, p, 3, 0.5f);
    panel.refreshFromProcessor();
    EXPECT_FLOAT_EQ(float(value("BDLEVEL")), 0.8f) << "automated: the engine's current value";

    engine.automation.clear();
    engine.usePatternParameters = 0;
    panel.refreshFromProcessor();
    EXPECT_FLOAT_EQ(float(value("BDLEVEL")), 0.8f) << "pattern parameters off: the current value";
}

// Counts every report any control of the panel sends.
struct AllReports : juce::Slider::Listener {
    int count = 0;
    // Counts calls from any slider it is attached to, without telling them apart.
    void sliderValueChanged(juce::Slider*) override { ++count; }
};

TEST_F(FrontPanel, RefreshNotifiesNoListener)
{
    for (int i = 0; i < 5; ++i) // the rockers' report of their rest position, from building the skin
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    AllReports reports;
    // Only controls that are juce::Slider instances can report, so every other control is skipped.
    for (auto& c : panel.controls)
        if (auto* s = dynamic_cast<juce::Slider*>(c.get()))
            s->addListener(&reports);
    // Each round changes running state, tempo, pattern, shuffle, level, model and a trigger mark,
    // so every kind of refresh gets a chance to report.
    for (int round = 0; round < 3; ++round) {
        engine.running = round % 2;
        processor->tempo = 90.0 + round;
        engine.currentPattern = round;
        engine.patterns[round].shuffle = int8_t(10 * round + 5);
        engine.patternParameters[round][6] = 0.1f * float(round + 1);
        engine.patternParameters[round][47] = float(round) / 16.0f;
        engine.lastTriggeredStep.rows[kqv::CH] = 1;
        panel.refreshFromProcessor();
    }
    // Running the dispatch loop again delivers any asynchronous report before the count is
    // checked.
    for (int i = 0; i < 5; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    EXPECT_EQ(reports.count, 0);
    // The last round's shuffle is 10 * 2 + 5 = 25, so the control shows 25/127 while the engine
    // keeps 25.
    EXPECT_NEAR(value("SHUFFLEAMOUNT"), 25.0 / 127.0, 0.001) << "moved, not written back";
    EXPECT_EQ(engine.patterns[2].shuffle, 25);
}

// A panel with no skin loaded still consumes trigger marks on refresh. Setting a control value and
// dropping files find no control and do nothing, and findControl returns nullptr.
TEST_F(FrontPanel, PanelWithoutControls)
{
    KQV2Display empty(*processor);
    engine.lastTriggeredStep.rows[kqv::BD] = 1;
    empty.refreshFromProcessor();
    EXPECT_EQ(engine.lastTriggeredStep.rows[kqv::BD], 0);
    empty.setControlValue("BDLEVEL", 0.5);
    empty.filesDropped({"/nowhere.wav"}, 10, 10);
    EXPECT_EQ(empty.findControl("STARTSTOPBUTTON"), nullptr);
}

void writeWav(const juce::File& file, float level)
{
    // Deleting the file first lets the writer start on an empty file instead of an older one.
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(file), 44100.0, 1, 16, {}, 0));
    ASSERT_NE(writer, nullptr);
    // 4410 mono samples at 44100 Hz give a 0.1 s sine scaled by level, so the two files differ
    // only in amplitude.
    juce::AudioBuffer<float> buffer(1, 4410);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample(0, i, level * std::sin(0.05f * float(i)));
    writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
}

TEST_F(FrontPanel, DroppedFilesLoadTheFirstIntoThePartUnderThePointer)
{
    testing_support::ScopedDataFolder data;
    const juce::File first = data.file("drops/first.wav");
    const juce::File second = data.file("drops/second.wav");
    writeWav(first, 0.5f);
    writeWav(second, 0.25f);
    const juce::StringArray files{first.getFullPathName(), second.getFullPathName()};
    engine.currentPattern = 7;
    engine.editPart = kqv::BD;

    // INSSELECT3 is part 2 (LT) and INSSELECT4 is its neighbour, so a highlight on the wrong
    // selector would show.
    CMovieBitmap& lt = picture("INSSELECT3");
    CMovieBitmap& mt = picture("INSSELECT4");
    const auto inside = lt.getBounds().getCentre();
    panel.fileDragEnter(files, inside.x, inside.y);
    EXPECT_TRUE(panel.fileDragActive);
    panel.fileDragMove(files, inside.x, inside.y);
    EXPECT_TRUE(lt.highlighted);
    EXPECT_FALSE(mt.highlighted);
    panel.fileDragMove(files, lt.getRight(), inside.y); // just outside: the right edge is not inside
    EXPECT_FALSE(lt.highlighted);
    panel.fileDragMove(files, inside.x, inside.y);
    // The drop loads only the first file, into pattern 7's part 2, and leaves part 3 without the
    // second file. It then sets LT's model parameter (47 + 2) to 0.1875, makes LT the edit part,
    // and clears both the highlight and the drag flag.
    panel.filesDropped(files, inside.x, inside.y);

    EXPECT_STREQ(engine.kitPaths.path(7, 2).c_str(), first.getFullPathName().toRawUTF8());
    EXPECT_STRNE(engine.kitPaths.path(7, 3).c_str(), second.getFullPathName().toRawUTF8());
    EXPECT_FLOAT_EQ(kqv::getHostParameter(*processor, 49), 0.1875f);
    EXPECT_EQ(engine.editPart, kqv::LT);
    EXPECT_FALSE(lt.highlighted);
    EXPECT_FALSE(panel.fileDragActive);

    // A drop outside every selector only ends the drag.
    panel.fileDragEnter(files, 0, 0);
    // The drop at (1, 1) misses every selector, so the edit part stays LT and only the drag ends.
    panel.filesDropped(files, 1, 1);
    EXPECT_EQ(engine.editPart, kqv::LT);
    EXPECT_FALSE(panel.fileDragActive);
}

} // namespace
