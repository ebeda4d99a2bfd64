// Skin files into controls: the class, name, ID, bounds, frames, range and
// style each line builds, the images they use, the panel's size, the skin
// redirect, Gui.ini, and the built-in default skin when files are missing
// or broken.

#include "editor/controls/CBitmapButton.h"
#include "editor/controls/CBitmapRocker.h"
#include "editor/controls/CHorizontalSwitch.h"
#include "editor/controls/CIlluButton.h"
#include "editor/controls/CMovieBitmap.h"
#include "editor/controls/CScrollDigits.h"
#include "editor/skin/EmbeddedSkin.h"
#include "editor/skin/GuiSettingsFile.h"
#include "editor/skin/SkinLoader.h"
#include "processor/PluginProcessor.h"
#include "support/ScopedDataFolder.h"
#include "tests/editor/images/support/TestPictures.h"
#include "tests/engine/support/WatchedFifo.h"
#include "util/filesafety/ReplacementLeftovers.h"

#include <gtest/gtest.h>

#include <optional>
#include <typeinfo>

#include <unistd.h>

namespace {

using testing_support::ScopedDataFolder;

void writePng(const juce::File& file, int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    image.clear(image.getBounds(), juce::Colours::orange);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
}

// Gui.ini read or written in a load of its own.
bool readGuiIni(const juce::File& dataFolder, kqv::DisplayColours& colours, juce::String* refusal = nullptr)
{
    kqv::FolderTree load(dataFolder.getFullPathName().toStdString());
    return GuiSettingsFile::read(load, colours, refusal);
}

bool writeGuiIni(const juce::File& dataFolder)
{
    kqv::FolderTree load(dataFolder.getFullPathName().toStdString());
    return GuiSettingsFile::write(load);
}

// Keeps the process-wide skin settings of each test to itself.
class SkinTest : public testing::Test {
protected:
    SkinTest() : saved(kqv::processSkinSettings()) {}
    ~SkinTest() override { kqv::processSkinSettings() = saved; }

    void SetUp() override
    {
        writePng(data.file("img/knob.png"), 40, 2560);
        writePng(data.file("knobs/a.png"), 64, 4096);
        writePng(data.file("img/short.png"), 40, 20);
        writePng(data.file("img/lamp6.png"), 38, 228);
        writePng(data.file("img/bg.png"), 760, 897);
        writePng(data.file("img/bg2.png"), 100, 50);
    }

    // Builds a skin text on the panel, the process scale first set to `scale`.
    void build(const std::string& text, float scale = 1.0f)
    {
        kqv::processSkinSettings().skinScale = scale;
        SkinImageSource source(data.folder);
        SkinLoader::buildSkin(panel, kqv::parseSkinText(text, scale), source, images, &editor);
    }

    CBitmapSlider* control(const char* name)
    {
        for (auto& c : panel.controls)
            if (c->getName() == name)
                return dynamic_cast<CBitmapSlider*>(c.get());
        return nullptr;
    }

    struct EditorReports : juce::Slider::Listener {
        int count = 0;
        void sliderValueChanged(juce::Slider*) override { ++count; }
    };

    kqv::SkinSettings saved;
    ScopedDataFolder data;
    PluginProcessor processor;
    KQV2Display panel{processor};
    SkinImageList images;
    EditorReports editor;
};

struct Expected {
    const char* name;
    const std::type_info& type;
    bool hasId;
    juce::Rectangle<int> bounds;
    int frames;
    double minimum, maximum, interval;
    juce::Slider::SliderStyle style;
    float drawScale = 1.0f;
    bool inverted = false;
    bool blend = false;
    int digits = 0;
};

TEST_F(SkinTest, ControlsOfEachTypeAndName)
{
    using S = juce::Slider;
    build("OFFSET 5,5\n"
          "BDLEVEL \"knobs/a.png\", 10,20,64,64,0\n"
          "SDLEVEL \"knobs\\a.png\", 0,0,64,64,10\n"
          "OFFSET 0,0\n"
          "NOIMAGE \"img/none.png\", 0,0,40,40,0\n"
          "SHORT \"img/short.png\", 0,0,40,40,0\n"
          "INSSELECT1 \"img/knob.png\", 1,2,44,16,1\n"
          "SYNC2 \"\", 3,4,34,16,2\n"
          "PATTERNROCKER \"\", 0,0,22,44,3\n"
          "BLENDMODE 1\n"
          "BDSELECT \"\", 0,0,44,18,4\n"
          "BLENDMODE 0\n"
          "TEMPODIGITS \"\", 0,0,54,28,5\n"
          "STEPSDIGITS \"\", 0,0,36,28,5\n"
          "STEPDISPLAY \"\", 0,0,36,28,5\n"
          "PATTERNDIGITS \"\", 0,0,54,28,5\n"
          "OPTIONMENU \"\", 0,0,64,22,6\n"
          "MIDILED \"\", 0,0,12,12,7\n"
          "STEPBUTTON01 \"img/lamp6.png\", 0,0,38,38,8\n"
          "STEPSROCKER \"\", 0,0,44,22,11\n"
          "PRESCALE \"\", 0,0,16,56,0\n"
          "PRESCALEDISP \"\", 0,0,16,56,10\n"
          "TEMPOKNOB \"\", 0,0,56,56,0\n",
          1.0f);
    const Expected expected[] = {
        {"BDLEVEL", typeid(CBitmapSlider), true, {15, 25, 64, 64}, 64, 0, 1, 0.001, S::RotaryVerticalDrag},
        {"SDLEVEL", typeid(CBitmapSlider), true, {5, 5, 64, 64}, 64, 0, 1, 0.001, S::RotaryVerticalDrag},
        {"NOIMAGE", typeid(CBitmapSlider), true, {0, 0, 40, 40}, 64, 0, 1, 0.001, S::RotaryVerticalDrag},
        {"SHORT", typeid(CBitmapSlider), true, {0, 0, 40, 40}, 1, 0, 1, 0.001, S::RotaryVerticalDrag},
        {"INSSELECT1", typeid(CMovieBitmap), true, {1, 2, 44, 16}, 9, 0, 1, 0.001, S::LinearHorizontal},
        {"SYNC2", typeid(CHorizontalSwitch), false, {3, 4, 34, 16}, 2, 0, 1, 1, S::LinearHorizontal},
        {"PATTERNROCKER", typeid(CBitmapRocker), true, {0, 0, 22, 44}, 3, 0, 10, 0, S::LinearHorizontal},
        {"BDSELECT", typeid(CIlluButton), true, {0, 0, 44, 18}, 4, 0, 1, 1, S::LinearHorizontal, 1.0f, false, true},
        {"TEMPODIGITS", typeid(CScrollDigits), true, {0, 0, 54, 28}, 10, 0, 999, 1, S::RotaryVerticalDrag, 1.0f,
         false, false, 3},
        {"STEPSDIGITS", typeid(CScrollDigits), true, {0, 0, 36, 28}, 10, 0, 99, 0.25, S::RotaryVerticalDrag, 1.0f,
         false, false, 2},
        {"STEPDISPLAY", typeid(CScrollDigits), true, {0, 0, 36, 28}, 10, 0, 99, 0.25, S::RotaryVerticalDrag, 1.0f,
         false, false, 2},
        {"PATTERNDIGITS", typeid(CScrollDigits), true, {0, 0, 54, 28}, 10, 0, 127, double(0.1f),
         S::RotaryVerticalDrag, 1.0f, false, false, 3},
        {"OPTIONMENU", typeid(CIlluButton), true, {0, 0, 64, 22}, 2, 0, 1, 1, S::LinearHorizontal},
        {"MIDILED", typeid(CBitmapButton), true, {0, 0, 12, 12}, 2, 0, 1, 1, S::LinearHorizontal},
        {"STEPBUTTON01", typeid(CIlluButton), true, {0, 0, 38, 38}, 6, 0, 1, 1, S::LinearHorizontal},
        {"STEPSROCKER", typeid(CBitmapRocker), true, {0, 0, 44, 22}, 3, 0, 10, 0, S::LinearHorizontal},
        {"PRESCALE", typeid(CBitmapSlider), true, {0, 0, 16, 56}, 4, 0, 3, 0.001, S::LinearVertical, 1.0f, true},
        {"PRESCALEDISP", typeid(CBitmapSlider), true, {0, 0, 16, 56}, 4, 0, 3, 0.001, S::LinearVertical, 1.0f,
         true},
        {"TEMPOKNOB", typeid(CBitmapSlider), true, {0, 0, 56, 56}, 4, 30, 300, 1, S::LinearVertical},
    };
    ASSERT_EQ(panel.controls.size(), std::size(expected));
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        CBitmapSlider* c = control(e.name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(typeid(*c), e.type);
        EXPECT_EQ(c->getComponentID(), e.hasId ? juce::String(e.name) : juce::String());
        EXPECT_EQ(c->getBounds(), e.bounds);
        EXPECT_EQ(c->numFrames, e.frames);
        EXPECT_EQ(c->getMinimum(), e.minimum);
        EXPECT_EQ(c->getMaximum(), e.maximum);
        EXPECT_EQ(c->getInterval(), e.interval);
        EXPECT_EQ(c->getSliderStyle(), e.style);
        EXPECT_EQ(c->inverted, e.inverted);
        EXPECT_TRUE(c->isVisible());
        EXPECT_EQ(c->getParentComponent(), &panel);
        if (auto* lamp = dynamic_cast<CIlluButton*>(c)) {
            EXPECT_EQ(lamp->blendMode, e.blend);
        }
        if (auto* digits = dynamic_cast<CScrollDigits*>(c)) {
            EXPECT_EQ(digits->numDigits, e.digits);
        }
    }
    EXPECT_EQ(control("PATTERNROCKER")->getValue(), 1.0) << "rockers start at rest";
    EXPECT_TRUE(control("INSSELECT1")->isDoubleClickReturnEnabled() == false);
    EXPECT_TRUE(control("BDLEVEL")->isDoubleClickReturnEnabled());
    EXPECT_EQ(control("BDLEVEL")->getDoubleClickReturnValue(), 0.5);
    EXPECT_EQ(control("SHORT")->image->getHeight(), 20);
    EXPECT_FALSE(control("NOIMAGE")->image->isValid()) << "a missing image: an empty one";
    EXPECT_EQ(control("SDLEVEL")->image->getHeight(), 4096) << "a backslash separates folders too";
    EXPECT_EQ(images.size(), 6u) << "one entry per named image, missing ones included";

    control("BDLEVEL")->setValue(0.7, juce::sendNotificationSync);
    EXPECT_EQ(editor.count, 1) << "the editor listens";
}

TEST_F(SkinTest, ScaleOfTheGuiAndTheSkin)
{
    build("BACKGROUND \"img/bg.png\", 0,0,760,897\nMIDILED \"img/knob.png\", 100,200,12,12,7\n"
          "TEMPODIGITS \"\", 10,10,54,28,5\n",
          1.25f);
    EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(0, 0, 950, 1121));
    EXPECT_EQ(control("MIDILED")->getBounds(), juce::Rectangle<int>(125, 250, 15, 15));
    EXPECT_FLOAT_EQ(control("MIDILED")->drawScale, 1.25f);
    EXPECT_FLOAT_EQ(control("TEMPODIGITS")->drawScale, 1.25f);
    EXPECT_EQ(control("MIDILED")->numFrames, 2);

