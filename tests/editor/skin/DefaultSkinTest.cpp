// The generated skins in full: every control the front panel's refresh and
// the control handling use is there, of the class they need, on a panel of
// 760 x 897 whose images all decode; the drawing is the same byte for byte
// every time; and a picture of the default front panel for the README.

#include "editor/KQV2Display.h"
#include "editor/controls/CBitmapButton.h"
#include "editor/controls/CBitmapRocker.h"
#include "editor/controls/CIlluButton.h"
#include "editor/controls/CMovieBitmap.h"
#include "editor/controls/CPatchDisplay.h"
#include "editor/controls/CScrollDigits.h"
#include "editor/skin/SkinLoader.h"
#include "processor/parameters/ControlBindings.h"
#include "processor/PluginProcessor.h"
#include "support/ProcessorTestKit.h"
#include "support/ScopedDataFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

enum class Kind { Knob, Switch, Lamp, Step, Digits, Rocker, Toggle, Picture, Push };

// Every control name a complete front panel needs, and what it must be.
std::map<juce::String, Kind> requiredControls()
{
    std::map<juce::String, Kind> required = {
        {"STARTSTOPBUTTON", Kind::Lamp}, {"MIDILED", Kind::Toggle},      {"SYNCSWITCH", Kind::Toggle},
        {"MODESWITCH", Kind::Toggle},    {"TEMPOKNOB", Kind::Knob},      {"TEMPODIGITS", Kind::Digits},
        {"TEMPOROCKER", Kind::Rocker},   {"PATTERNDIGITS", Kind::Digits}, {"PATTERNROCKER", Kind::Rocker},
        {"STEPSDIGITS", Kind::Digits},   {"STEPSROCKER", Kind::Rocker},  {"EDITSTEPS", Kind::Toggle},
        {"SHUFFLEAMOUNT", Kind::Knob},   {"SHUFFLEBUTTON", Kind::Lamp},  {"FLAMAMOUNT", Kind::Knob},
        {"FLAMBUTTON", Kind::Lamp},      {"PRESCALE", Kind::Knob},       {"CLEARBUTTON", Kind::Lamp},
        {"OPTIONMENU", Kind::Push},      {"PATTERNMENU", Kind::Push},
    };
    for (const char* part : {"AC", "BD", "SD", "LT", "MT", "HT", "RS", "CP", "CB", "CY", "OH", "CH", "PCF"})
        required[juce::String(part) + "SELECT"] = Kind::Lamp;
    for (int n = 1; n <= 16; ++n) {
        required["STEPBUTTON" + juce::String(n).paddedLeft('0', 2)] = Kind::Step;
        required["STEPLED" + juce::String(n).paddedLeft('0', 2)] = Kind::Toggle;
    }
    for (int n = 1; n <= 11; ++n) {
        required["INSSELECT" + juce::String(n)] = Kind::Picture;
        required["FXBUTTON" + juce::String(n)] = Kind::Toggle;
    }
    for (const auto& row : kqv::controlBindings)
        if (!required.count(row.controlName))
            required[row.controlName] =
                row.controlName.contains("SWITCH") || row.controlName == "PCFMODE" ||
                        row.controlName.startsWith("OUTPUTSELECT")
                    ? Kind::Toggle
                    : Kind::Knob;
    return required;
}

bool isKind(juce::Component* c, Kind kind)
{
    auto* lamp = dynamic_cast<CIlluButton*>(c);
    switch (kind) {
    case Kind::Knob: {
        auto* s = dynamic_cast<CBitmapSlider*>(c);
        return s != nullptr && typeid(*s) == typeid(CBitmapSlider);
    }
    case Kind::Lamp: return lamp != nullptr && lamp->numFrames == 4;
    case Kind::Step: return lamp != nullptr && lamp->numFrames == 6;
    case Kind::Push: return lamp != nullptr && lamp->numFrames == 2;
    case Kind::Digits: return dynamic_cast<CScrollDigits*>(c) != nullptr;
    case Kind::Rocker: return dynamic_cast<CBitmapRocker*>(c) != nullptr;
    case Kind::Toggle: return dynamic_cast<CBitmapButton*>(c) != nullptr;
    case Kind::Picture: return dynamic_cast<CMovieBitmap*>(c) != nullptr && dynamic_cast<CMovieBitmap*>(c)->numFrames == 9;
    case Kind::Switch: return false;
    }
    return false;
}

