// The KQV2 panel as its constructor leaves it: size, children in order with
// names and IDs, what fires on mouse-down, texts, tooltips, colours, ranges,
// styles and bounds, the pictures with their sizes and where each goes.

#include "panels/controls/buttons/CustomBitmapDisplay.h"
#include "panels/controls/buttons/CustomTextButton.h"
#include "panels/controls/buttons/CustomTextButtonWithRelease.h"
#include "panels/controls/buttons/CustomToggleButton.h"
#include "panels/controls/sliders/CustomKnob.h"
#include "panels/controls/sliders/CustomSlider.h"
#include "panels/lookandfeel/OtherLookAndFeel.h"
#include "processor/parameters/ControlBindings.h"
#include "tests/panels/support/KQV2PanelFixture.h"

#include <set>

using paneltest::KQV2PanelFixture;

namespace {

// Every control's component name in construction order.
std::vector<juce::String> expectedNames()
{
    // Four controls share the name and ID PATTERNWRITE: the three rocker displays at indices 0 to
    // 2 and the WRITE button at 121. For that reason the tests reach them by index rather than by
    // ID.
    std::vector<juce::String> names = {"PATTERNWRITE", "PATTERNWRITE", "PATTERNWRITE", "BDMUTE", "STEPBUTTON0",
                                       "FXBUTTON1", "PATTERNDEC", "PATTERNINC", "TEMPODIGITS", "SYNCMODE",
                                       "new button", "MIDIMODE", "EDITSTEPS"};
    // STEPBUTTON1 to 15 fill indices 13 to 27; STEPBUTTON0 came earlier, at index 4.
    for (int n = 1; n <= 15; ++n)
        names.push_back("STEPBUTTON" + juce::String(n));
    // These 74 names occupy indices 28 to 101, so RUNSTOP is 28 and PRESCALE 29.
    for (const char* name :
         {"RUNSTOP",   "PRESCALE",  "ACLEVEL",    "BDLEVEL",   "BDTUNING",    "BDTONE",       "BDDECAY",
          "BDTUNING2", "BDPAN",     "SDLEVEL",    "SDTUNING",  "SDTONE",      "SDSNAPPY",     "SDTUNING2",
          "SDPAN",     "LTLEVEL",   "LTTUNING",   "LTDECAY",   "LTTUNING2",   "LTPAN",        "MTLEVEL",
          "MTTUNING",  "MTDECAY",   "MTTUNING2",  "MTPAN",     "HTLEVEL",     "HTTUNING",     "HTDECAY",
          "HTTUNING2", "HTPAN",     "RSLEVEL",    "RSTUNING",  "RSPAN",       "CPLEVEL",      "CPTUNING",
          "CPPAN",     "CBLEVEL",   "CBTUNING",   "CBTUNING2", "CBPAN",       "CYLEVEL",      "CYTUNING",
          "CYTONE",    "CYDECAY",   "CYTUNING2",  "CYPAN",     "OHLEVEL",     "OHTUNING",     "OHDECAY",
          "OHTUNING2", "OHPAN",     "CHLEVEL",    "CHTUNING",  "CHDECAY",     "CHTUNING2",    "CHPAN",
          "VOLUMEKNOB", "SHIUFFLEAMOUNT", "FLAMAMOUNT", "PCFAMOUNT", "PCFCUTOFF", "PCFATTACK", "PCFRESO",
          "PCFDECAY",  "PCFMANGLE", "PCFSWITCH",  "PCFMODE",   "MASTERTUNE",  "MASTERDECAY",  "LTSWITCH",
          "MTSWITCH",  "HTSWITCH",  "RSSWITCH",   "CPSWITCH"})
        names.push_back(name);
    // The sixteen step lights take indices 102 to 117.
    for (int n = 0; n <= 15; ++n)
        names.push_back("STEPLIGHT" + juce::String(n));
    // Indices 118 to 137, with the WRITE button at 121, ACSELECT at 123, RSSELECT at 129 and
    // PATCHMENU at 135.
    for (const char* name : {"FLAMEDIT", "SHUFFLEENABLE", "MIDILIGHT", "PATTERNWRITE", "PATTERNMENU", "ACSELECT",
                             "BDSELECT", "SDSELECT", "LTSELECT", "MTSELECT", "HTSELECT", "RSSELECT", "CPSELECT",
                             "CBSELECT", "CYSELECT", "OHSELECT", "CHSELECT", "PATCHMENU", "PATTERNDIGITS",
                             "PATTERNLENGTH"})
        names.push_back(name);
    // FXBUTTON2 to 11 take indices 138 to 147, and INSSELECT1 to 11 then take 148 to 158.
    for (int n = 2; n <= 11; ++n)
        names.push_back("FXBUTTON" + juce::String(n));
    for (int n = 1; n <= 11; ++n)
        names.push_back("INSSELECT" + juce::String(n));
    // The last 18 names take indices 159 to 176 and bring the list to 177, with SDMUTE at 163 and
    // PCFSELECT at 173.
    for (const char* name : {"TEMPODEC", "TEMPOINC", "LENGTHDEC", "LENGTHINC", "SDMUTE", "LTMUTE", "MTMUTE", "HTMUTE",
                             "RSMUTE", "CPMUTE", "CBMUTE", "CYMUTE", "OHMUTE", "CHMUTE", "PCFSELECT", "RSDECAY",
                             "CPDECAY", "CBDECAY"})
        names.push_back(name);
    return names;
}

} // namespace