    build("SKIN_SCALE 1e30\n", 1.25f);
    EXPECT_FLOAT_EQ(kqv::processSkinSettings().skinScale, 1.0f) << "a skin's unusable scale counts as 1";
}

TEST_F(SkinTest, ImagesLentToLaterLinesAndTwoBackgrounds)
{
    build("EARLY \"\", 0,0,10,10,6\n"
          "BACKGROUND \"img/bg.png\", 0,0,760,897\n"
          "LENDER \"img/lamp6.png\", 0,0,0,0,9\n"
          "STEPBUTTON02 \"\", 10,10,38,38,6\n"
          "ODD \"img/knob.png\", 0,0,1,1,12\n"
          "AFTERODD \"\", 0,0,40,40,0\n"
          "BROKEN \"img/bg2.png\", 1,2,3\n"
          "BACKGROUND \"img/bg2.png\", 0,0,100,50\n"
          "LAST \"\", 1,1,1,1,7\n");
    EXPECT_FALSE(control("EARLY")->image->isValid()) << "before any image: an empty one";
    EXPECT_EQ(control("STEPBUTTON02")->image->getHeight(), 228) << "the type 9 line's image";
    EXPECT_EQ(control("AFTERODD")->image->getHeight(), 2560) << "an unknown type still loads its image";
    EXPECT_EQ(control("LENDER"), nullptr);
    EXPECT_EQ(control("ODD"), nullptr);
    EXPECT_EQ(control("BROKEN"), nullptr);
    EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(0, 0, 100, 50)) << "the second background sets the size";
    ASSERT_NE(panel.backgroundImage, nullptr);
    EXPECT_EQ(panel.backgroundImage->getWidth(), 100);
    EXPECT_EQ(control("LAST")->image, panel.backgroundImage);
    EXPECT_EQ(panel.controls.size(), 4u);
    EXPECT_EQ(images.size(), 5u) << "the empty image and the four loaded ones; the broken line loads none";
}

TEST_F(SkinTest, StatusLinePlaceAndPanelSize)
{
    build("A \"img/knob.png\", 1,2,40,40,0\n", 1.5f);
    EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(0, 0, 1140, 1345)) << "no BACKGROUND: the default size";
    build("BACKGROUND \"img/bg.png\", 0,0,760,897\n");
    EXPECT_EQ(panel.getStatusDisplayBounds(), juce::Rectangle<int>(0, 877, 760, 20)) << "a strip at the bottom";
    build("OFFSET 4,0\nBACKGROUND \"img/bg.png\", 0,0,760,897\nSTATUSDISPLAY \"\", 16,866,728,20,9\n", 1.5f);
    EXPECT_EQ(panel.getStatusDisplayBounds(), juce::Rectangle<int>(30, 1299, 1092, 30));
    EXPECT_EQ(panel.controls.size(), 1u) << "the status line is no control";
    // Cut to the panel like a control; wholly outside it, the strip.
    build("BACKGROUND \"\", 0,0,100,100\nSTATUSDISPLAY \"\", 50,90,100,20,9\n");
    EXPECT_EQ(panel.getStatusDisplayBounds(), juce::Rectangle<int>(50, 90, 50, 10));
    build("STATUSDISPLAY \"\", 100,0,100,20,9\n");
    EXPECT_EQ(panel.getStatusDisplayBounds(), juce::Rectangle<int>(0, 80, 100, 20));
}

