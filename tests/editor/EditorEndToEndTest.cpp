// The editor in the two deliverables, driven with real X pointer events
// (xdotool) under the test's X display:
// - the standalone program: starting in pattern-select mode, switch to write
//   mode, select the bass drum, program steps 1 and 5, press start, close the
//   window; the state the program saved holds the steps;
// - the VST3 plug-in, its editor opened by a host: a drag on a knob changes
//   the host parameter, inside one gesture.

#include "editor/KQV2Display.h"
#include "editor/skin/SkinLoader.h"
#include "processor/PluginProcessor.h"
#include "support/HostRecorder.h"
#include "support/HostedPlugin.h"
#include "support/ScopedDataFolder.h"
#include "support/StandaloneProgram.h"
#include "tests/panels/support/PanelTestKit.h"

#include "util/Trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kPanelWidth = 760;
constexpr int kPanelHeight = 897;

// Where the default skin puts a control on the panel.
juce::Rectangle<int> controlBounds(const char* name)
{
    kqv::setTraceSink({});
    PluginProcessor processor;
    KQV2Display panel(processor);
    SkinImageList images;
    SkinLoader::loadSkin(panel, juce::File(), kqv::kDefaultSkinFileName, images, nullptr);
    kqv::resetTraceSink();
    auto* control = panel.findControl(name);
    return control != nullptr ? control->getBounds() : juce::Rectangle<int>();
}

juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "KQV1x";
    options.filenameSuffix = ".settings";
    return options;
}

TEST(EditorEndToEnd, StandaloneProgramKeepsTheStepsClickedOnThePanel)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display (run the tests under xvfb-run)";
    juce::TemporaryFile home;
    ASSERT_TRUE(home.getFile().createDirectory());
    const juce::File settings = kqvtest::StandaloneProgram::settingsFile(home.getFile());
    testing_support::ScopedDataFolder data;

    // The program starts from a saved state in pattern-select mode.
    {
        PluginProcessor seed;
        seed.engine->patternWrite = 0;
        juce::MemoryBlock state;
        seed.getStateInformation(state);
        settings.getParentDirectory().createDirectory();
        juce::PropertiesFile file(settings, settingsOptions());
        file.setValue("filterState", state.toBase64Encoding());
        ASSERT_TRUE(file.save());
    }

    kqvtest::StandaloneProgram program(
        home.getFile(), {juce::String(kqv::kInstallPathVariable) + "=" + data.folder.getFullPathName()});
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitForWindow()) << program.problem;
    juce::Thread::sleep(1000); // the window maps and paints
    // The panel fills the window below its title bar, inside its border.
    const auto window = program.windowBounds();
    const int left = (window.getWidth() - kPanelWidth) / 2;
    const int top = window.getHeight() - kPanelHeight - left;
    ASSERT_GE(left, 0);
    ASSERT_GE(top, 0);
    for (const char* name : {"CLEARBUTTON", "BDSELECT", "STEPBUTTON01", "STEPBUTTON05", "STARTSTOPBUTTON"}) {
        const auto centre = controlBounds(name).getCentre();
        ASSERT_NE(centre, juce::Point<int>()) << name;
        ASSERT_TRUE(program.click(left + centre.x, top + centre.y)) << name;
    }
    ASSERT_TRUE(program.closeAndWait()) << "the program did not end after its window closed";
    EXPECT_EQ(program.exitCode(), 0u);

    juce::PropertiesFile saved(settings, settingsOptions());
    juce::MemoryBlock state;
    ASSERT_TRUE(state.fromBase64Encoding(saved.getValue("filterState")));
    PluginProcessor restored;
    restored.setStateInformation(state.getData(), int(state.getSize()));
    const kqv::Synth808& engine = *restored.engine;
    EXPECT_EQ(engine.patternWrite, 1);
    EXPECT_EQ(engine.currentPattern, 0);
    for (int step = 0; step < 32; ++step) {
        EXPECT_EQ(engine.patterns[0].steps[step].rows[kqv::BD], step == 0 || step == 4 ? 1 : 0) << step;
        EXPECT_EQ(engine.patterns[0].steps[step].rows[kqv::SD], 0) << step;
    }
    // The editor wrote its settings when the window closed.
    EXPECT_TRUE(data.folder.getChildFile("Gui.ini").existsAsFile());
}


TEST(EditorEndToEnd, HostedPluginsKnobChangesTheHostParameter)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display (run the tests under xvfb-run)";
    testing_support::ScopedDataFolder data;
    auto plugin = kqvtest::loadHostedPlugin();
    ASSERT_NE(plugin, nullptr);
    constexpr int kBdLevel = 6;
    auto* parameter = plugin->getParameters()[kBdLevel];
    ASSERT_EQ(parameter->getName(100), "BD level");
    kqvtest::HostRecorder host;
    plugin->addListener(&host);

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->getWidth(), kPanelWidth);
        EXPECT_EQ(editor->getHeight(), kPanelHeight);
        paneltest::ShownWindow window(editor->getWidth(), editor->getHeight());
        window.show(*editor, editor->getLocalBounds());
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1500);

        const float before = parameter->getValue();
        const auto knob = controlBounds("BDLEVEL").getCentre() + window.host.getScreenPosition();
        const juce::String x(knob.x);
        auto below = [&](int dy) { return juce::String(knob.y + dy); };
        ASSERT_TRUE(kqvtest::runXdotool({"mousemove", x, below(0), "sleep", "0.2", "mousedown", "1", "sleep", "0.1",
                                         "mousemove", x, below(20), "sleep", "0.1", "mousemove", x, below(60),
                                         "sleep", "0.1", "mouseup", "1", "sleep", "0.2"},
                                        true));
        juce::MessageManager::getInstance()->runDispatchLoopUntil(500);

        EXPECT_LT(parameter->getValue(), before - 0.05f);
        EXPECT_NE(std::find(host.changed.begin(), host.changed.end(), kBdLevel), host.changed.end());
        EXPECT_EQ(host.gestures, (std::vector<std::string>{"begin 6", "end 6"}));
    }
    plugin->removeListener(&host);
}

} // namespace