juce::File artworkSkins() { return juce::File(KQV_ARTWORK_DIR).getChildFile("skins"); }

class DefaultSkin : public testing::Test {
protected:
    ~DefaultSkin() override { kqv::processSkinSettings() = kqv::SkinSettings{}; }
    std::unique_ptr<PluginProcessor> processor = kqvtest::makeProcessor();
};

// The default skin from the generated data folder and from the built-in
// copy, and the second colour variant.
TEST_F(DefaultSkin, EveryRequiredControlOfTheRightClass)
{
    struct Source {
        juce::File folder;
        std::string skin;
    };
    const Source sources[] = {{artworkSkins(), "Coal-Medium.skn"}, {juce::File(), "Coal-Medium.skn"},
                              {artworkSkins(), "Steel-Medium.skn"}};
    std::vector<juce::Rectangle<int>> firstLayout;
    for (const Source& source : sources) {
        SCOPED_TRACE(source.skin + " in " + source.folder.getFullPathName().toStdString());
        std::string text;
        ASSERT_TRUE(SkinLoader::readSkinText(source.folder, source.skin, text));
        KQV2Display panel(*processor);
        SkinImageList images;
        ASSERT_TRUE(SkinLoader::loadSkin(panel, source.folder, source.skin, images, nullptr));
        EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(0, 0, 760, 897));
        ASSERT_NE(panel.backgroundImage, nullptr);
        EXPECT_EQ(panel.backgroundImage->getBounds(), juce::Rectangle<int>(0, 0, 760, 897));
        for (const auto& image : images)
            EXPECT_TRUE(image->isValid());

        for (const auto& [name, kind] : requiredControls()) {
            juce::Component* c = panel.findControl(name);
            ASSERT_NE(c, nullptr) << name;
            EXPECT_TRUE(isKind(c, kind)) << name;
        }
        // Every control on the panel, none over another, none under the
        // editor's menu button or version label, the status line apart.
        const juce::Rectangle<int> reserved[] = {{0, 0, 64, 64}, {200, 116, 300, 16},
                                                 panel.getStatusDisplayBounds()};
        std::vector<juce::Rectangle<int>> bounds;
        for (const auto& c : panel.controls) {
            const auto b = c->getBounds();
            EXPECT_TRUE(panel.getLocalBounds().contains(b)) << c->getName();
            for (const auto& r : reserved)
                EXPECT_FALSE(r.intersects(b)) << c->getName();
            for (size_t i = 0; i < bounds.size(); ++i)
                EXPECT_FALSE(bounds[i].intersects(b)) << c->getName() << " over " << panel.controls[i]->getName();
            bounds.push_back(b);
            if (auto* s = dynamic_cast<CBitmapSlider*>(c.get()); s != nullptr && typeid(*s) == typeid(CBitmapSlider)) {
                EXPECT_EQ(s->numFrames, c->getName() == "PRESCALE" ? 4 : 64) << c->getName();
            }
        }
        EXPECT_EQ(panel.getStatusDisplayBounds(), juce::Rectangle<int>(24, 864, 712, 20));
        if (firstLayout.empty())
            firstLayout = bounds;
        EXPECT_EQ(bounds, firstLayout) << "every skin has the one layout";
    }
}

// The generated skins look up their files far within a load's budget: one
// folder opened for all their pictures, no link followed.
TEST_F(DefaultSkin, LooksUpItsFilesFarWithinTheBudget)
{
    for (const char* skin : {"Coal-Medium.skn", "Steel-Medium.skn"}) {
        SCOPED_TRACE(skin);
        kqv::FolderTree load(artworkSkins().getFullPathName().toStdString());
        KQV2Display panel(*processor);
        SkinImageList images;
        ASSERT_TRUE(SkinLoader::loadSkin(panel, load, skin, images, nullptr));
        EXPECT_EQ(load.foldersOpened(), 1u);
        EXPECT_EQ(load.stepsTaken(), 0u);
    }
}