// Each control is cut to the panel: one wholly outside is not built, one
// partly outside keeps the part inside. Their areas within the panel add
// up to at most twice the panel's; a control that would pass that is
// refused, and the first of them named with how many more.
TEST_F(SkinTest, ControlsAreCutToThePanelAndTheirAreaIsBounded)
{
    SkinImageSource source(data.folder);
    const juce::String refusal = SkinLoader::buildSkin(
        panel,
        kqv::parseSkinText("INSIDE \"img/knob.png\", 10,10,40,40,0\n"    // 1600
                           "BACKGROUND \"\", 0,0,100,100\n"              // the panel, wherever it stands
                           "CUT \"\", 80,-20,40,40,0\n"                   // 400 of it on the panel
                           "OUTSIDE \"\", 100,0,40,40,0\n"                // none
                           "BIG \"\", -50,-50,200,200,0\n"                // 10000
                           "TOOMUCH \"\", 0,0,100,90,0\n"                 // 9000: past 20000
                           "SMALL \"\", 0,0,20,20,0\n"                    // 400: still within
                           "AGAIN \"\", 0,0,100,80,0\n"                   // 8000: past
                           "LATER \"\", 0,0,200,200,9\n",                 // builds nothing
                           1.0f),
        source, images, &editor);
    EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(0, 0, 100, 100));
    EXPECT_EQ(control("INSIDE")->getBounds(), juce::Rectangle<int>(10, 10, 40, 40));
    EXPECT_EQ(control("INSIDE")->pictureArea(), juce::Rectangle<int>(0, 0, 40, 40));
    EXPECT_EQ(control("CUT")->getBounds(), juce::Rectangle<int>(80, 0, 20, 20));
    EXPECT_EQ(control("CUT")->pictureArea(), juce::Rectangle<int>(0, -20, 40, 40));
    EXPECT_EQ(control("BIG")->getBounds(), juce::Rectangle<int>(0, 0, 100, 100));
    EXPECT_EQ(control("BIG")->pictureArea(), juce::Rectangle<int>(-50, -50, 200, 200));
    EXPECT_NE(control("SMALL"), nullptr);
    for (const char* left : {"OUTSIDE", "TOOMUCH", "AGAIN", "LATER"})
        EXPECT_EQ(control(left), nullptr) << left;
    EXPECT_EQ(panel.controls.size(), 4u);
    EXPECT_EQ(refusal, "Skin control refused: TOOMUCH and 1 more (over the skin's control area of 2 times the panel)");

    // Whichever refusal comes first in the file is the one named.
    KQV2Display other{processor};
    SkinImageSource otherSource(data.folder);
    EXPECT_EQ(SkinLoader::buildSkin(other,
                                    kqv::parseSkinText("BACKGROUND \"\", 0,0,100,100\n"
                                                       "A \"\", 0,0,100,100,0\nB \"\", 0,0,100,100,0\n"
                                                       "C \"\", 0,0,10,10,0\nD \"../d.png\", 0,0,10,10,0\n",
                                                       1.0f),
                                    otherSource, images, &editor),
              "Skin control refused: C and 1 more (over the skin's control area of 2 times the panel)");
    KQV2Display third{processor};
    SkinImageSource thirdSource(data.folder);
    EXPECT_EQ(SkinLoader::buildSkin(third,
                                    kqv::parseSkinText("BACKGROUND \"\", 0,0,100,100\n"
                                                       "A \"../a.png\", 0,0,100,100,0\nB \"\", 0,0,100,100,0\n"
                                                       "C \"\", 0,0,10,10,0\n",
                                                       1.0f),
                                    thirdSource, images, &editor),
              "Skin image refused: ../a.png (outside the data folder)");
}

// A control cut by the panel draws the part of its picture that lies on
// the panel, as the whole control would show there, not its whole picture
// squeezed into what is left.
TEST_F(SkinTest, ACutControlDrawsItsPictureCut)
{
    juce::Image strip(juce::Image::ARGB, 40, 80, true);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 40; ++x)
            strip.setPixelAt(x, y, juce::Colour(juce::uint8(x * 6), juce::uint8((y % 40) * 6), juce::uint8(y / 40 * 200)));
    {
        juce::FileOutputStream out(data.file("img/gradient.png"));
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(strip, out));
    }
    build("BACKGROUND \"\", 0,0,100,100\nCUT \"img/gradient.png\", -15,-25,40,40,7\n");
    KQV2Display whole{processor};
    SkinImageSource source(data.folder);
    SkinLoader::buildSkin(whole, kqv::parseSkinText("BACKGROUND \"\", 0,0,100,100\nW \"img/gradient.png\", 0,0,40,40,7\n", 1.0f),
                          source, images, &editor);
    CBitmapSlider* cut = control("CUT");
    ASSERT_NE(cut, nullptr);
    ASSERT_EQ(cut->getBounds(), juce::Rectangle<int>(0, 0, 25, 15));
    auto* full = dynamic_cast<CBitmapSlider*>(whole.findControl("W"));
    ASSERT_NE(full, nullptr);
    for (const double value : {0.0, 1.0}) {
        cut->setValue(value);
        full->setValue(value);
        const juce::Image shown = cut->createComponentSnapshot(cut->getLocalBounds(), false, 1.0f);
        const juce::Image wanted = full->createComponentSnapshot({15, 25, 25, 15}, false, 1.0f);
        int differing = 0;
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 25; ++x)
                differing += shown.getPixelAt(x, y) != wanted.getPixelAt(x, y) ? 1 : 0;
        EXPECT_EQ(differing, 0) << "frame " << value;
        EXPECT_EQ(shown.getPixelAt(0, 0).getRed(), 15 * 6) << "the picture's column 15 at the panel's edge";
    }
}

// A background larger than the largest panel gives that panel, and the
// build names it.
TEST_F(SkinTest, PanelIsHeldTo4096PixelsASideBeforeItsScale)
{
    SkinImageSource source(data.folder);
    const juce::String refusal = SkinLoader::buildSkin(
        panel, kqv::parseSkinText("BACKGROUND \"img/bg.png\", 0,0,8192,5000\nA \"\", 0,5000,40,40,0\n", 1.0f), source,
        images, &editor);
    EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(0, 0, 4096, 4096));
    EXPECT_EQ(control("A"), nullptr) << "below the panel it was held to";
    EXPECT_EQ(refusal, "Skin background held: 8192 x 5000 to 4096 x 4096 (a panel is at most 4096 x 4096 before its "
                       "scale, 8192 x 8192 after)");
}

