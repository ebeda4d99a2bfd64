// The editor window as its constructor leaves it: sizes and limits, the
// children it adds, the skin chosen through Gui.ini (with the built-in
// default skin when the named one is missing or broken, or when there is no
// data folder at all), the directory lists and their scanner threads, and
// what it writes when it closes. Many openings and two editors at once.

#include "editor/controls/CBitmapButton.h"
#include "tests/editor/images/support/TestPictures.h"
#include "tests/editor/support/EditorTestKit.h"
#include "tests/engine/support/WatchedFifo.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using editortest::EditorFixture;

constexpr int kPanelWidth = 760;
constexpr int kPanelHeight = 897;

class EditorWindow : public EditorFixture {};

TEST_F(EditorWindow, TakesThePanelSizeWhateverSizeWasStored)
{
    struct Case {
        const char* guiIni; // nullptr: none
        int storedWidth, storedHeight;
        int width, height;
    };
    const Case cases[] = {
        {nullptr, 0, 0, kPanelWidth, kPanelHeight},
        {nullptr, 300, 200, kPanelWidth, kPanelHeight},
        {nullptr, 5000, 5000, kPanelWidth, kPanelHeight},
        // 760 x 1.25 = 950, 897 x 1.25 = 1121.25
        {"SKIN_SCALE = 1.25\n", 0, 0, 950, 1121},
        // An unusable scale counts as 1.
        {"SKIN_SCALE = 0\n", 0, 0, kPanelWidth, kPanelHeight},
        // So does one beyond the float range, not the scale read before it.
        {"SKIN_SCALE = 1.25\nSKIN_SCALE = 1e39\n", 0, 0, kPanelWidth, kPanelHeight},
        // A stored size beyond the largest panel.
        {nullptr, 100000, 100000, kPanelWidth, kPanelHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guiIni != nullptr ? c.guiIni : "no Gui.ini");
        kqv::processSkinSettings() = {};
        data.file("Gui.ini").deleteFile();
        if (c.guiIni != nullptr)
            data.file("Gui.ini").replaceWithText(c.guiIni);
        processor = kqvtest::makeProcessor();
        processor->uiWidth = c.storedWidth;
        processor->uiHeight = c.storedHeight;
        auto& e = open();
        EXPECT_EQ(e.getWidth(), c.width);
        EXPECT_EQ(e.getHeight(), c.height);
        EXPECT_EQ(e.frontPanel->getBounds(), juce::Rectangle<int>(0, 0, c.width, c.height));
        EXPECT_EQ(processor->uiWidth, c.width);
        EXPECT_EQ(processor->uiHeight, c.height);
        EXPECT_EQ(e.constrainer.getMinimumWidth(), 150);
        EXPECT_EQ(e.constrainer.getMinimumHeight(), 50);
        EXPECT_EQ(e.constrainer.getMaximumWidth(), c.width);
        EXPECT_EQ(e.constrainer.getMaximumHeight(), c.height);
        editor.reset();
    }
}

// A skin whose background, scaled, is larger than 8192 pixels a side gives
// a panel and window of 8192 a side, never the gigabytes it asks for.
TEST_F(EditorWindow, PanelOfAHugeSkinIsHeldTo8192PixelsASide)
{
    data.file("Huge.skn").replaceWithText("SKIN_SCALE 4\nBACKGROUND \"\", 0,0,16384,3000\nA \"\", 0,0,9,9,7\n");
    data.file("Gui.ini").replaceWithText("Skin = \"Huge.skn\"\n");
    auto& e = open();
    EXPECT_EQ(e.frontPanel->getBounds(), juce::Rectangle<int>(0, 0, 8192, 8192));
    EXPECT_EQ(e.getBounds(), juce::Rectangle<int>(0, 0, 8192, 8192));
    EXPECT_EQ(processor->uiWidth, 8192);
    EXPECT_EQ(processor->uiHeight, 8192);
}

