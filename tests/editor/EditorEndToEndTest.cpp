// The editor in the two deliverables, driven with real X pointer events
// (xdotool) under the test's X display:
// - the standalone program: starting in pattern-select mode, switch to write
//   mode, select the bass drum, program steps 1 and 5, press start, close the
//   window; the state the program saved holds the steps;
// - the standalone program: the bass drum's instrument selector opens the
//   part menu, whose "909 Analog Emulation" item sets the bass drum's model
//   in the saved state;
// - the VST3 plug-in, its editor opened by a host: a drag on a knob changes
//   the host parameter, inside one gesture;
// - the standalone program on a skin of hostile images (damaged and
//   endless JPEGs, a GIF, a name above the data folder, one large PNG under
//   120 spellings, a FIFO, links to a device and out of the data folder, a
//   PNG whose data unpacks to a gigabyte): it shows the panel, the hostile
//   images empty, never opens the FIFO, and stays far below a gigabyte.

#include "editor/KQV2Display.h"
#include "editor/skin/SkinLoader.h"
#include "processor/parameters/HostParameterAccess.h"
#include "processor/PluginProcessor.h"
#include "support/HostRecorder.h"
#include "support/HostedPlugin.h"
#include "support/ScopedDataFolder.h"
#include "support/StandaloneProgram.h"
#include "tests/editor/images/support/TestPictures.h"
#include "tests/engine/support/WatchedFifo.h"
#include "tests/panels/support/PanelTestKit.h"

#include "util/Trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

#include <unistd.h>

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

// The standalone program on a temporary home and data folder, started from
// a saved state, its panel found in its window; closed, its saved state.
struct ProgramOnPanel {
    // Starts the program from the seed's state; false (with the reason as
    // a test failure) when its window does not show.
    bool start(PluginProcessor& seed)
    {
        if (!home.getFile().createDirectory())
            return false;
        juce::MemoryBlock state;
        seed.getStateInformation(state);
        settings.getParentDirectory().createDirectory();
        juce::PropertiesFile file(settings, settingsOptions());
        file.setValue("filterState", state.toBase64Encoding());
        if (!file.save() || !program.start())
            return false;
        if (!program.waitForWindow()) {
            ADD_FAILURE() << program.problem;
            return false;
        }
        juce::Thread::sleep(1000); // the window maps and paints
        // The panel fills the window below its title bar, inside its border.
        const auto window = program.windowBounds();
        panel.x = (window.getWidth() - kPanelWidth) / 2;
        panel.y = window.getHeight() - kPanelHeight - panel.x;
        return panel.x >= 0 && panel.y >= 0;
    }

    // A click on the centre of the default skin's control.
    bool clickControl(const char* name) const
    {
        const auto centre = controlBounds(name).getCentre();
        return centre != juce::Point<int>() && program.click(panel.x + centre.x, panel.y + centre.y);
    }

    // Closes the window; the state the program saved then.
    std::unique_ptr<PluginProcessor> closeAndRestore()
    {
        if (!program.closeAndWait()) {
            ADD_FAILURE() << "the program did not end after its window closed";
            return nullptr;
        }
        EXPECT_EQ(program.exitCode(), 0u);
        juce::PropertiesFile saved(settings, settingsOptions());
        juce::MemoryBlock state;
        if (!state.fromBase64Encoding(saved.getValue("filterState")))
            return nullptr;
        auto restored = std::make_unique<PluginProcessor>();
        restored->setStateInformation(state.getData(), int(state.getSize()));
        return restored;
    }

    juce::TemporaryFile home;
    juce::File settings = kqvtest::StandaloneProgram::settingsFile(home.getFile());
    testing_support::ScopedDataFolder data;
    kqvtest::StandaloneProgram program{
        home.getFile(), {juce::String(kqv::kInstallPathVariable) + "=" + data.folder.getFullPathName()}};
    juce::Point<int> panel;
};