TEST_F(SkinTest, HostileImagesGiveEmptyImages)
{
    // A PNG header that claims 100000 x 100000 pixels, and text named .png.
    juce::MemoryOutputStream huge;
    const juce::uint8 header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                  0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    huge.write(header, sizeof header);
    data.file("img/huge.png").replaceWithData(huge.getData(), huge.getDataSize());
    data.file("img/text.png").replaceWithText("not an image at all");
    data.file("img/cut.png").replaceWithData(header, 20);
    // A real picture cut off in the middle of its pixel data.
    juce::MemoryBlock knob;
    data.file("img/knob.png").loadFileAsData(knob);
    data.file("img/half.png").replaceWithData(knob.getData(), knob.getSize() / 2);
    // "~" is a folder name below the data folder, never the home folder.
    testing_support::ScopedEnvironment home("HOME", data.folder.getFullPathName().toRawUTF8());
    build("HUGE \"img/huge.png\", 0,0,40,40,0\nTEXT \"img/text.png\", 0,0,40,40,1\n"
          "CUT \"img/cut.png\", 0,0,40,40,10\nFOLDER \"img\", 0,0,40,40,0\n"
          "HOME \"~/img/knob.png\", 0,0,40,40,0\nHALF \"img/half.png\", 0,0,40,40,0\n");
    for (const char* name : {"HUGE", "TEXT", "CUT", "FOLDER", "HOME", "HALF"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(control(name), nullptr);
        EXPECT_FALSE(control(name)->image->isValid());
        control(name)->setBounds(0, 0, 40, 40);
        control(name)->createComponentSnapshot({0, 0, 40, 40}); // draws nothing, divides by nothing
    }
    EXPECT_EQ(control("HUGE")->numFrames, 64);
    EXPECT_EQ(control("TEXT")->numFrames, 9);
}

// The hostile files a shared skin may name, through the skin loader: each
// gives an empty image or the one decoded copy of its picture, and the
// pixels decoded in all stay those of the two good pictures.
TEST_F(SkinTest, HostileImagesThroughTheSkinLoader)
{
    const auto put = [this](const char* name, const testpictures::Bytes& bytes) {
        ASSERT_TRUE(data.file(name).replaceWithData(bytes.data(), bytes.size()));
    };
    put("hostile/components.jpg", testpictures::jpegScanOf200Components());
    put("hostile/cut.jpg", testpictures::jpegCutOff());
    put("hostile/progressive.jpg", testpictures::progressiveJpegCutInSecondScan());
    put("hostile/claims.jpg", testpictures::jpegClaiming(65535, 65535));
    put("hostile/picture.gif", testpictures::gif());
    put("Coal-Medium/big.png", testpictures::png(256, 256));
    put("good/photo.jpg", testpictures::jpeg(30, 20));
    const auto outside = testpictures::png(8, 8);
    ASSERT_TRUE(data.root.getChildFile("outside.png").replaceWithData(outside.data(), outside.size()));

    struct Case {
        const char* image;
        int width; // 0: an empty image
    };
    const Case cases[] = {
        {"hostile/components.jpg", 0},
        {"hostile/cut.jpg", 0},
        {"hostile/progressive.jpg", 0},
        {"hostile/claims.jpg", 0},
        {"hostile/picture.gif", 0},
        {"../outside.png", 0},
        {"Coal-Medium/../../outside.png", 0},
        {"good/photo.jpg", 30},
        {"Coal-Medium/big.png", 256},
        {"./Coal-Medium/big.png", 256},
        {"././Coal-Medium/big.png", 256},
        {".\\Coal-Medium\\.\\big.png", 256},
        {"/Coal-Medium//./big.png", 256},
    };
    std::string text;
    for (size_t i = 0; i < std::size(cases); ++i)
        text += "C" + std::to_string(i) + " \"" + cases[i].image + "\", 0,0,40,40,0\n";
    SkinImageSource source(data.folder);
    SkinLoader::buildSkin(panel, kqv::parseSkinText(text, 1.0f), source, images, &editor);

    const juce::ImagePixelData* bigPixels = nullptr;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].image);
        const CBitmapSlider* c = control(("C" + std::to_string(i)).c_str());
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->image->isValid() ? c->image->getWidth() : 0, cases[i].width);
        if (cases[i].width == 256) {
            if (bigPixels == nullptr)
                bigPixels = c->image->getPixelData();
            EXPECT_EQ(c->image->getPixelData(), bigPixels) << "every spelling shares the one decoded copy";
        }
    }
    // The two good pictures: the damaged ones are refused before their
    // size is taken.
    EXPECT_EQ(source.chargedPixelBytes(), size_t(256 * 256 * 4 + 30 * 20 * 4));
    EXPECT_EQ(source.firstRefusal(), "Skin image refused: hostile/components.jpg (damaged)");
}

// What a skin archive may carry besides pictures: FIFOs, links to devices
// and out of the data folder, a small PNG that unpacks to a gigabyte. Each
// gives an empty image, or the built-in picture of its name, at once; no
// FIFO is opened, and the status line names the first refused file.
TEST_F(SkinTest, FilesThatAreNoPicturesBelowTheDataFolder)
{
    const juce::String folder = data.folder.getFullPathName();
    const auto link = [&](const char* name, const juce::String& target) {
        data.file(name); // its folder
        ASSERT_EQ(::symlink(target.toRawUTF8(), (folder + "/" + name).toRawUTF8()), 0) << name;
    };
    data.file("Bad/x");
    data.file("Coal-Medium/x");
    kqvtest::WatchedFifo fifo((folder + "/Bad/fifo.png").toStdString());
    kqvtest::WatchedFifo builtInName((folder + "/Coal-Medium/knob.png").toStdString());
    ASSERT_TRUE(fifo.ok() && builtInName.ok());
    link("Bad/to-fifo.png", "fifo.png");
    link("Bad/zero.png", "/dev/zero");
    link("Bad/stdin.png", "/dev/stdin");
    const auto outside = testpictures::png(8, 8);
    ASSERT_TRUE(data.root.getChildFile("outside.png").replaceWithData(outside.data(), outside.size()));
    link("Bad/outside.png", "../../outside.png");
    link("up", "..");
    const auto unpacking = testpictures::pngUnpackingTo(uint64_t(1) << 30);
    ASSERT_TRUE(data.file("Bad/unpacking.png").replaceWithData(unpacking.data(), unpacking.size()));

    struct Case {
        const char* image;
        int width; // 0: an empty image
    };
    const Case cases[] = {
        {"Bad/fifo.png", 0},      {"Bad/to-fifo.png", 0},      {"Bad/zero.png", 0},
        {"Bad/stdin.png", 0},     {"Bad/outside.png", 0},      {"up/outside.png", 0},
        {"Bad/unpacking.png", 0}, {"Coal-Medium/knob.png", 40}, // the built-in knob
    };
    std::string text;
    for (size_t i = 0; i < std::size(cases); ++i)
        text += "C" + std::to_string(i) + " \"" + cases[i].image + "\", 0,0,40,40,0\n";
    SkinImageSource source(data.folder);
    SkinLoader::buildSkin(panel, kqv::parseSkinText(text, 1.0f), source, images, &editor);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].image);
        const CBitmapSlider* c = control(("C" + std::to_string(i)).c_str());
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->image->isValid() ? c->image->getWidth() : 0, cases[i].width);
    }
    EXPECT_FALSE(fifo.openedByAReader());
    EXPECT_FALSE(builtInName.openedByAReader());
    EXPECT_EQ(source.firstRefusal(), "Skin image refused: Bad/fifo.png (not a regular file)");
    EXPECT_LE(source.fileBytesRead(), unpacking.size()) << "nothing read from a device";

    SkinImageSource unpackingFirst(data.folder);
    EXPECT_FALSE(unpackingFirst.load("Bad/unpacking.png").isValid());
    EXPECT_EQ(unpackingFirst.firstRefusal(),
              "Skin image refused: Bad/unpacking.png (more picture data than its size needs)");
    SkinImageSource outsideFirst(data.folder);
    EXPECT_FALSE(outsideFirst.load("up/outside.png").isValid());
    EXPECT_EQ(outsideFirst.firstRefusal(), "Skin image refused: up/outside.png (outside the data folder)");
}