// A skin image that was refused is named on the status line, held for five
// seconds in place of the start banner; then the status line follows.
TEST_F(EditorWindow, StatusLineNamesARefusedSkinImage)
{
    const auto cut = testpictures::jpegCutOff();
    ASSERT_TRUE(data.file("Hostile/cut.jpg").replaceWithData(cut.data(), cut.size()));
    data.file("Hostile.skn").replaceWithText("BACKGROUND \"\", 0,0,760,897\n"
                                             "GOOD \"Coal-Medium/knob.png\", 0,0,40,40,0\n"
                                             "CUT \"./Hostile\\cut.jpg\", 50,0,40,40,0\n");
    data.file("Gui.ini").replaceWithText("Skin = \"Hostile.skn\"\n");
    auto& e = open();
    EXPECT_EQ(e.patchDisplay->getText(), "Skin image refused: Hostile/cut.jpg (damaged)");
    for (int tick = 0; tick < 98; ++tick)
        e.timerCallback();
    EXPECT_EQ(e.patchDisplay->getText(), "Skin image refused: Hostile/cut.jpg (damaged)");
    e.timerCallback();
    e.timerCallback();
    EXPECT_EQ(e.patchDisplay->getText(), "Touch a parameter");
}

// Every name a skin refuses is named, whatever the reason: a picture name
// above the data folder, longer than a name may be or holding a NUL (shown
// escaped), the lines past the limit of a skin, a background past the
// largest panel, the controls past the skin's control area.
TEST_F(EditorWindow, StatusLineNamesEveryRefusedName)
{
    std::string defaultSkin;
    ASSERT_TRUE(SkinLoader::readSkinText(juce::File(), kqv::kDefaultSkinFileName, defaultSkin));
    std::string manyLines;
    for (int n = 0; defaultSkin.size() + manyLines.size() < (size_t(1) << 20) - 64; ++n)
        manyLines += "K" + std::to_string(n) + " \"\", " + std::to_string(n % 700) + ",0,40,40,0\n";
    struct Case {
        const char* what;
        std::string skin;
        juce::String status;
    };
    const Case cases[] = {
        {"a name above the data folder", "BACKGROUND \"\", 0,0,760,897\nUP \"Coal-Medium/../../x.png\", 0,0,40,40,0\n",
         "Skin image refused: Coal-Medium/../../x.png (outside the data folder)"},
        {"a name of 300 bytes", "BACKGROUND \"" + std::string(300, 'n') + "\", 0,0,760,897\n",
         "Skin image refused: " + juce::String(std::string(28, 'n')) + "..." + juce::String(std::string(28, 'n'))
             + " (name over 255 bytes)"},
        {"1 MiB of control lines", defaultSkin + manyLines, "Skin control refused: K367 and "},
        {"a picture name with a NUL",
         std::string("BACKGROUND \"\", 0,0,760,897\nNUL \"Coal-Medium/knob.png\0.png\", 0,0,40,40,0\n", 72),
         "Skin image refused: Coal-Medium/knob.png\\x00.png (control characters in the name)"},
        {"a background of 8192 x 8192", "BACKGROUND \"\", 0,0,8192,8192\n",
         "Skin background held: 8192 x 8192 to 4096 x 4096 (a panel is at most 4096 x 4096 before its scale, "
         "8192 x 8192 after)"},
        {"controls covering the panel three times",
         "BACKGROUND \"\", 0,0,760,897\nA \"\", 0,0,760,897,7\nB \"\", 0,0,760,897,7\nC \"\", 0,0,760,897,7\n"
         "D \"\", 0,0,9,9,7\n",
         "Skin control refused: C and 1 more (over the skin's control area of 2 times the panel)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(data.file("Hostile.skn").replaceWithData(c.skin.data(), c.skin.size()));
        data.file("Gui.ini").replaceWithText("Skin = \"Hostile.skn\"\n");
        auto& e = open();
        EXPECT_TRUE(e.patchDisplay->getText().startsWith(c.status)) << e.patchDisplay->getText();
        EXPECT_LE(e.frontPanel->controls.size(), kqv::kMaxSkinLines);
        editor.reset();
    }
}

// The timer's refresh sets the controls it knows by name, whatever else a
// skin holds: on a skin of 1 MiB of lines that repeat the lamps the refresh
// lights, it asks the panel for the same repaints, tick by tick, as on the
// default skin.
TEST_F(EditorWindow, TheRefreshOfAHostileSkinCostsWhatTheDefaultSkinsDoes)
{
    const auto repaintsOver40Ticks = [this](const std::string& skin) {
        data.file("Skin.skn").replaceWithText(skin, false, false, "\n");
        data.file("Gui.ini").replaceWithText("Skin = \"Skin.skn\"\n");
        auto& e = open();
        e.setVisible(true);
        std::vector<size_t> counts;
        {
            const editortest::RepaintCounter repaints(*e.frontPanel);
            for (int tick = 0; tick < 40; ++tick) {
                e.timerCallback();
                counts.push_back(repaints.areas().size());
            }
        }
        const size_t controls = e.frontPanel->controls.size();
        editor.reset();
        return std::pair(counts, controls);
    };
    std::string defaultSkin;
    ASSERT_TRUE(SkinLoader::readSkinText(juce::File(), kqv::kDefaultSkinFileName, defaultSkin));
    const auto own = repaintsOver40Ticks(defaultSkin);
    std::string hostile = defaultSkin;
    const char* lamps[] = {"STEPLED01", "STARTSTOPBUTTON", "STEPBUTTON01", "BDSELECT", "MIDILED"};
    // Lamps side by side over the panel, 19 x 22 of them, again and again.
    for (int n = 0; hostile.size() < (size_t(1) << 20) - 64; ++n)
        hostile += std::string(lamps[n % 5]) + " \"\", " + std::to_string(n % 19 * 40) + ","
                   + std::to_string(n / 19 % 22 * 40) + ",40,40,7\n";
    const auto many = repaintsOver40Ticks(hostile);
    ASSERT_GT(own.first.back(), 0u) << "the running-step lamp blinks";
    EXPECT_EQ(own.second, 144u);
    EXPECT_EQ(many.second, kqv::kMaxSkinLines - 1);
    EXPECT_EQ(many.first, own.first);
}

// A skin file or Gui.ini that is a FIFO: the window opens at once on the
// built-in default skin and names the file; the FIFO is never opened.
TEST_F(EditorWindow, StatusLineNamesARefusedSkinFile)
{
    const std::string folder = data.folder.getFullPathName().toStdString();
    {
        kqvtest::WatchedFifo skin(folder + "/Fifo.skn");
        ASSERT_TRUE(skin.ok());
        data.file("Gui.ini").replaceWithText("Skin = \"Fifo.skn\"\n");
        auto& e = open();
        EXPECT_EQ(e.patchDisplay->getText(), "Skin file refused: Fifo.skn (not a regular file)");
        EXPECT_EQ(e.frontPanel->controls.size(), 144u);
        editor.reset();
        EXPECT_FALSE(skin.openedByAReader());
    }
    ASSERT_TRUE(data.file("Gui.ini").deleteFile());
    kqvtest::WatchedFifo settings(folder + "/Gui.ini");
    ASSERT_TRUE(settings.ok());
    auto& e = open();
    EXPECT_EQ(e.patchDisplay->getText(), "Settings file refused: Gui.ini (not a regular file)");
    editor.reset();
    EXPECT_FALSE(settings.openedByAReader());
    EXPECT_FALSE(settings.writtenTo()) << "nor written when the editor closed";
}

TEST_F(EditorWindow, ChildrenAndResizeCorner)
{
    auto& e = open();
    EXPECT_EQ(e.getChildComponent(0), e.frontPanel.get());
    EXPECT_GT(e.frontPanel->controls.size(), 100u);

    ASSERT_EQ(e.componentList.size(), 1u);
    auto* menu = dynamic_cast<CBitmapButton*>(e.componentList[0].get());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getName(), "Menu");
    EXPECT_EQ(menu->getBounds(), juce::Rectangle<int>(0, 0, 64, 64));
    EXPECT_EQ(menu->getParentComponent(), &e);
    EXPECT_EQ(menu->image, e.imageList.back().get());
    EXPECT_FALSE(menu->image->isValid());

    EXPECT_EQ(e.versionLabel.getText(), "Version: 1.6.1.3 PC 64-bit ");
    EXPECT_EQ(e.versionLabel.getBounds(), juce::Rectangle<int>(200, 116, 300, 16));
    EXPECT_EQ(e.versionLabel.findColour(juce::Label::backgroundColourId), juce::Colour(0x80000000));

    // The skin's STATUSDISPLAY line places the status line.
    EXPECT_EQ(e.patchDisplay->getBounds(), juce::Rectangle<int>(24, 864, 712, 20));
    EXPECT_EQ(e.patchDisplay->getParentComponent(), &e);
    EXPECT_EQ(e.patchDisplay->controlId, 1001);
    EXPECT_EQ(e.patchDisplay->colour, CPatchDisplay::colourOf(e.colours.text));

    EXPECT_EQ(e.resizer->getBounds(), juce::Rectangle<int>(744, 881, 16, 16));
    // Dragging the corner: never larger than the panel, never below 150 x 50.
    for (auto [w, h, wantW, wantH] : {std::tuple{2000, 2000, 760, 897}, {10, 10, 150, 50}, {400, 300, 400, 300}}) {
        e.constrainer.setBoundsForComponent(&e, {0, 0, w, h}, false, false, true, true);
        EXPECT_EQ(e.getWidth(), wantW);
        EXPECT_EQ(e.getHeight(), wantH);
        EXPECT_EQ(processor->uiWidth, wantW);
        EXPECT_EQ(processor->uiHeight, wantH);
        EXPECT_EQ(e.resizer->getBounds(), juce::Rectangle<int>(wantW - 16, wantH - 16, 16, 16));
    }

    // The alternative panels and the text screen are kept, never shown.
    EXPECT_EQ(e.kqv2Panel.processor, processor.get());
    for (juce::Component* kept : std::initializer_list<juce::Component*>{&e.kqv2Panel, &e.tarnPanel, &e.textScreen})
        EXPECT_EQ(kept->getParentComponent(), nullptr);
    for (juce::Component* preview : std::initializer_list<juce::Component*>{&e.samplePreview, &e.patchPreview, &e.kitPreview, &e.patternPreview})
        EXPECT_EQ(preview->getBounds(), juce::Rectangle<int>(0, 0, 20, 20));
    // The Tarn panel acts on nothing: the editor never gives it the processor.
    EXPECT_EQ(e.tarnPanel.processor, nullptr);
}