TEST(EditorEndToEnd, StandaloneProgramKeepsTheStepsClickedOnThePanel)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display (run the tests under xvfb-run)";
    ProgramOnPanel run;
    // The program starts from a saved state in pattern-select mode.
    PluginProcessor seed;
    seed.engine->patternWrite = 0;
    ASSERT_TRUE(run.start(seed));
    for (const char* name : {"CLEARBUTTON", "BDSELECT", "STEPBUTTON01", "STEPBUTTON05", "STARTSTOPBUTTON"})
        ASSERT_TRUE(run.clickControl(name)) << name;

    const auto restored = run.closeAndRestore();
    ASSERT_NE(restored, nullptr);
    const kqv::Synth808& engine = *restored->engine;
    EXPECT_EQ(engine.patternWrite, 1);
    EXPECT_EQ(engine.currentPattern, 0);
    for (int step = 0; step < 32; ++step) {
        EXPECT_EQ(engine.patterns[0].steps[step].rows[kqv::BD], step == 0 || step == 4 ? 1 : 0) << step;
        EXPECT_EQ(engine.patterns[0].steps[step].rows[kqv::SD], 0) << step;
    }
    // The editor wrote its settings when the window closed.
    EXPECT_TRUE(run.data.folder.getChildFile("Gui.ini").existsAsFile());
}

// The bass drum's instrument selector opens the part menu at the pointer;
// a click on "909 Analog Emulation" makes the bass drum a 909 one.
TEST(EditorEndToEnd, StandalonePartMenuPicksTheBassDrumsModel)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display (run the tests under xvfb-run)";
    ProgramOnPanel run;
    PluginProcessor seed;
    // Host values stand on their own: with pattern parameters on, the saved
    // pattern's values (which only the audio blocks update, and the program
    // has no audio device here) would come back over them.
    seed.usePatternParameters = 0;
    kqv::setHostParameter(seed, kqv::kBDselect, 0.0f);
    kqv::setHostParameter(seed, kqv::kBDselect + 1, 0.0f);
    ASSERT_TRUE(run.start(seed));
    ASSERT_TRUE(run.program.focus());
    ASSERT_TRUE(run.clickControl("INSSELECT1"));

    // The menu's window, once it has stopped moving and sizing itself.
    juce::Rectangle<int> menu, before;
    for (int i = 0; i < 50 && (menu.isEmpty() || menu != before); ++i, juce::Thread::sleep(100)) {
        before = menu;
        menu = run.program.otherWindowBounds();
    }
    ASSERT_FALSE(menu.isEmpty()) << "no menu appeared";
    // The items of the default look: "505 PCM", "606 ...", "707 PCM", "727
    // PCM", "808 ...", "909 ..." from the top, one height each.
    juce::LookAndFeel_V4 look;
    int width = 0, height = 0;
    look.getIdealPopupMenuItemSize("909 Analog Emulation", false, -1, width, height);
    const int y = menu.getY() + look.getPopupMenuBorderSize() + 5 * height + height / 2;
    const int x = menu.getCentreX();
    // The menu takes a click only once it has seen the pointer over it and
    // the button down; on a busy machine its window may see neither in time,
    // so a click that left the menu open is given again, a little slower.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        const juce::String pause(0.2 * attempt + 0.2);
        ASSERT_TRUE(kqvtest::runXdotool({"mousemove", juce::String(x), juce::String(y), "sleep", pause, "mousedown",
                                         "1", "sleep", pause, "mouseup", "1", "sleep", "0.5"},
                                        false));
        if (run.program.otherWindowBounds().isEmpty())
            break;
        std::cerr << "the menu stayed open after click " << attempt << "\n";
    }
    EXPECT_TRUE(run.program.otherWindowBounds().isEmpty()) << "the menu stayed open";

    const auto restored = run.closeAndRestore();
    ASSERT_NE(restored, nullptr);
    EXPECT_FLOAT_EQ(kqv::getHostParameter(*restored, kqv::kBDselect), 0.0625f);
    EXPECT_FLOAT_EQ(kqv::getHostParameter(*restored, kqv::kBDselect + 1), 0.0f);
}