TEST_F(KQV2PanelFixture, ChildrenInConstructionOrderWithNamesAndIds)
{
    EXPECT_EQ(panel.getWidth(), 1280);
    EXPECT_EQ(panel.getHeight(), 720);
    // 177 controls plus the tooltip window as the final child.
    ASSERT_EQ(panel.getNumChildComponents(), 178);
    // The tooltip window stays on top of the controls added after it.
    EXPECT_EQ(panel.getChildComponent(177), &panel.getTooltipWindow());

    const auto names = expectedNames();
    ASSERT_EQ(names.size(), 177u);
    ASSERT_EQ(panel.getNumControls(), 177);
    // These three carry an empty component ID, so the tests reach them by index, for example
    // PRESCALE at 29 and the X button at 10.
    const std::set<juce::String> plain = {"new button", "PRESCALE", "MIDILIGHT"};
    int buttons = 0;
    for (int i = 0; i < 177; ++i) {
        auto* c = panel.getControl(i);
        SCOPED_TRACE(names[size_t(i)]);
        // Child order must match control order exactly, so index i means the same component both
        // ways.
        EXPECT_EQ(panel.getChildComponent(i), c);
        EXPECT_EQ(c->getName(), names[size_t(i)]);
        EXPECT_EQ(c->getComponentID(), plain.count(c->getName()) ? juce::String() : c->getName());
        EXPECT_TRUE(panel.getLocalBounds().contains(c->getBounds()));
        EXPECT_TRUE(c->isVisible());
        // The panel owns an OtherLookAndFeel, yet no control uses it.
        EXPECT_NE(&c->getLookAndFeel(), static_cast<const juce::LookAndFeel*>(panel.getOtherLookAndFeel()))
            << "the panel's look-and-feel is installed on nothing";
        buttons += dynamic_cast<juce::Button*>(c) != nullptr ? 1 : 0;
    }
    // 95 of the 177 controls derive from juce::Button.
    EXPECT_EQ(buttons, 95);
    EXPECT_NE(panel.getOtherLookAndFeel(), nullptr);

    // Every control-name table entry the panel has is found by its ID.
    int found = 0;
    // Table entries with no matching child are skipped. The 46 that match must all be sliders.
    for (const auto& binding : kqv::controlBindings)
        if (auto* c = panel.findChildWithID(binding.controlName)) {
            ++found;
            EXPECT_NE(dynamic_cast<juce::Slider*>(c), nullptr) << binding.controlName;
        }
    EXPECT_EQ(found, 46);
}