// Every name refused before any file is looked for is named with its
// reason: above the data folder, longer than a name may be, or of no file
// name; a long name shows its start and end, bytes that are not UTF-8 show
// as '?'. Missing files are no refusal (the built-in picture may stand in).
TEST_F(SkinTest, EveryRefusedNameIsNamed)
{
    const std::string longName = "Long/" + std::string(280, 'x') + ".png";
    const std::string shownLong = "Long/" + std::string(23, 'x') + "..." + std::string(28, 'x');
    struct Case {
        std::string image;
        std::string status;
    };
    const Case cases[] = {
        {"../outside.png", "Skin image refused: ../outside.png (outside the data folder)"},
        {"Coal-Medium\\..\\..\\outside.png",
         "Skin image refused: Coal-Medium\\..\\..\\outside.png (outside the data folder)"},
        {longName, "Skin image refused: " + shownLong + " (name over 255 bytes)"},
        {"./", "Skin image refused: ./ (no file name)"},
        {"\xFF\xC3/../a.png", "Skin image refused: ?\?/../a.png (outside the data folder)"},
        {"\xC3\xA4/../a.png", "Skin image refused: \xC3\xA4/../a.png (outside the data folder)"},
        {"missing/a.png", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        SkinImageSource source(data.folder);
        SkinLoader::buildSkin(panel, kqv::parseSkinText("GOOD \"img/knob.png\", 0,0,40,40,0\n"
                                                        "C \"" + c.image + "\", 0,0,40,40,0\n", 1.0f),
                              source, images, &editor);
        EXPECT_EQ(source.firstRefusal(), juce::String::fromUTF8(c.status.c_str()));
        EXPECT_FALSE(images.back()->isValid());
    }
}

// One file is decoded once per skin load, under however many names links
// give it, and its size is charged once, whether it decodes or not.
TEST_F(SkinTest, OneFileIsDecodedOnceWhateverItsNames)
{
    // Whole in its layout, so that its size is taken before its data is
    // found damaged.
    auto damaged = testpictures::png(256, 256);
    damaged[damaged.size() - 13] ^= 1; // the last byte of the last data chunk's CRC
    ASSERT_TRUE(data.file("pictures/damaged.png").replaceWithData(damaged.data(), damaged.size()));
    const auto good = testpictures::png(64, 32);
    ASSERT_TRUE(data.file("pictures/good.png").replaceWithData(good.data(), good.size()));
    const juce::String folder = data.folder.getFullPathName();
    for (const char* name : {"a", "b", "c"})
        ASSERT_EQ(::symlink(".", (folder + "/" + name).toRawUTF8()), 0);
    ASSERT_EQ(::symlink("good.png", (folder + "/pictures/linked.png").toRawUTF8()), 0);
    ASSERT_EQ(::symlink((folder + "/pictures").toRawUTF8(), (folder + "/absolute").toRawUTF8()), 0);
    // Name i leads through the folder links of the digits of i in base 3:
    // "b/x", "c/x", "a/b/x", ...
    const auto nameOf = [](int i, const std::string& file) {
        std::string name;
        for (int n = i; n > 0; n /= 3)
            name += std::string(1, char('a' + n % 3)) + "/";
        return name + file;
    };

    SkinImageSource source(data.folder);
    const juce::ImagePixelData* goodPixels = source.load("pictures/good.png").getPixelData();
    ASSERT_NE(goodPixels, nullptr);
    for (int i = 1; i <= 300; ++i) {
        EXPECT_FALSE(source.load(nameOf(i, "pictures/damaged.png")).isValid());
        EXPECT_EQ(source.load(nameOf(i, i % 2 == 0 ? "pictures/good.png" : "absolute/linked.png")).getPixelData(),
                  goodPixels);
    }
    EXPECT_EQ(source.chargedPixelBytes(), size_t(256 * 256 * 4 + 64 * 32 * 4));
    EXPECT_EQ(source.fileBytesRead(), damaged.size() + good.size());
    EXPECT_EQ(source.firstRefusal(), "Skin image refused: b/pictures/damaged.png (damaged)");
}

// One skin load decodes at most its budget of pixels: past it, images are
// empty and the first refused one is named with the reason.
TEST_F(SkinTest, PixelBudgetOfOneSkin)
{
    // 256 KiB of pixels, in a file padded to 256 KiB after its end.
    auto picture = testpictures::png(256, 256);
    ASSERT_LT(picture.size(), size_t(256) << 10);
    picture.resize(size_t(256) << 10, 0);
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(data.file("many/" + juce::String(i) + ".png").replaceWithData(picture.data(), picture.size()));
    SkinImageSource source(data.folder, {size_t(1) << 20});
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const std::string name = "many/" + std::to_string(i) + ".png";
        EXPECT_EQ(source.load(name).isValid(), i < 4);
        EXPECT_EQ(source.load("./" + name).isValid(), i < 4) << "a name already decoded costs nothing more";
    }
    EXPECT_EQ(source.chargedPixelBytes(), size_t(1) << 20);
    EXPECT_EQ(source.firstRefusal(), "Skin image refused: many/4.png (over the skin's 1 MiB of pixels)");

    // The files one load reads are bounded likewise.
    SkinImageSource files(data.folder, {size_t(1) << 30, size_t(1) << 20});
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(files.load("many/" + std::to_string(i) + ".png").isValid(), i < 4) << i;
    EXPECT_EQ(files.fileBytesRead(), size_t(1) << 20);
    EXPECT_EQ(files.firstRefusal(), "Skin image refused: many/4.png (over the skin's 1 MiB of picture files)");

    // And the work of decoding them: a 256 x 256 8-bit RGBA PNG takes a
    // unit a pixel, with its rows, chunks and pages (64 Ki units).
    SkinImageSource one(data.folder);
    ASSERT_TRUE(one.load("many/0.png").isValid());
    EXPECT_GE(one.chargedWork(), kqv::DecodeWork(256 * 256));
    EXPECT_LE(one.chargedWork(), kqv::DecodeWork(256 * 256) * 101 / 100);
    SkinImageSource work(data.folder, {size_t(1) << 30, size_t(1) << 30, kqv::DecodeWork(200) << 10});
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(work.load("many/" + std::to_string(i) + ".png").isValid(), i < 3) << i;
    EXPECT_EQ(work.chargedWork(), 3 * one.chargedWork());
    EXPECT_EQ(work.chargedPixelBytes(), size_t(3 * 256 * 256 * 4));
    EXPECT_EQ(work.firstRefusal(), "Skin image refused: many/3.png (over the skin's decoding time)");

    // With the skin's own budgets, a 4096 x 4096 picture of 16-bit samples
    // (some 2.3 s of decoding) is refused from its header alone.
    const auto deep = testpictures::pngClaiming(4096, 4096, 16, 6);
    ASSERT_TRUE(data.file("deep.png").replaceWithData(deep.data(), deep.size()));
    SkinImageSource own(data.folder);
    EXPECT_FALSE(own.load("deep.png").isValid());
    EXPECT_EQ(own.chargedWork(), 0u);
    EXPECT_EQ(own.firstRefusal(), "Skin image refused: deep.png (over the skin's decoding time)");

    // Through loadSkin, with the skin's own budget: the default skin fits.
    juce::String refusal = "unset";
    ASSERT_TRUE(SkinLoader::loadSkin(panel, data.folder, "Coal-Medium.skn", images, nullptr, &refusal));
    EXPECT_EQ(refusal, "");
    EXPECT_EQ(SkinImageSource::kMaxSkinPixelBytes, size_t(256) << 20);
    EXPECT_EQ(SkinImageSource::kMaxSkinDecodeWork, kqv::DecodeWork(20) << 20);
    EXPECT_EQ(SkinImageSource::kMaxSkinFileBytes, size_t(64) << 20);
}

// The decoding time of every skin load for as long as it lives.
struct DecodingTimeForTest {
    explicit DecodingTimeForTest(kqv::DecodeTime time) { SkinImageSource::setDecodingTimeForTests(time); }
    ~DecodingTimeForTest() { SkinImageSource::setDecodingTimeForTests(); }
    DecodingTimeForTest(const DecodingTimeForTest&) = delete;
    DecodingTimeForTest& operator=(const DecodingTimeForTest&) = delete;
};

