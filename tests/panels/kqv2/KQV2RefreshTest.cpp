// How the KQV2 panel shows engine and processor state, takes dropped sample
// files, moves when dragged and paints its background.

#include "panels/controls/buttons/CustomMultiStateButton.h"
#include "panels/controls/buttons/CustomTextButton.h"
#include "tests/panels/support/KQV2PanelFixture.h"

#include <cmath>
#include <cstring>

using paneltest::KQV2PanelFixture;

namespace {

// Reads the state index of STEPBUTTON0 to STEPBUTTON15 in key order, so a case's expected list
// compares key by key.
std::vector<int> stepStates(KQV2PanelFixture& f)
{
    std::vector<int> states;
    for (int n = 0; n < 16; ++n)
        states.push_back(f.control<CustomMultiStateButton>("STEPBUTTON" + juce::String(n)).getStateIndex());
    return states;
}

// Returns the numbers of the STEPLIGHT buttons whose toggle is on, in ascending order.
std::vector<int> litLights(KQV2PanelFixture& f)
{
    std::vector<int> lit;
    for (int n = 0; n < 16; ++n)
        if (f.control<juce::Button>("STEPLIGHT" + juce::String(n)).getToggleState())
            lit.push_back(n);
    return lit;
}

// Writes a 441-sample mono 16-bit WAV at 44100 Hz, replacing any existing file. The writer owns
// the released stream and is destroyed when the function returns, which completes the file before
// any drop reads it.
juce::File writeWave(const juce::File& file)
{
    juce::AudioBuffer<float> buffer(1, 441);
    for (int i = 0; i < 441; ++i)
        buffer.setSample(0, i, 0.5f * std::sin(float(i) * 0.2f));
    file.deleteFile();
    auto stream = file.createOutputStream();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream.release(), 44100.0, 1, 16, {}, 0));
    writer->writeFromAudioSampleBuffer(buffer, 0, 441);
    return file;
}

// Builds a left-button event at the given position with the given mouse-down position; the last
// argument marks it as dragged only when the two points differ.
juce::MouseEvent mouseAt(juce::Component& c, juce::Point<float> at, juce::Point<float> downAt)
{
    const auto time = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &c, &c, time, downAt, time, 1, at != downAt);
}

} // namespace