TEST_F(KQV2PanelFixture, FiftyNineButtonsFireOnMouseDownAndSixRepeat)
{
    // These 33 names, plus the sixteen step buttons and FXBUTTON2 to 11 added below, make the 59
    // buttons that trigger on mouse-down. Any other button triggers on release.
    std::set<juce::String> expected = {"BDMUTE", "FXBUTTON1", "PATTERNDEC", "PATTERNINC", "RUNSTOP", "ACSELECT",
                                       "BDSELECT", "SDSELECT", "LTSELECT", "MTSELECT", "HTSELECT", "RSSELECT",
                                       "CPSELECT", "CBSELECT", "CYSELECT", "OHSELECT", "CHSELECT", "INSSELECT1",
                                       "TEMPODEC", "TEMPOINC", "LENGTHDEC", "LENGTHINC", "SDMUTE", "LTMUTE",
                                       "MTMUTE", "HTMUTE", "RSMUTE", "CPMUTE", "CBMUTE", "CYMUTE", "OHMUTE",
                                       "CHMUTE", "PCFSELECT"};
    for (int n = 0; n < 16; ++n)
        expected.insert("STEPBUTTON" + juce::String(n));
    for (int n = 2; n <= 11; ++n)
        expected.insert("FXBUTTON" + juce::String(n));
    ASSERT_EQ(expected.size(), 59u);
    std::set<juce::String> actual;
    for (int i = 0; i < panel.getNumControls(); ++i)
        if (auto* b = dynamic_cast<juce::Button*>(panel.getControl(i)); b != nullptr && b->getTriggeredOnMouseDown())
            actual.insert(b->getName());
    EXPECT_EQ(actual, expected);

    // Each increment and decrement pair is linked to the rocker next to its readout. The pattern
    // buttons go to index 1 at x 845, near PATTERNDIGITS at 790. The tempo buttons go to index 2
    // at 489, near TEMPODIGITS at 437. The length buttons go to index 0 at 172, near PATTERNLENGTH
    // at 121.
    const std::pair<const char*, int> rockers[] = {{"PATTERNDEC", 1}, {"PATTERNINC", 1}, {"TEMPODEC", 2},
                                                   {"TEMPOINC", 2},   {"LENGTHDEC", 0},  {"LENGTHINC", 0}};
    for (const auto& [name, rocker] : rockers)
        EXPECT_EQ(control<CustomTextButtonWithRelease>(name).getLinkedDisplay(), panel.getControl(rocker)) << name;
}