// Behind the work charge, a skin's pictures decode under a deadline: a
// picture still decoding when it passes (here a deadline of no time, which
// passes at the first look at the clocks whatever the machine's speed) is
// refused and named as one over the work budget, and every later picture
// of the skin is refused without even its size read; the program's own
// built-in pictures are still drawn. Of each kind that cost more than their
// pixels say: many chunks of one byte, tall interlaced rows, a flat JPEG
// whose time is the first touch of its pixels, fill bytes in a scan; and an
// ordinary picture, which overruns its charge as much under such a
// deadline.
TEST_F(SkinTest, PicturesPastTheDecodingTimeAreRefusedAndNamed)
{
    testpictures::JpegLayout flat;
    flat.width = flat.height = 1024;
    flat.content = testpictures::JpegContent::flat;
    testpictures::JpegLayout arithmetic;
    arithmetic.width = arithmetic.height = 256;
    arithmetic.content = testpictures::JpegContent::noise;
    arithmetic.arithmetic = true;
    const struct {
        const char* name;
        testpictures::Bytes bytes;
    } pictures[] = {
        {"slow/chunks.png", testpictures::pngOfDataChunks(64, 64, 40000, 1)},
        {"slow/tall.png", testpictures::pngOf(1, 32768, 1, 0, true, true)},
        {"slow/flat.jpg", testpictures::jpegOf(flat)},
        {"slow/fill.jpg", testpictures::withFillBytes(testpictures::jpegOf(arithmetic), 100)},
        {"slow/big.png", testpictures::pngOf(512, 512, 8, 6, false, true)},
    };
    for (const auto& picture : pictures)
        ASSERT_TRUE(data.file(picture.name).replaceWithData(picture.bytes.data(), picture.bytes.size()));

    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.name);
        {
            SkinImageSource unhurried(data.folder);
            EXPECT_TRUE(unhurried.load(picture.name).isValid());
            EXPECT_EQ(unhurried.firstRefusal(), "");
        }
        const DecodingTimeForTest noTime({});
        SkinImageSource source(data.folder);
        EXPECT_FALSE(source.load(picture.name).isValid());
        EXPECT_EQ(source.firstRefusal(),
                  "Skin image refused: " + juce::String(picture.name) + " (over the skin's decoding time)");
        const size_t charged = source.chargedPixelBytes();
        EXPECT_FALSE(source.load("img/short.png").isValid());
        EXPECT_EQ(source.chargedPixelBytes(), charged) << "a later picture is not even looked at";
        EXPECT_TRUE(source.load("Coal-Medium/knob.png").isValid()) << "the built-in pictures are drawn";
    }
}

// The program's own skin, installed in the data folder, decodes whole under
// the skin's own deadline; under a deadline of no time its first picture
// is named and the panel is built all the same.
TEST_F(SkinTest, TheOwnSkinDecodesWholeWithinTheDecodingTime)
{
    std::string text;
    ASSERT_TRUE(SkinLoader::readSkinText(juce::File(), "Coal-Medium.skn", text));
    const kqv::SkinDocument skin = kqv::parseSkinText(text, 1.0f);
    int installed = 0;
    for (const kqv::SkinLine& line : skin.lines) {
        const kqv::EmbeddedFile file = kqv::findEmbeddedSkinFile(kqv::skinPathParts(line.imageName));
        if (file && data.file(line.imageName).replaceWithData(file.data, file.size))
            ++installed;
    }
    ASSERT_GT(installed, 100);
    {
        SkinImageSource source(data.folder);
        EXPECT_EQ(SkinLoader::buildSkin(panel, skin, source, images, &editor), "");
        for (const auto& image : images)
            EXPECT_TRUE(image->isValid());
    }
    const DecodingTimeForTest noTime({});
    images.clear();
    juce::String refusal;
    ASSERT_TRUE(SkinLoader::loadSkin(panel, data.folder, "Coal-Medium.skn", images, &editor, &refusal));
    EXPECT_TRUE(refusal.startsWith("Skin image refused: Coal-Medium/")) << refusal;
    EXPECT_TRUE(refusal.endsWith(" (over the skin's decoding time)")) << refusal;
    EXPECT_FALSE(panel.controls.empty());
}

// A skin of 1 MiB of control lines builds the lines the limit keeps, and
// names the first line left out and how many follow it.
TEST_F(SkinTest, ASkinBuildsAtMostItsLimitOfLines)
{
    std::string text;
    ASSERT_TRUE(SkinLoader::readSkinText(juce::File(), "Coal-Medium.skn", text));
    int added = 0;
    for (; text.size() < (size_t(1) << 20) - 64; ++added)
        text += "K" + std::to_string(added) + " \"Coal-Medium/knob.png\", " + std::to_string(added % 700) + ","
                + std::to_string(added % 800) + ",40,40,0\n";
    ASSERT_TRUE(data.file("Big.skn").replaceWithText(text, false, false, "\n"));
    juce::String refusal;
    ASSERT_TRUE(SkinLoader::loadSkin(panel, data.folder, "Big.skn", images, &editor, &refusal));
    const size_t ownLines = kqv::parseSkinText(text.substr(0, text.find("K0 ")), 1.0f).lines.size();
    EXPECT_EQ(ownLines, 145u) << "the default skin's background and controls";
    EXPECT_EQ(panel.controls.size(), kqv::kMaxSkinLines - 1) << "all but the background";
    EXPECT_EQ(images.size(), kqv::kMaxSkinLines);
    const size_t firstLeftOut = kqv::kMaxSkinLines - ownLines;
    EXPECT_EQ(refusal, "Skin control refused: K" + juce::String(int(firstLeftOut)) + " and "
                           + juce::String(int(size_t(added) - firstLeftOut - 1)) + " more (a skin builds at most 512)");
    EXPECT_NE(control(("K" + std::to_string(firstLeftOut - 1)).c_str()), nullptr);
    EXPECT_EQ(control(("K" + std::to_string(firstLeftOut)).c_str()), nullptr);
}

TEST_F(SkinTest, SkinRedirectAndColours)
{
    data.file("A.skn").replaceWithText("Skin = \"B.skn\"\nTextColorR = 1\nLitColorA = 2\n"
                                       "AONLY \"img/knob.png\", 0,0,40,40,0\n");
    data.file("B.skn").replaceWithText("BONLY \"img/knob.png\", 0,0,40,40,0\nTextColorR = 9\n");
    kqv::DisplayColours colours;
    ASSERT_TRUE(SkinLoader::readSkinColours(data.folder, "A.skn", colours));
    EXPECT_EQ(kqv::processSkinSettings().skinFileName, "B.skn");
    EXPECT_EQ(colours.text.r, 1) << "the colours stay those of the first skin";
    EXPECT_EQ(colours.lit.a, 2);
    ASSERT_TRUE(SkinLoader::loadSkin(panel, data.folder, kqv::processSkinSettings().skinFileName, images, &editor));
    EXPECT_NE(control("BONLY"), nullptr);
    EXPECT_EQ(control("AONLY"), nullptr);

    kqv::DisplayColours unchanged;
    EXPECT_FALSE(SkinLoader::readSkinColours(data.folder, "Missing.skn", unchanged));
    // A skin name is below the data folder too: "..", even back into it, is
    // refused, and named.
    juce::String refusal;
    EXPECT_FALSE(SkinLoader::readSkinColours(data.folder, "../KQV1x/A.skn", unchanged, &refusal));
    EXPECT_EQ(refusal, "Skin file refused: ../KQV1x/A.skn (outside the data folder)");
    EXPECT_EQ(unchanged.text, kqv::DisplayColours{}.text);
}

// Without a data folder, or without the skin in it, the built-in default
// skin is read, images and all.
TEST_F(SkinTest, BuiltInDefaultSkin)
{
    for (const juce::File& folder : {juce::File(), data.folder}) {
        KQV2Display fresh(processor);
        SkinImageList freshImages;
        kqv::DisplayColours colours;
        EXPECT_TRUE(SkinLoader::readSkinColours(folder, "Coal-Medium.skn", colours));
        EXPECT_NE(colours.text, kqv::DisplayColours{}.text) << "the default skin names its status colour";
        EXPECT_FALSE(SkinLoader::readSkinColours(folder, "Other.skn", colours));
        ASSERT_TRUE(SkinLoader::loadSkin(fresh, folder, "Other.skn", freshImages, nullptr));
        EXPECT_EQ(fresh.getBounds(), juce::Rectangle<int>(0, 0, 760, 897));
        EXPECT_EQ(fresh.controls.size(), 144u);
        for (const auto& image : freshImages)
            EXPECT_TRUE(image->isValid());
    }

    // A garbled skin file in the data folder gives the built-in skin too.
    data.file("Garbled.skn").replaceWithText("\x01\x02 nothing, 1,2 here\n");
    KQV2Display fromGarbled(processor);
    ASSERT_TRUE(SkinLoader::loadSkin(fromGarbled, data.folder, "Garbled.skn", images, nullptr));
    EXPECT_EQ(fromGarbled.controls.size(), 144u);

    // The skin's own file in the data folder, one of its images missing
    // there: that image comes from the built-in copy.
    std::string text;
    ASSERT_TRUE(SkinLoader::readSkinText(juce::File(), "Coal-Medium.skn", text));
    data.file("Coal-Medium.skn").replaceWithText("EXTRA \"Coal-Medium/knob.png\", 0,0,40,40,0\n" + juce::String(text));
    ASSERT_TRUE(SkinLoader::loadSkin(panel, data.folder, "Coal-Medium.skn", images, nullptr));
    ASSERT_NE(control("EXTRA"), nullptr);
    EXPECT_TRUE(control("EXTRA")->image->isValid());
    EXPECT_EQ(control("EXTRA")->numFrames, 64);
}