TEST_F(EditorWindow, GuiIniNamingAMissingSkinBuildsTheDefaultSkinAndCloseWritesThreeLines)
{
    data.file("Gui.ini").replaceWithText("Skin = \"Gone.skn\"\nBackground = \"wood\"\n");
    auto& e = open();
    EXPECT_EQ(kqv::processSkinSettings().skinFileName, "Coal-Medium.skn");
    EXPECT_EQ(kqv::processSkinSettings().skinDisplayName, "Coal-Medium");
    EXPECT_EQ(e.getWidth(), kPanelWidth);
    EXPECT_NE(e.frontPanel->findControl("BDLEVEL"), nullptr);
    editor.reset();
    EXPECT_EQ(data.file("Gui.ini").loadFileAsString(),
              "Skin = \"Coal-Medium.skn\"\nBackground = \"wood\"\nSKIN_SCALE = 1.000000\n");
}

// A skin file that is garbled, no data folder at all, or a data folder
// whose Gui.ini cannot be written: the window opens at the panel's size
// with the built-in default skin, and closes without complaint.
TEST_F(EditorWindow, OpensWithTheBuiltInSkinWhateverTheDataFolder)
{
    struct Case {
        const char* what;
        std::function<void()> prepare;
        bool guiIniWritten;
    };
    const juce::File missing = data.root.getChildFile("nowhere");
    std::unique_ptr<testing_support::ScopedEnvironment> noFolder;
    const Case cases[] = {
        {"garbled skin",
         [&] {
             data.file("Broken.skn").replaceWithText("\x01\x02 ;;; \"unterminated");
             data.file("Gui.ini").replaceWithText("Skin = \"Broken.skn\"\n");
         },
         true},
        {"Gui.ini cannot be written",
         [&] {
             data.file("Gui.ini").deleteFile();
             data.file("Gui.ini").createDirectory();
         },
         false},
        {"no data folder",
         [&] { noFolder = std::make_unique<testing_support::ScopedEnvironment>(kqv::kInstallPathVariable,
                                                                            missing.getFullPathName().toRawUTF8()); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kqv::processSkinSettings() = {};
        c.prepare();
        processor = kqvtest::makeProcessor();
        auto& e = open();
        EXPECT_EQ(e.getWidth(), kPanelWidth);
        EXPECT_EQ(e.getHeight(), kPanelHeight);
        EXPECT_NE(e.frontPanel->findControl("STARTSTOPBUTTON"), nullptr);
        EXPECT_NE(e.frontPanel->backgroundImage, nullptr);
        editor.reset();
        EXPECT_EQ(data.file("Gui.ini").existsAsFile(), c.guiIniWritten);
    }
    EXPECT_FALSE(missing.exists());
}

// The lists list their folders' files through their own threads, which
// run while the editor lives.
TEST_F(EditorWindow, DirectoryListsFillFromTheProcessorsFolders)
{
    for (const char* name : {"Patterns/a.kqv", "Patterns/b.kqv", "Patterns/c.pat", "Patterns/d.txt", "Samples/k.wav",
                             "Samples/s.aif", "Samples/h.aiff", "Samples/x.mp3", "Two.skn"})
        data.file(name).replaceWithText("x");
    data.file("Patterns/folder.kqv/inner.kqv").replaceWithText("x"); // folders are not listed
    auto& e = open();
    struct Case {
        FolderListing& list;
        juce::TimeSliceThread& scanner;
        juce::File folder;
        juce::StringArray files;
    };
    const Case cases[] = {
        {e.patchList, e.patchScanner, processor->getPatternFolder(), {"c.pat"}},
        {e.kqvPatchList, e.kqvPatchScanner, processor->getPatternFolder(), {"a.kqv", "b.kqv"}},
        {e.skinList, e.skinScanner, data.folder, {"Two.skn"}},
        {e.samplesList, e.samplesScanner, processor->getSampleFolder(), {"k.wav", "s.aif"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.getFullPathName());
        EXPECT_TRUE(c.scanner.isThreadRunning());
        EXPECT_EQ(c.list.getDirectory(), c.folder);
        for (int wait = 0; wait < 1000 && c.list.isStillLoading(); ++wait)
            juce::Thread::sleep(5);
        juce::StringArray listed;
        for (const juce::File& f : c.list.files())
            listed.add(f.getFileName());
        listed.sort(false);
        EXPECT_EQ(listed, c.files);
    }
    EXPECT_EQ(e.samplesScanner.getThreadName(), "Samples Scanner Thread");
    EXPECT_EQ(e.skinScanner.getThreadName(), "Directory Scanner Thread");
}

// A host opening and closing the window again and again, two instances at
// once: every editor is the processor's active one while it lives, and
// nothing is left behind (the sanitizer build checks for leaks).
TEST_F(EditorWindow, OpensAndClosesManyTimesWithTwoInstances)
{
    data.file("Patterns/a.kqv").replaceWithText("x");
    auto first = kqvtest::makeProcessor();
    auto second = kqvtest::makeProcessor();
    for (int round = 0; round < 12; ++round) {
        std::unique_ptr<juce::AudioProcessorEditor> a(first->createEditorIfNeeded());
        std::unique_ptr<juce::AudioProcessorEditor> b(second->createEditorIfNeeded());
        ASSERT_NE(dynamic_cast<PluginEditor*>(a.get()), nullptr);
        EXPECT_EQ(first->getActiveEditor(), a.get());
        EXPECT_EQ(second->getActiveEditor(), b.get());
        EXPECT_EQ(a->getWidth(), kPanelWidth);
        EXPECT_EQ(b->getWidth(), kPanelWidth);
        // Both editors share the process-wide skin settings.
        EXPECT_EQ(kqv::processSkinSettings().skinFileName, "Coal-Medium.skn");
        (round % 2 == 0 ? a : b).reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    }
    EXPECT_EQ(first->getActiveEditor(), nullptr);
    EXPECT_EQ(second->getActiveEditor(), nullptr);
    EXPECT_TRUE(data.file("Gui.ini").existsAsFile());
}

} // namespace