TEST_F(KQV2PanelFixture, ControlsCarryTheirTextsTooltipsColoursRangesAndBounds)
{
    struct Case {
        int index; // in construction order
        const char* text;
        const char* tooltip;
        juce::uint32 colour; // 0: not checked
        juce::uint32 onColour;
        juce::Rectangle<int> bounds;
    };
    // Colours are compared as whole ARGB words, so the fully transparent 0x00A45C94 is still
    // checked. SDMUTE at 163 shares BDMUTE's text and tooltip but has a different on colour.
    const Case buttons[] = {
        {0, "WRITE", "", 0x00A45C94, 0xFF799078, {172, 468, 31, 54}},
        {1, "WRITE", "", 0x00A45C94, 0xFF799078, {845, 468, 31, 54}},
        {2, "WRITE", "", 0x00A45C94, 0xFF799078, {489, 468, 31, 54}},
        {3, "MUTE", "Mutes the current instrument track. Shift+Click to toggle all Mutes", 0x00A45C94, 0xFF81A9BA,
         {140, 70, 43, 24}},
        {163, "MUTE", "Mutes the current instrument track. Shift+Click to toggle all Mutes", 0x00A45C94, 0xFF799078,
         {235, 70, 43, 24}},
        {10, "X", "", 0x22A45C94, 0, {1236, 4, 23, 24}},
        {27, "16", "", 0, 0, {1092, 653, 54, 54}},
        {28, "RUN", "", 0, 0, {37, 639, 68, 64}},
        {110, "", "", 0, 0, {651, 627, 24, 24}},
        {111, "", "", 0, 0, {716, 628, 24, 24}},
        {121, "WRITE",
         "In WRITE mode the pattern can be edited. Shift+Click to Clear the current pattern\n\nWhen WRITE is off a "
         "pattern 1-16 or 17-32 can be selected",
         0x00A45C94, 0xFF799078, {344, 482, 69, 30}},
        {123, "ACC", "Select the part for editing. Shift+Click to TAP write into a running sequence", 0x00FF0000,
         0xFF808080, {35, 373, 60, 30}},
        {129, "RS / CL", "Select the part for editing. Shift+Click to TAP write into a running sequence", 0x00A45C94,
         0xFF808080, {604, 373, 70, 30}},
        {135, "MENU", "MENU", 0x00A45C94, 0, {1154, 4, 60, 30}},
        {147, "FX", "Toggle if the part will be sent to the effects (FX) bus", 0x00A45C94, 0xFF799078,
         {1113, 100, 32, 24}},
        {157, "808",
         "Select the instrument for the part. PCM are sampled instruments, or they can be analog modelled",
         0x00A45C94, 0, {977, 100, 37, 24}},
        {173, "PCF", "Select the part for editing. Shift+Click to TAP write into a running sequence", 0x00A45C94,
         0xFF808080, {1173, 568, 71, 30}},
    };
    for (const auto& c : buttons) {
        auto* b = dynamic_cast<juce::Button*>(panel.getControl(c.index));
        ASSERT_NE(b, nullptr) << c.index;
        SCOPED_TRACE(b->getName());
        EXPECT_EQ(b->getButtonText(), c.text);
        // The expected tooltips are decoded as UTF-8 before comparing.
        EXPECT_EQ(b->getTooltip(), juce::String::fromUTF8(c.tooltip));
        if (c.colour != 0) {
            EXPECT_EQ(b->findColour(juce::TextButton::buttonColourId).getARGB(), c.colour);
        }
        if (c.onColour != 0) {
            EXPECT_EQ(b->findColour(juce::TextButton::buttonOnColourId).getARGB(), c.onColour);
        }
        EXPECT_EQ(b->getBounds(), c.bounds);
    }

    struct SliderCase {
        const char* id;
        double minimum, maximum, interval;
        juce::Slider::SliderStyle style;
        juce::Rectangle<int> bounds;
        const char* tooltip;
    };
    // The readouts and switches step by 1 and span their value range. The listed knobs run from 0
    // to 1 with no step.
    const SliderCase sliders[] = {
        {"TEMPODIGITS", 1, 500, 1, juce::Slider::RotaryVerticalDrag, {437, 483, 64, 24}, "Tempo"},
        {"PATTERNDIGITS", 1, 128, 1, juce::Slider::RotaryVerticalDrag, {790, 486, 64, 24}, "Current Pattern"},
        {"PATTERNLENGTH", 1, 32, 1, juce::Slider::RotaryVerticalDrag, {121, 483, 64, 24}, "Pattern Length"},
        {"SYNCMODE", 0, 1, 1, juce::Slider::LinearHorizontal, {559, 492, 40, 16},
         "Sync Mode\n- Host automatically starts and stops with the host\n- MIDI The sequencer will start when "
         "triggered by a Midi note "},
        {"EDITSTEPS", 0, 1, 1, juce::Slider::LinearHorizontal, {932, 491, 40, 16},
         "Select to edit steps 1-16 or 17-32"},
        {"PCFSWITCH", 0, 1, 1, juce::Slider::LinearVertical, {1181, 337, 17, 51}, "PCF Switch"},
        {"CPSWITCH", 0, 1, 1, juce::Slider::LinearHorizontal, {707, 282, 40, 16}, ""},
        {"ACLEVEL", 0, 1, 0, juce::Slider::RotaryVerticalDrag, {34, 141, 64, 64}, "Accent Level"},
        {"BDTUNING", 0, 1, 0, juce::Slider::RotaryVerticalDrag, {147, 141, 64, 64}, "BD Tuning"},
        {"VOLUMEKNOB", 0, 1, 0, juce::Slider::RotaryVerticalDrag, {31, 445, 80, 81}, "Master Volume"},
        {"SHIUFFLEAMOUNT", 0, 1, 0, juce::Slider::RotaryVerticalDrag, {213, 465, 64, 64},
         "Shuffle amount. This will be applied when Shuffle is Enabled"},
        {"FLAMAMOUNT", 0, 1, 0, juce::Slider::RotaryVerticalDrag, {1021, 464, 64, 64}, "Flam Amount"},
        {"RSTUNING", 0, 1, 0, juce::Slider::RotaryVerticalDrag, {583, 315, 64, 64}, "RS Attack"},
        {"CBDECAY", 0, 1, 0, juce::Slider::RotaryVerticalDrag, {812, 203, 64, 64}, "CB Decay"},
    };
    for (const auto& c : sliders) {
        SCOPED_TRACE(c.id);
        auto& s = control<juce::Slider>(c.id);
        EXPECT_EQ(s.getMinimum(), c.minimum);
        EXPECT_EQ(s.getMaximum(), c.maximum);
        EXPECT_EQ(s.getInterval(), c.interval);
        EXPECT_EQ(s.getSliderStyle(), c.style);
        EXPECT_EQ(s.getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ(s.getBounds(), c.bounds);
        EXPECT_EQ(s.getTooltip(), c.tooltip);
    }
    // PRESCALE has no component ID, so it is taken by its index, 29.
    auto& prescale = *dynamic_cast<juce::Slider*>(panel.getControl(29));
    EXPECT_EQ(prescale.getName(), "PRESCALE");
    EXPECT_EQ(prescale.getMaximum(), 3.0);
    EXPECT_EQ(prescale.getSliderStyle(), juce::Slider::LinearVertical);
    // Both are CustomSliders; only PCFSWITCH is inverted.
    EXPECT_TRUE(control<CustomSlider>("PCFSWITCH").isInverted());
    EXPECT_FALSE(control<CustomSlider>("PCFMODE").isInverted());

    // Every knob, and the PCF switches, have a tooltip naming part and quantity;
    // knobs and digit readouts carry the transparent outline colour.
    for (int i = 0; i < panel.getNumControls(); ++i)
        if (auto* knob = dynamic_cast<CustomKnob*>(panel.getControl(i))) {
            // The space stands for a part name followed by a quantity, as in "BD Tuning".
            EXPECT_TRUE(knob->getTooltip().containsChar(' ')) << knob->getName();
            // The outline colour has an alpha of zero, so the outline is not visible.
            EXPECT_EQ(knob->findColour(juce::Slider::textBoxOutlineColourId).getARGB(), 0x008E989Bu);
        }
    EXPECT_EQ(control<juce::Slider>("TEMPODIGITS").findColour(juce::Slider::textBoxOutlineColourId).getARGB(),
              0x008E989Bu);
}

TEST_F(KQV2PanelFixture, PicturesAtTheirSizesGoToTheirControls)
{
    const auto& images = panel.getImages();
    // The index checks below rely on this fixed load order of 48 pictures.
    ASSERT_EQ(images.size(), 48u);
    // Sizes by load index: 0 to 6 are 64 x 64 knob faces and 7 is the 107 x 107 master face. 8 to
    // 33 are 140 x 60, except 10 and 11 at 120 x 60. 34 to 43 are 100 x 60, except 36 and 37 at
    // 118 x 60. 44 to 46 are the 38 x 74 rocker pictures, and 47 is 56 x 56.
    auto size = [](int i) -> std::pair<int, int> {
        if (i < 7) return {64, 64};
        if (i == 7) return {107, 107};
        if (i == 10 || i == 11) return {120, 60};
        if (i < 34) return {140, 60};
        if (i == 36 || i == 37) return {118, 60};
        if (i < 44) return {100, 60};
        if (i < 47) return {38, 74};
        return {56, 56};
    };
    for (int i = 0; i < 48; ++i) {
        ASSERT_NE(images[size_t(i)], nullptr);
        EXPECT_EQ(images[size_t(i)]->getWidth(), size(i).first) << i;
        EXPECT_EQ(images[size_t(i)]->getHeight(), size(i).second) << i;
    }
    ASSERT_NE(panel.getBackground(), nullptr);
    // The background is twice the 1280 x 720 panel in each direction.
    EXPECT_EQ(panel.getBackground()->getDrawableBounds(), juce::Rectangle<float>(0, 0, 2560, 1440));
    ASSERT_NE(panel.getTypeface(), nullptr);
    EXPECT_EQ(panel.getTypeface()->getName(), "PT Sans Narrow");

    // Final knob faces: 0 tone, 1 decay, 2 level, 3 amount, 4 pan, 5 tuning,
    // 6 second tuning, 7 master.
    const std::pair<const char*, int> faces[] = {
        {"ACLEVEL", 2},  {"BDTONE", 0},     {"BDDECAY", 1},    {"BDPAN", 4},         {"BDTUNING", 5},
        {"BDTUNING2", 6}, {"RSTUNING", 6},  {"CPTUNING", 6},   {"SDSNAPPY", 5},      {"CYTONE", 5},
        {"CYDECAY", 5},  {"SDTONE", 0},     {"RSDECAY", 1},    {"SHIUFFLEAMOUNT", 3}, {"FLAMAMOUNT", 3},
        {"VOLUMEKNOB", 7}, {"PCFMANGLE", 2}, {"MASTERDECAY", 2},
    };
    // juce::Image equality holds only when both sides refer to the same shared image. These checks
    // therefore show that the exact loaded picture was handed over, not merely one with equal
    // pixels.
    for (const auto& [id, face] : faces)
        EXPECT_TRUE(control<CustomKnob>(id).getImage() == *images[size_t(face)]) << id;

    // Text buttons: slot 0 the off picture, slot 1 the on picture.
    const std::tuple<const char*, int, int> pictures[] = {
        {"PCFSELECT", 9, 8},    {"ACSELECT", 11, 10},    {"BDSELECT", 13, 12},     {"CHSELECT", 33, 32},
        {"PATTERNMENU", 37, 36}, {"FLAMEDIT", 39, 38},    {"SHUFFLEENABLE", 43, 42},
    };
    // In each pair the on picture is at the even index and the off picture one above it, from 8
    // and 9 for PCFSELECT to 42 and 43 for SHUFFLEENABLE.
    for (const auto& [id, off, on] : pictures) {
        EXPECT_TRUE(control<CustomTextButton>(id).getImage(0) == *images[size_t(off)]) << id;
        EXPECT_TRUE(control<CustomTextButton>(id).getImage(1) == *images[size_t(on)]) << id;
    }
    // The WRITE button is taken by index because its ID is shared with the three rockers. Its
    // pictures, 35 off and 34 on, follow the same even-on pattern.
    auto& write = *dynamic_cast<CustomTextButton*>(panel.getControl(121));
    EXPECT_TRUE(write.getImage(0) == *images[35]);
    EXPECT_TRUE(write.getImage(1) == *images[34]);
    // PATCHMENU has no off picture and FXBUTTON1 has no on picture.
    EXPECT_FALSE(control<CustomTextButton>("PATCHMENU").getImage(0).isValid());
    EXPECT_FALSE(control<CustomTextButton>("FXBUTTON1").getImage(1).isValid());
    for (int rocker = 0; rocker < 3; ++rocker) {
        // All three rockers hold pictures 44 to 46 in slots 0 to 2, and all start at index 2.
        auto& display = *dynamic_cast<CustomBitmapDisplay*>(panel.getControl(rocker));
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_TRUE(display.getImage(slot) == *images[size_t(44 + slot)]);
        EXPECT_FLOAT_EQ(display.getIndex(), 2.0f);
    }
    EXPECT_TRUE(control<CustomToggleButton>("STEPLIGHT7").getOnImage() == *images[47]);

    // Loads 40 and 41 go to no control.
    for (int i = 0; i < panel.getNumControls(); ++i)
        if (auto* b = dynamic_cast<CustomTextButton*>(panel.getControl(i))) {
            // Only text buttons are scanned, and neither slot of any of them holds picture 40 or
            // 41.
            for (int slot = 0; slot < 2; ++slot) {
                EXPECT_FALSE(b->getImage(slot) == *images[40] || b->getImage(slot) == *images[41]);
            }
        }
}