// A skin file or Gui.ini that is no regular file below the data folder is
// refused without waiting for it and named; Gui.ini is then not written.
TEST_F(SkinTest, SkinFileAndGuiIniThatAreNoRegularFiles)
{
    const juce::String folder = data.folder.getFullPathName();
    kqvtest::WatchedFifo skinFifo((folder + "/Fifo.skn").toStdString());
    ASSERT_TRUE(skinFifo.ok());
    juce::String refusal;
    ASSERT_TRUE(SkinLoader::loadSkin(panel, data.folder, "Fifo.skn", images, nullptr, &refusal));
    EXPECT_EQ(panel.controls.size(), 144u) << "the built-in default skin";
    EXPECT_EQ(refusal, "Skin file refused: Fifo.skn (not a regular file)");
    kqv::DisplayColours colours;
    EXPECT_FALSE(SkinLoader::readSkinColours(data.folder, "Fifo.skn", colours, &refusal));
    EXPECT_EQ(refusal, "Skin file refused: Fifo.skn (not a regular file)");
    EXPECT_FALSE(skinFifo.openedByAReader());

    kqv::SkinSettings& settings = kqv::processSkinSettings();
    settings.skinFileName = "Before.skn";
    {
        kqvtest::WatchedFifo guiFifo((folder + "/Gui.ini").toStdString());
        ASSERT_TRUE(guiFifo.ok());
        EXPECT_TRUE(readGuiIni(data.folder, colours, &refusal));
        EXPECT_EQ(refusal, "Settings file refused: Gui.ini (not a regular file)");
        EXPECT_FALSE(writeGuiIni(data.folder));
        EXPECT_FALSE(guiFifo.openedByAReader());
        EXPECT_FALSE(guiFifo.writtenTo());
    }
    ASSERT_TRUE(data.folder.getChildFile("Gui.ini").deleteFile());
    const juce::File outside = data.root.getChildFile("outside.ini");
    ASSERT_TRUE(outside.replaceWithText("Skin = \"Outside.skn\"\n"));
    const juce::String outsideText = outside.loadFileAsString();
    ASSERT_EQ(::symlink("../outside.ini", (folder + "/Gui.ini").toRawUTF8()), 0);
    EXPECT_TRUE(readGuiIni(data.folder, colours, &refusal));
    EXPECT_EQ(refusal, "Settings file refused: Gui.ini (outside the data folder)");
    EXPECT_FALSE(writeGuiIni(data.folder));
    EXPECT_EQ(settings.skinFileName, "Before.skn");
    EXPECT_EQ(outside.loadFileAsString(), outsideText);
}

TEST_F(SkinTest, GuiIniThroughTheDataFolder)
{
    kqv::SkinSettings& s = kqv::processSkinSettings();
    s.skinFileName = "Steel-Medium.skn";
    s.backgroundName = "";
    s.skinScale = 1.25f;
    ASSERT_TRUE(writeGuiIni(data.folder));
    EXPECT_EQ(data.folder.getChildFile("Gui.ini").loadFileAsString(),
              "Skin = \"Steel-Medium.skn\"\nBackground = \"\"\nSKIN_SCALE = 1.250000\n");
    s = kqv::SkinSettings{};
    kqv::DisplayColours colours;
    EXPECT_TRUE(readGuiIni(data.folder, colours));
    EXPECT_EQ(s.skinFileName, "Steel-Medium.skn");
    EXPECT_FLOAT_EQ(s.skinScale, 1.25f);

    EXPECT_TRUE(readGuiIni(juce::File(), colours)) << "no data folder: nothing to read";
    EXPECT_FALSE(writeGuiIni(juce::File()));
    EXPECT_FALSE(writeGuiIni(data.folder.getChildFile("missing-folder")));
}

// Gui.ini is written beneath the data folder whatever stands in its name: a
// link that stays inside is written through and stays a link; a link out of
// the folder, a FIFO (never opened) or a folder is left as it is and the
// write fails. Journals of interrupted saves that someone else put in the
// data folder change no file they name, inside or outside.
TEST_F(SkinTest, GuiIniIsWrittenOnlyBeneathTheDataFolder)
{
    kqv::processSkinSettings() = kqv::SkinSettings{};
    const juce::File gui = data.folder.getChildFile("Gui.ini");
    const juce::File outside = data.root.getChildFile("outside.ini");
    ASSERT_TRUE(outside.replaceWithText("not the program's"));
    const juce::String outsideText = outside.loadFileAsString();
    ASSERT_TRUE(gui.replaceWithText("old settings"));
    const auto put = [&](const std::string& name, const std::string& bytes) {
        ASSERT_TRUE(data.folder.getChildFile(name).replaceWithData(bytes.data(), bytes.size()));
    };
    const std::string forged = "00000000000000aa", forgedCopy = "00000000000000bb";
    put(kqv::leftoverName(forged, 'j'),
        kqv::journalText(forged, {{"../outside.ini", false}, {outside.getFullPathName().toStdString(), false}}));
    put(kqv::leftoverName(forgedCopy, 'j'), kqv::journalText(forgedCopy, {{"Gui.ini", true}}));
    put(kqv::leftoverName(forgedCopy, 'o', 0), "Skin = \"Forged.skn\"\n");

    ASSERT_TRUE(writeGuiIni(data.folder));
    EXPECT_TRUE(gui.loadFileAsString().startsWith("Skin = \"Coal-Medium.skn\"")) << gui.loadFileAsString();
    EXPECT_EQ(outside.loadFileAsString(), outsideText);
    EXPECT_TRUE(data.folder.getChildFile(kqv::leftoverName(forged, 'j')).existsAsFile())
        << "a journal that does not read whole is left where it is";

    const juce::File real = data.file("settings/real.ini");
    ASSERT_TRUE(real.replaceWithText("old"));
    ASSERT_TRUE(gui.deleteFile());
    ASSERT_EQ(::symlink("settings/real.ini", gui.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE(writeGuiIni(data.folder));
    EXPECT_TRUE(gui.isSymbolicLink());
    EXPECT_TRUE(real.loadFileAsString().startsWith("Skin = ")) << "written through a link inside";

    for (const juce::String& target : {juce::String("../outside.ini"), outside.getFullPathName()}) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(gui.deleteFile());
        ASSERT_EQ(::symlink(target.toRawUTF8(), gui.getFullPathName().toRawUTF8()), 0);
        EXPECT_FALSE(writeGuiIni(data.folder));
        EXPECT_EQ(outside.loadFileAsString(), outsideText);
        EXPECT_TRUE(gui.isSymbolicLink());
    }
    ASSERT_TRUE(gui.deleteFile());
    {
        const kqvtest::WatchedFifo fifo(gui.getFullPathName().toStdString());
        ASSERT_TRUE(fifo.ok());
        EXPECT_FALSE(writeGuiIni(data.folder));
        EXPECT_FALSE(fifo.openedByAReader());
        EXPECT_FALSE(fifo.writtenTo());
    }
    ASSERT_TRUE(gui.deleteFile());
    ASSERT_TRUE(gui.createDirectory());
    EXPECT_FALSE(writeGuiIni(data.folder));
    EXPECT_TRUE(gui.isDirectory());
}

} // namespace