// A panel-sized background of one colour, and hostile images on top.
TEST(EditorEndToEnd, StandaloneShowsThePanelOfASkinOfHostileImages)
{
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display (run the tests under xvfb-run)";
    ProgramOnPanel run;
    const juce::Colour backgroundColour(0xFF2080C0);
    {
        juce::Image background(juce::Image::ARGB, kPanelWidth, kPanelHeight, false);
        background.clear(background.getBounds(), backgroundColour);
        juce::FileOutputStream out(run.data.file("Hostile/background.png"));
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(background, out));
        juce::Image big(juce::Image::ARGB, 4096, 4096, true);
        juce::FileOutputStream bigOut(run.data.file("Coal-Medium/big.png"));
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(big, bigOut));
    }
    const auto put = [&run](const char* name, const testpictures::Bytes& bytes) {
        return run.data.file(name).replaceWithData(bytes.data(), bytes.size());
    };
    ASSERT_TRUE(put("Hostile/components.jpg", testpictures::jpegScanOf200Components()));
    ASSERT_TRUE(put("Hostile/cut.jpg", testpictures::jpegCutOff()));
    ASSERT_TRUE(put("Hostile/progressive.jpg", testpictures::progressiveJpegCutInSecondScan()));
    ASSERT_TRUE(put("Hostile/claims.jpg", testpictures::jpegClaiming(65535, 65535)));
    ASSERT_TRUE(put("Hostile/picture.gif", testpictures::gif()));
    ASSERT_TRUE(put("../outside.png", testpictures::png(8, 8)));
    ASSERT_TRUE(put("Hostile/unpacking.png", testpictures::pngUnpackingTo(uint64_t(1) << 30)));
    // What an archive may carry besides pictures: a FIFO, links to a device
    // and out of the data folder, a folder link.
    const juce::String folder = run.data.folder.getFullPathName();
    kqvtest::WatchedFifo fifo((folder + "/Hostile/fifo.png").toStdString());
    ASSERT_TRUE(fifo.ok());
    ASSERT_EQ(::symlink("/dev/zero", (folder + "/Hostile/zero.png").toRawUTF8()), 0);
    ASSERT_EQ(::symlink("../../outside.png", (folder + "/Hostile/outside.png").toRawUTF8()), 0);
    ASSERT_EQ(::symlink(".", (folder + "/a").toRawUTF8()), 0);
    juce::String skin = "BACKGROUND \"Hostile/background.png\", 0,0,760,897\n";
    int n = 0;
    for (const char* name : {"Hostile/components.jpg", "Hostile/cut.jpg", "Hostile/progressive.jpg",
                             "Hostile/claims.jpg", "Hostile/picture.gif", "../outside.png", "Hostile/fifo.png",
                             "a/Hostile/zero.png", "a/a/Hostile/outside.png", "a/a/a/Hostile/unpacking.png"}) {
        skin << "BAD" << n << " \"" << name << "\", " << 100 + n % 10 * 50 << "," << 200 + n / 10 * 50
             << ",40,40,0\n";
        ++n;
    }
    juce::String dots;
    for (int i = 0; i < 120; ++i) {
        dots << "./";
        skin << "BIG" << i << " \"" << dots << "Coal-Medium/big.png\", " << 100 + i % 10 * 40 << ",300,40,40,0\n";
    }
    ASSERT_TRUE(run.data.file("Hostile.skn").replaceWithText(skin));
    ASSERT_TRUE(run.data.file("Gui.ini").replaceWithText("Skin = \"Hostile.skn\"\n"));

    PluginProcessor seed;
    ASSERT_TRUE(run.start(seed));
    // The panel shows its background where no control lies, and where a
    // hostile image's control lies: an empty image draws nothing.
    for (const auto& at : {juce::Point<int>(700, 500), juce::Point<int>(30, 700), juce::Point<int>(120, 220),
                           juce::Point<int>(370, 220), juce::Point<int>(420, 220), juce::Point<int>(520, 220)}) {
        const juce::Colour shown = run.program.pixelAt(run.panel.x + at.x, run.panel.y + at.y);
        EXPECT_EQ(shown.getARGB() & 0xFFFFFF, backgroundColour.getARGB() & 0xFFFFFF) << at.toString();
    }
    const juce::int64 peak = run.program.peakMemoryBytes();
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, juce::int64(512) << 20) << "one decoded copy of the large picture, not 120";
    EXPECT_FALSE(fifo.openedByAReader()) << "the FIFO was opened (and would have kept the window from opening)";

    const auto restored = run.closeAndRestore();
    EXPECT_NE(restored, nullptr);
    EXPECT_EQ(run.data.folder.getChildFile("Gui.ini").loadFileAsString(),
              "Skin = \"Hostile.skn\"\nBackground = \"\"\nSKIN_SCALE = 1.000000\n");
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