TEST_F(KQV2PanelFixture, StepKeysShowCodesFlamsOrTheQueuedPattern)
{
    struct Case {
        const char* what;
        bool write;
        bool flamEdit;
        int page;
        int current, next, step;
        std::vector<int> states;
    };
    // In write mode the BD row holds codes 0, 1, 2, 3, 5 (1 with the flam
    // flag) at steps 0 to 4 and 1 at 16 + 2.
    const Case cases[] = {
        {"codes", true, false, 0, 0, 0, 0, {0, 1, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"flams", true, true, 0, 0, 0, 0, {0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"second page", true, false, 16, 0, 0, 0, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"pattern 20 on page 16, on the beat", false, false, 16, 20, 20, 1,
         {0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"pattern 20 on page 16, off the beat", false, false, 16, 20, 20, 2,
         {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"pattern 20 on page 0", false, false, 0, 20, 20, 0, std::vector<int>(16, 0)},
        {"pattern 5 queued, odd step", false, false, 0, 3, 5, 3, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"pattern 5 queued, even step", false, false, 0, 3, 5, 6, {0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine.currentPattern = c.current;
        engine.nextPattern = c.next;
        auto& p = engine.patterns[c.current];
        p.clearSteps();
        const uint8_t codes[5] = {0, 1, 2, 3, 5};
        for (int s = 0; s < 5; ++s)
            p.steps[s].rows[1] = codes[s];
        // Step 18 is key 2 once the page offset is 16.
        p.steps[18].rows[1] = 1;
        engine.editPart = 1;
        engine.patternWrite = c.write ? 1 : 0;
        engine.flamEditMode = c.flamEdit ? 1 : 0;
        engine.stepPageOffset = c.page;
        engine.currentStep = c.step;
        panel.refreshFromProcessor();
        EXPECT_EQ(stepStates(*this), c.states);
    }
}

TEST_F(KQV2PanelFixture, StepLightsShowTheDraggedLengthOrBlinkThePlayingStep)
{
    auto& length = control<juce::Slider>("PATTERNLENGTH");
    engine.stepPageOffset = 16;
    engine.patterns[0].length = 20;
    panel.sliderDragStarted(&length);
    panel.refreshFromProcessor();
    // While the length is being dragged, the lights show the length on the current page: length 20
    // on page 16 lights steps 16–19 as keys 0–3, and length 16 lights none there.
    EXPECT_EQ(litLights(*this), (std::vector<int>{0, 1, 2, 3}));
    engine.patterns[0].length = 16;
    panel.refreshFromProcessor();
    EXPECT_TRUE(litLights(*this).empty());
    // Ending the drag before the blink checks lets the lights show the playing step again.
    panel.sliderDragEnded(&length);

    // The playing step, counted from the page, on every second refresh.
    engine.stepPageOffset = 0;
    engine.currentStep = 5;
    engine.samplesPerStep = 5000.0;
    // The counter stands halfway through a 5000-sample step at step 5.
    engine.stepSampleCounter = 2500;
    // The blink phase is read before the two refreshes: with phase 0 the first refresh lights key
    // 5 and the second is dark, otherwise the reverse.
    const int phase = panel.getBlinkPhase();
    panel.refreshFromProcessor();
    const auto first = litLights(*this);
    panel.refreshFromProcessor();
    const auto second = litLights(*this);
    EXPECT_EQ(phase == 0 ? first : second, std::vector<int>{5});
    EXPECT_TRUE((phase == 0 ? second : first).empty());
    // Two refreshes with zero samples per step cover both blink phases; the test only requires
    // that they return.
    engine.samplesPerStep = 0.0;
    panel.refreshFromProcessor();
    panel.refreshFromProcessor();
}

TEST_F(KQV2PanelFixture, LabelsDigitsSwitchesAndToggles)
{
    // Model parameters 47 to 57 take multiples of 1/16. Several values, and 1.0, leave the label
    // empty.
    const std::pair<float, const char*> labels[] = {
        {0.0f, "808"},         {1.0f / 16, "909"}, {2.0f / 16, "606"}, {3.0f / 16, "PCM"}, {4.0f / 16, ""},
        {5.0f / 16, "505"},    {6.0f / 16, ""},    {7.0f / 16, "707"}, {8.0f / 16, "727"}, {9.0f / 16, ""},
        {1.0f, ""},
    };
    for (int i = 0; i < 11; ++i)
        kqv::setHostParameter(*processor, 47 + i, labels[i].first);
    auto& p = engine.patterns[7];
    p.length = 12;
    p.scale = 1;
    p.shuffle = 127;
    p.shuffleOn = 1;
    p.flam = 0;
    engine.currentPattern = engine.nextPattern = 7;
    engine.stepPageOffset = 16;
    engine.patternWrite = 1;
    engine.flamEditMode = 1;
    engine.running = 1;
    engine.currentStep = 1;
    processor->tempo = 133.0;
    processor->syncMode = 0;
    processor->midiMode = 1;
    processor->midiActivity = 3;
    panel.refreshFromProcessor();

    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(control<juce::Button>("INSSELECT" + juce::String(i + 1)).getButtonText(), labels[i].second) << i;
    // On page 16 the keys are numbered 17 to 32 in two digits; on page 0 key 8 reads "09".
    EXPECT_EQ(control<juce::Button>("STEPBUTTON0").getButtonText(), "17");
    EXPECT_EQ(control<juce::Button>("STEPBUTTON15").getButtonText(), "32");
    // Expected readouts: pattern 7 shows 8 (counting from 1), scale 1 shows PRESCALE 2 (3 −
    // scale), shuffle 127 shows 1 (127 / 127), and page 16 shows EDITSTEPS 1.
    const std::pair<const char*, double> values[] = {
        {"PATTERNLENGTH", 12}, {"PATTERNDIGITS", 8}, {"TEMPODIGITS", 133}, {"PRESCALE", 2}, {"SYNCMODE", 0},
        {"MIDIMODE", 1},       {"EDITSTEPS", 1},     {"SHIUFFLEAMOUNT", 1}, {"FLAMAMOUNT", 0},
    };
    for (const auto& [id, value] : values)
        EXPECT_DOUBLE_EQ(control<juce::Slider>(id).getValue(), value) << id;
    for (const char* id : {"SHUFFLEENABLE", "FLAMEDIT", "MIDILIGHT"})
        EXPECT_TRUE(control<juce::Button>(id).getToggleState()) << id;
    EXPECT_TRUE(dynamic_cast<juce::Button*>(panel.getControl(121))->getToggleState()) << "WRITE";
    // RUNSTOP shows 2 at step 1, 1 at step 2 and 0 once stopped.
    EXPECT_EQ(control<CustomMultiStateButton>("RUNSTOP").getStateIndex(), 2) << "on the beat";

    engine.currentStep = 2;
    engine.patternWrite = 0;
    panel.refreshFromProcessor();
    EXPECT_EQ(control<juce::Button>("STEPBUTTON0").getButtonText(), "17");
    EXPECT_EQ(control<CustomMultiStateButton>("RUNSTOP").getStateIndex(), 1);
    EXPECT_FALSE(dynamic_cast<juce::Button*>(panel.getControl(121))->getToggleState());
    engine.running = 0;
    engine.stepPageOffset = 0;
    panel.refreshFromProcessor();
    EXPECT_EQ(control<CustomMultiStateButton>("RUNSTOP").getStateIndex(), 0);
    EXPECT_EQ(control<juce::Button>("STEPBUTTON8").getButtonText(), "09");
}

TEST_F(KQV2PanelFixture, PartLightsSendsMutesAndSelectorsFollowTheEngine)
{
    engine.lastTriggeredStep.rows[1] = 2;
    engine.lastTriggeredStep.rows[12] = 1;
    engine.lastTriggeredStep.spare = 9;
    engine.patternWrite = 1;
    engine.editPart = 3;
    engine.usePatternParameters = 1;
    engine.patternParameters[0][59] = 0.0f;
    // The engine stores 0 for send 59 while the host holds 1, so FXBUTTON1 shows which of the two
    // the panel reads.
    kqv::setHostParameter(*processor, 59, 1.0f);
    engine.patternParameters[0][60] = 1.0f;
    engine.patternParameters[0][70] = 1.0f;
    panel.refreshFromProcessor();

    // Rows 1 (BD) and 12 (PCF) were triggered, so those keys glow and SD does not.
    EXPECT_FLOAT_EQ(control<CustomTextButton>("BDSELECT").getGlow(), 1.0f);
    EXPECT_FLOAT_EQ(control<CustomTextButton>("PCFSELECT").getGlow(), 1.0f);
    EXPECT_FLOAT_EQ(control<CustomTextButton>("SDSELECT").getGlow(), 0.0f);
    const kqv::PatternStep cleared{};
    EXPECT_EQ(std::memcmp(&engine.lastTriggeredStep, &cleared, sizeof cleared), 0);
    EXPECT_FALSE(control<juce::Button>("FXBUTTON1").getToggleState()) << "the engine's value, not the host's";
    EXPECT_TRUE(control<juce::Button>("FXBUTTON2").getToggleState());
    EXPECT_TRUE(control<juce::Button>("BDMUTE").getToggleState());
    EXPECT_FALSE(control<juce::Button>("SDMUTE").getToggleState());
    for (const char* id : {"ACSELECT", "BDSELECT", "SDSELECT", "MTSELECT", "PCFSELECT"})
        EXPECT_FALSE(control<juce::Button>(id).getToggleState()) << id;
    // In write mode, edit part 3 lights LTSELECT and no other listed selector.
    EXPECT_TRUE(control<juce::Button>("LTSELECT").getToggleState());

    // With pattern parameters off, the send keys follow engine.parameters instead, so FXBUTTON1
    // turns on from slot 59.
    engine.usePatternParameters = 0;
    engine.parameters[59].value = 1.0f;
    engine.patternWrite = 0;
    panel.refreshFromProcessor();
    EXPECT_TRUE(control<juce::Button>("FXBUTTON1").getToggleState());
    EXPECT_FALSE(control<juce::Button>("FXBUTTON2").getToggleState());
    EXPECT_FALSE(control<juce::Button>("LTSELECT").getToggleState());
}

TEST_F(KQV2PanelFixture, TableKnobsShowStoredOrAutomatedValuesAndNothingIsWritten)
{
    engine.currentPattern = 4;
    engine.usePatternParameters = 1;
    engine.patternParameters[4][kqv::kBDlevel] = 0.25f;
    engine.patternParameters[4][kqv::kBDtone] = 0.5f;
    engine.parameters[kqv::kBDtone].value = 0.75f;
    engine.automation.record(kqv::kBDtone, 4, 17, 0.75f);
    engine.patternParameters[4][131] = 0.5f; // BD pan: not in the control-name table
    engine.lastTouchedParameter = 12;

    std::vector<float> before;
    for (const auto& slot : engine.parameters)
        before.push_back(slot.value);
    notifications.changed.clear();
    panel.refreshFromProcessor();

    EXPECT_DOUBLE_EQ(control<juce::Slider>("BDLEVEL").getValue(), 0.25);
    // BD tone shows the 0.75 recorded as automation in pattern 4, not the stored 0.5.
    EXPECT_DOUBLE_EQ(control<juce::Slider>("BDTONE").getValue(), 0.75) << "automated in this pattern";
    EXPECT_DOUBLE_EQ(control<juce::Slider>("BDPAN").getValue(), 0.0);
    EXPECT_TRUE(notifications.changed.empty());
    EXPECT_EQ(engine.lastTouchedParameter, 12);
    // The refresh leaves every engine parameter, the last-touched index (12) and the host
    // notifications untouched.
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(engine.parameters[i].value, before[i]) << i;
}

TEST_F(KQV2PanelFixture, DroppedFilesLoadIntoThePartUnderThePointerAndTheNextOnes)
{
    const auto folder = data.root.getChildFile("drop");
    folder.createDirectory();
    const juce::StringArray files = {writeWave(folder.getChildFile("one.wav")).getFullPathName(),
                                     writeWave(folder.getChildFile("two.wav")).getFullPathName(),
                                     writeWave(folder.getChildFile("three.wav")).getFullPathName()};
    const auto centre = control<juce::Component>("INSSELECT10").getBounds().getCentre();
    EXPECT_TRUE(panel.isInterestedInFileDrag(files));

    // Outside every selector, or with no files, nothing happens.
    panel.filesDropped(files, 5, 5);
    panel.filesDropped({}, centre.x, centre.y);
    EXPECT_TRUE(notifications.changed.empty());
    EXPECT_EQ(engine.editPart, 0);

    const float bdSelect = host(47);
    const float chSelectBefore = host(55);
    // Kit paths are kept per pattern, so the drop fills pattern 2's entries.
    engine.currentPattern = 2;
    panel.filesDropped(files, centre.x, centre.y);
    // Selector n maps to edit part n, kit entry n − 1 and model parameter 46 + n. The drop on
    // selector 10 fills parts 9 and 10 and switches parameters 56 and 57 to 3/16, the value shown
    // as "PCM". The third file has no part left after 10.
    EXPECT_EQ(engine.editPart, 10);
    EXPECT_STREQ(engine.kitPaths.path(2, 9).c_str(), files[0].toRawUTF8());
    EXPECT_STREQ(engine.kitPaths.path(2, 10).c_str(), files[1].toRawUTF8());
    EXPECT_FLOAT_EQ(host(56), 0.1875f);
    EXPECT_FLOAT_EQ(host(57), 0.1875f);
    EXPECT_FLOAT_EQ(host(55), chSelectBefore) << "the part before the target keeps its model";
    EXPECT_FLOAT_EQ(host(47), bdSelect);
    EXPECT_EQ(notifications.changed, (std::vector<int>{56, 57}));

    // A file that does not decode still switches the part to its sampler.
    const auto text = folder.getChildFile("notes.txt");
    text.replaceWithText("not a sample");
    const auto first = control<juce::Component>("INSSELECT1").getBounds().getCentre();
    const std::string pathBefore = engine.kitPaths.path(2, 0);
    // A file that does not decode still sets parameter 47 to 3/16 and selects part 1, but keeps
    // the old kit path.
    panel.filesDropped({text.getFullPathName()}, first.x, first.y);
    EXPECT_FLOAT_EQ(host(47), 0.1875f);
    EXPECT_EQ(engine.kitPaths.path(2, 0), pathBefore);
    EXPECT_EQ(engine.editPart, 1);
}

TEST_F(KQV2PanelFixture, FileDragMarksTheSelectorUnderThePointerAndTurnsAllRed)
{
    const auto over = control<juce::Component>("INSSELECT3").getBounds().getCentre();
    // While dragging files, only the selector under the pointer is toggled on, and every selector
    // is coloured red.
    panel.fileDragMove({"a.wav"}, over.x, over.y);
    for (int i = 1; i <= 11; ++i) {
        auto& selector = control<juce::Button>("INSSELECT" + juce::String(i));
        EXPECT_EQ(selector.getToggleState(), i == 3) << i;
        EXPECT_EQ(selector.findColour(juce::TextButton::buttonColourId).getARGB(), 0xFFFF0000u) << i;
    }
    panel.fileDragExit({"a.wav"});
    // After exit and a move outside every selector, all toggles are off but the red colour is
    // kept.
    panel.fileDragMove({"a.wav"}, 2, 2);
    for (int i = 1; i <= 11; ++i) {
        auto& selector = control<juce::Button>("INSSELECT" + juce::String(i));
        EXPECT_FALSE(selector.getToggleState());
        EXPECT_EQ(selector.findColour(juce::TextButton::buttonColourId).getARGB(), 0xFFFF0000u) << "stays red";
    }
}

TEST_F(KQV2PanelFixture, MouseDragMovesThePanelAndPaintDrawsTheStretchedBackground)
{
    panel.mouseDown(mouseAt(panel, {100.0f, 100.0f}, {100.0f, 100.0f}));
    // Dragging from (100, 100) to (130, 90) moves the panel by (30, −10) from the origin.
    panel.mouseDrag(mouseAt(panel, {130.0f, 90.0f}, {100.0f, 100.0f}));
    EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(30, -10, 1280, 720));
    panel.setTopLeftPosition(0, 0);

    juce::Image painted(juce::Image::ARGB, 1280, 720, true);
    {
        juce::Graphics g(painted);
        panel.paint(g);
    }
    // The expected image is black overlaid with the background stretched to 1280 × 720, compared
    // at four sample points.
    juce::Image expected(juce::Image::ARGB, 1280, 720, true);
    {
        juce::Graphics g(expected);
        g.fillAll(juce::Colours::black);
        panel.getBackground()->drawWithin(g, {0.0f, 0.0f, 1280.0f, 720.0f}, juce::RectanglePlacement::stretchToFit,
                                          1.0f);
    }
    for (const auto& at : {juce::Point<int>(5, 5), juce::Point<int>(640, 20), juce::Point<int>(1279, 719),
                           juce::Point<int>(600, 560)})
        EXPECT_EQ(painted.getPixelAt(at.x, at.y), expected.getPixelAt(at.x, at.y)) << at.toString();
    EXPECT_NE(painted.getPixelAt(640, 20), juce::Colours::black) << "the background is drawn";
}