#include "tests/engine/support/SwappedEntry.h"

// A skin's picture folder swapped for a link to a folder of pictures outside
// while skins load: no picture outside is opened, and each control shows
// the picture from inside or, where the link was met, none.
TEST_F(SkinTest, PictureFolderSwappedForALinkOutWhileSkinsLoad)
{
    constexpr int kPictures = 48;
    const juce::File outside = data.root.getChildFile("outside/r");
    std::string text;
    for (int i = 0; i < kPictures; ++i) {
        const std::string name = "p" + std::to_string(i) + ".png";
        writePng(data.file("h/r/" + name), 40, 40);
        writePng(outside.getChildFile(name), 8, 8);
        text += "C" + std::to_string(i) + " \"h/r/" + name + "\", 0,0,40,40,0\n";
    }
    ASSERT_TRUE(data.file("Swapped.skn").replaceWithText(text));
    const std::string folder = data.folder.getFullPathName().toStdString();
    ASSERT_EQ(::symlink("../../outside/r", (folder + "/h/r-link").c_str()), 0);
    kqvtest::OpenWatch watch(outside.getFullPathName().toStdString());
    ASSERT_TRUE(watch.ok());

    int shown = 0, refused = 0, fromOutside = 0;
    {
        kqvtest::EntrySwapper swapper(folder + "/h/r", folder + "/h/r-link");
        for (int round = 0; round < 40 && (round < 3 || shown == 0 || refused == 0); ++round) {
            KQV2Display swappedPanel{processor};
            SkinImageList swappedImages;
            juce::String refusal;
            ASSERT_TRUE(SkinLoader::loadSkin(swappedPanel, data.folder, "Swapped.skn", swappedImages, nullptr,
                                             &refusal));
            ASSERT_EQ(swappedPanel.controls.size(), size_t(kPictures));
            const int refusedBefore = refused;
            for (const auto& c : swappedPanel.controls) {
                const auto* slider = dynamic_cast<const CBitmapSlider*>(c.get());
                ASSERT_NE(slider, nullptr);
                const int width = slider->image->isValid() ? slider->image->getWidth() : 0;
                ++(width == 40 ? shown : width == 0 ? refused : fromOutside);
            }
            if (refused > refusedBefore) {
                EXPECT_TRUE(refusal.endsWith("(outside the data folder)")) << refusal.toStdString();
            }
        }
        EXPECT_EQ(swapper.error(), 0) << "the file system cannot exchange two names";
    }
    EXPECT_EQ(watch.summary(), "") << "pictures outside";
    EXPECT_EQ(fromOutside, 0);
    EXPECT_GT(shown, 0);
    EXPECT_GT(refused, 0);
}

// Picture names through links that walk far ("d/../" again and again): the
// load's budget of links and folders is spent on the first of them, which
// show their picture; those past it are refused and named on the status
// line; the lines before and after them, which follow no link, still load.
TEST_F(SkinTest, LinkNamesPastTheLoadsBudgetAreRefusedAndNamed)
{
    std::string walk;
    for (int i = 0; i < 48; ++i)
        walk += "d/../";
    walk += "../img/short.png";
    // A name costs its link and the names of the link's target.
    const size_t cost = 1 + 2 * 48 + 3;
    ASSERT_TRUE(data.folder.getChildFile("links/d").createDirectory());
    std::string text = "BACKGROUND \"img/bg.png\", 0,0,760,897\nFIRST \"img/knob.png\", 0,0,40,40,0\n";
    constexpr int kNames = 30;
    for (int i = 0; i < kNames; ++i) {
        const std::string name = "links/w" + std::to_string(i) + ".png";
        ASSERT_EQ(::symlink(walk.c_str(), data.folder.getChildFile(name).getFullPathName().toRawUTF8()), 0);
        text += "W" + std::to_string(i) + " \"" + name + "\", 0,0,40,20,0\n";
    }
    text += "LAST \"img/lamp6.png\", 0,0,38,38,0\n";
    ASSERT_TRUE(data.file("Links.skn").replaceWithText(text));

    kqv::FolderTree load(data.folder.getFullPathName().toStdString(), {40, 1000, 64});
    juce::String refusal;
    ASSERT_TRUE(SkinLoader::loadSkin(panel, load, "Links.skn", images, &editor, &refusal));
    const size_t shown = 1000 / cost;
    ASSERT_LT(shown, size_t(kNames));
    EXPECT_EQ(refusal, "Skin image refused: links/w" + juce::String(int(shown)) + ".png (too many links or folders)");
    ASSERT_NE(control("FIRST"), nullptr);
    EXPECT_TRUE(control("FIRST")->image->isValid());
    for (int i = 0; i < kNames; ++i) {
        const CBitmapSlider* walked = control(("W" + std::to_string(i)).c_str());
        ASSERT_NE(walked, nullptr) << "every line is built";
        EXPECT_EQ(walked->image->isValid(), size_t(i) < shown) << "W" << i;
    }
    ASSERT_NE(control("LAST"), nullptr);
    EXPECT_TRUE(control("LAST")->image->isValid());
    EXPECT_TRUE(panel.backgroundImage != nullptr && panel.backgroundImage->isValid());
}

// The data folder renamed and a look-alike put in its place after the
// editor's load started (Gui.ini and the skin's colours read): the skin,
// its pictures and the Gui.ini write all stay in the folder the load holds,
// and nothing of the look-alike is opened.
TEST_F(SkinTest, ALookAlikeDataFolderSwappedInDuringTheLoadIsNeverRead)
{
    ASSERT_TRUE(data.file("Held.skn").replaceWithText("HELD \"img/short.png\", 0,0,40,20,0\nTextColorR = 7\n"));
    ASSERT_TRUE(data.file("Gui.ini").replaceWithText("Skin = \"Held.skn\"\n"));
    kqv::FolderTree load(data.folder.getFullPathName().toStdString());
    kqv::DisplayColours colours;
    ASSERT_TRUE(GuiSettingsFile::read(load, colours));
    ASSERT_EQ(kqv::processSkinSettings().skinFileName, "Held.skn");
    ASSERT_TRUE(SkinLoader::readSkinColours(load, "Held.skn", colours));
    EXPECT_EQ(colours.text.r, 7);

    const juce::File held = data.root.getChildFile("held");
    ASSERT_EQ(::rename(data.folder.getFullPathName().toRawUTF8(), held.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE(data.file("Held.skn").replaceWithText("LOOKALIKE \"img/short.png\", 0,0,40,20,0\n"));
    writePng(data.file("img/short.png"), 8, 8);
    ASSERT_TRUE(data.file("Gui.ini").replaceWithText("Skin = \"LookAlike.skn\"\n"));
    const kqvtest::OpenWatch top(data.folder.getFullPathName().toStdString()),
        pictures(data.folder.getFullPathName().toStdString() + "/img");
    ASSERT_TRUE(top.ok() && pictures.ok());

    ASSERT_TRUE(SkinLoader::loadSkin(panel, load, "Held.skn", images, &editor));
    EXPECT_EQ(control("LOOKALIKE"), nullptr);
    ASSERT_NE(control("HELD"), nullptr);
    EXPECT_EQ(control("HELD")->image->getWidth(), 40);
    kqv::processSkinSettings().skinFileName = "Written.skn";
    ASSERT_TRUE(GuiSettingsFile::write(load));
    EXPECT_EQ(top.summary(), "");
    EXPECT_EQ(pictures.summary(), "");
    EXPECT_TRUE(held.getChildFile("Gui.ini").loadFileAsString().startsWith("Skin = \"Written.skn\""));
    EXPECT_TRUE(data.folder.getChildFile("Gui.ini").loadFileAsString().startsWith("Skin = \"LookAlike.skn\""));
}