// The artwork program draws the same bytes again.
TEST_F(DefaultSkin, DrawingIsDeterministic)
{
    testing_support::ScopedDataFolder scratch;
    juce::ChildProcess artwork;
    ASSERT_TRUE(artwork.start(juce::StringArray{KQV_ARTWORK_PROGRAM, scratch.folder.getFullPathName()}));
    artwork.waitForProcessToFinish(-1);
    ASSERT_EQ(artwork.getExitCode(), 0u);
    int compared = 0;
    const juce::File fresh = scratch.folder.getChildFile("skins");
    for (const auto& entry : juce::RangedDirectoryIterator(fresh, true, "*", juce::File::findFiles)) {
        const auto built = artworkSkins().getChildFile(entry.getFile().getRelativePathFrom(fresh));
        juce::MemoryBlock a, b;
        ASSERT_TRUE(entry.getFile().loadFileAsData(a));
        ASSERT_TRUE(built.loadFileAsData(b)) << built.getFullPathName();
        EXPECT_TRUE(a == b) << built.getFullPathName();
        ++compared;
    }
    EXPECT_EQ(compared, 2 * 17);
}

// The default front panel in use, as the README shows it: a pattern being
// written, the sequencer running, a part flashing, the status line below.
TEST_F(DefaultSkin, PictureOfTheFrontPanel)
{
    juce::Component window;
    KQV2Display panel(*processor);
    SkinImageList images;
    kqv::DisplayColours colours;
    ASSERT_TRUE(SkinLoader::readSkinColours(juce::File(), kqv::kDefaultSkinFileName, colours));
    ASSERT_TRUE(SkinLoader::loadSkin(panel, juce::File(), kqv::kDefaultSkinFileName, images, nullptr));
    window.setSize(panel.getWidth(), panel.getHeight());
    window.addAndMakeVisible(panel);
    CPatchDisplay status(*processor, 1001, nullptr, CPatchDisplay::colourOf(colours.text), 1.0f);
    status.setBounds(panel.getStatusDisplayBounds());
    status.setText("122 BPM | Pattern | Host Sync");
    window.addAndMakeVisible(status);

    kqv::Synth808& engine = *processor->engine;
    engine.currentPattern = 0;
    kqv::Pattern& p = engine.patterns[0];
    for (int s : {0, 4, 8, 11, 14})
        p.steps[s].rows[kqv::BD] = s == 0 ? 2 : 1;
    p.shuffleOn = 1;
    p.shuffle = 40;
    engine.editPart = kqv::BD;
    engine.patternWrite = 1;
    engine.running = 1;
    engine.currentStep = 6;
    engine.stepSampleCounter = 0;
    processor->tempo = 122.0;
    engine.patternParameters[0][47 + 1] = 1.0f / 16.0f; // SD: 909
    engine.patternParameters[0][47 + 7] = 3.0f / 16.0f; // CP: the part's sample player
    engine.patternParameters[0][59 + 10] = 1.0f;        // OH fx
    for (int i = 0; i < 4; ++i) {
        engine.lastTriggeredStep.rows[kqv::CH] = 1;
        panel.refreshFromProcessor();
    }
    const juce::Image picture = window.createComponentSnapshot(window.getLocalBounds(), false, 1.0f);

    // Lamps plainly lit or dark: the lit step lamp is bright and warm, the
    // dark one is not.
    auto lampPixel = [&](const char* name) {
        const auto b = panel.findControl(name)->getBounds();
        return picture.getPixelAt(b.getCentreX(), b.getY() + 7);
    };
    EXPECT_GT(lampPixel("STEPBUTTON01").getBrightness(), 0.8f);
    EXPECT_GT(lampPixel("STEPBUTTON05").getRed(), 200);
    EXPECT_LT(lampPixel("STEPBUTTON02").getBrightness(), 0.35f);

    juce::FileOutputStream out(juce::File(KQV_FRONT_PANEL_PICTURE), 1 << 16);
    out.setPosition(0);
    out.truncate();
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, out));
}

} // namespace
