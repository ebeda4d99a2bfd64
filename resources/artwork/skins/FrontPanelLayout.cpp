/*
 * Builds the single front panel layout and hands it out by reference. frontPanelLayout runs
 * LayoutBuilder::build once, inside a function-local static. build fills a FrontPanelLayout one
 * section at a time: each section helper adds its frame, then places controls and legends at
 * absolute pixel positions. Every control's size comes from the strip table through shapeOf, so
 * its bounds always match a frame of its strip. The partColumns table drives the twelve instrument
 * columns.
 */
#include "FrontPanelLayout.h"

#include <stdexcept>

namespace kqvart::skin {
namespace {

using R = juce::Rectangle<int>;
using J = juce::Justification;

// Skin control types (the fifth number of a control line).
constexpr int kKnobType = 0;
constexpr int kMovieType = 1;
constexpr int kLampType = 4;
constexpr int kDigitsType = 5;
constexpr int kPushType = 6;
constexpr int kToggleType = 7;
constexpr int kStepType = 8;
constexpr int kHorizontalRockerType = 11;

// One instrument column. An empty string means the item is absent. A switch exists only when
// switchName is non-empty, which instrumentSection tests by its first character.
struct PartColumn {
    const char* abbreviation;
    const char* fullName;
    const char* selector;
    // Knob names by row: level, tune, tone, decay ("" none).
    const char* knobs[4];
    const char* switchName; // in the tone row, with its two states
    const char* switchLeft;
    const char* switchRight;
};

// Entry c is drawn as column c. Entry 0 gets only its level knob, switch check and lamp, because
// instrumentSection skips the model, FX and mute controls for column 0.
const PartColumn partColumns[12] = {
    {"AC", "ACCENT", "ACSELECT", {"ACLEVEL", "", "", ""}, "", "", ""},
    {"BD", "BASS DRUM", "BDSELECT", {"BDLEVEL", "BDTUNING", "BDTONE", "BDDECAY"}, "", "", ""},
    {"SD", "SNARE", "SDSELECT", {"SDLEVEL", "SDTUNING", "SDTONE", "SDSNAPPY"}, "", "", ""},
    {"LT", "LOW TOM", "LTSELECT", {"LTLEVEL", "LTTUNING", "", "LTDECAY"}, "LTSWITCH", "CONGA", "TOM"},
    {"MT", "MID TOM", "MTSELECT", {"MTLEVEL", "MTTUNING", "", "MTDECAY"}, "MTSWITCH", "CONGA", "TOM"},
    {"HT", "HI TOM", "HTSELECT", {"HTLEVEL", "HTTUNING", "", "HTDECAY"}, "HTSWITCH", "CONGA", "TOM"},
    {"RS", "RIM SHOT", "RSSELECT", {"RSLEVEL", "", "", ""}, "RSSWITCH", "CLAVES", "RIM"},
    {"CP", "HAND CLAP", "CPSELECT", {"CPLEVEL", "", "", ""}, "CPSWITCH", "MARACAS", "CLAP"},
    {"CB", "COW BELL", "CBSELECT", {"CBLEVEL", "CBTUNING", "", ""}, "", "", ""},
    {"CY", "CYMBAL", "CYSELECT", {"CYLEVEL", "CYTUNING", "CYTONE", "CYDECAY"}, "", "", ""},
    {"OH", "OPEN HAT", "OHSELECT", {"OHLEVEL", "OHTUNING", "", "OHDECAY"}, "", "", ""},
    {"CH", "CLOSED HAT", "CHSELECT", {"CHLEVEL", "CHTUNING", "", "CHDECAY"}, "", "", ""},
};

// row must be 0..3 and picks the row's usual word. SDSNAPPY is the one name that overrides it, so
// the snare's row 3 reads SNAPPY rather than DECAY.
const char* knobLegend(int row, const std::string& name)
{
    static const char* const rows[4] = {"LEVEL", "TUNE", "TONE", "DECAY"};
    return name == "SDSNAPPY" ? "SNAPPY" : rows[row];
}

class LayoutBuilder {
public:
    // The order of the calls sets only the order of entries in each vector. Positions are
    // absolute, so sections do not depend on one another.
    FrontPanelLayout build()
    {
        // The mute-all area is the 64x64 top-left corner. The MUTE ALL legend sits inside it,
        // inset by 8 px on each side.
        layout.muteAll = {0, 0, 64, 64};
        layout.versionLabel = {200, 116, 300, 16};
        legend("MUTE\nALL", {8, 8, 48, 48}, LegendStyle::MuteAll);
        legend("KQV1x", {74, 12, 156, 40}, LegendStyle::Brand, J::centredLeft);
        legend("RHYTHM COMPOSER", {76, 52, 156, 14}, LegendStyle::Dim, J::centredLeft);
        legend("808  909  606  PCM", {76, 68, 156, 14}, LegendStyle::Dim, J::centredLeft);
        tempoSection();
        clockSection();
        masterSection();
        sequencerSection();
        instrumentSection();
        filterSection();
        stepSection();
        layout.statusDisplay = {24, 864, 712, 20};
        // The layout is moved out, so a builder serves one build; frontPanelLayout uses a
        // temporary builder for it.
        return std::move(layout);
    }

private:
    void legend(const std::string& text, R area, LegendStyle style = LegendStyle::Legend, J j = J::centred)
    {
        layout.legends.push_back({text, area, style, j});
    }

    void control(const std::string& name, Strip strip, int x, int y, int type, bool blend = false)
    {
        // Only the position is given; width and height come from the strip. shapeOf throws
        // logic_error for a strip with no row in the table.
        const StripShape& shape = shapeOf(strip);
        layout.controls.push_back({name, strip, {x, y, shape.width, shape.height}, type, blend});
    }

    // A number of `count` digits, each a cell of the digit strip.
    void digits(const std::string& name, int x, int y, int count)
    {
        const StripShape& shape = shapeOf(Strip::Digits);
        // The width grows with the digit count. For example, three 18x28 cells give bounds of
        // 54x28.
        layout.controls.push_back({name, Strip::Digits, {x, y, count * shape.width, shape.height}, kDigitsType});
    }

    // Adds three entries together: the control, an 11-tick scale on the knob's bounds, and a
    // legend 1 px below the knob, widened 14 px on each side. For SHUFFLEAMOUNT at 398,170 with a
    // 40x40 knob, the legend is {384, 211, 68, 12}.
    void knob(const std::string& name, Strip strip, int x, int y, const char* text)
    {
        control(name, strip, x, y, kKnobType);
        const StripShape& shape = shapeOf(strip);
        layout.knobScales.push_back({{x, y, shape.width, shape.height}, 11});
        legend(text, {x - 14, y + shape.height + 1, shape.width + 28, 12});
    }

    // A two-position switch with its states written on either side.
    void slideSwitch(const std::string& name, int x, int y, const char* left, const char* right)
    {
        // Each state legend is 40 px wide with a 2 px gap from the switch. At x 493 with the 34 px
        // switch, the left legend starts at 451 and the right one at 529.
        control(name, Strip::Switch, x, y, kToggleType);
        const StripShape& shape = shapeOf(Strip::Switch);
        legend(left, {x - 42, y, 40, shape.height}, LegendStyle::Dim, J::centredRight);
        legend(right, {x + shape.width + 2, y, 40, shape.height}, LegendStyle::Dim, J::centredLeft);
    }

    void tempoSection()
    {
        layout.sections.push_back({"TEMPO", {236, 8, 196, 104}});
        knob("TEMPOKNOB", Strip::KnobLarge, 250, 30, "TEMPO");
        digits("TEMPODIGITS", 330, 30, 3);
        legend("BPM", {388, 30, 36, 28}, LegendStyle::Legend, J::centredLeft);
        control("TEMPOROCKER", Strip::Rocker, 335, 66, kHorizontalRockerType);
        legend("-1    +1", {320, 90, 74, 12}, LegendStyle::Dim);
    }

    void clockSection()
    {
        layout.sections.push_back({"SYNC", {440, 8, 140, 104}});
        legend("CLOCK", {448, 24, 124, 12});
        slideSwitch("SYNCSWITCH", 493, 38, "MIDI", "HOST");
        legend("NOTES PLAY", {448, 58, 124, 12});
        slideSwitch("MODESWITCH", 493, 72, "PATTERN", "NOTE");
        control("MIDILED", Strip::Led, 493, 94, kToggleType);
        legend("MIDI IN", {509, 94, 60, 12}, LegendStyle::Dim, J::centredLeft);
    }

    void masterSection()
    {
        layout.sections.push_back({"MASTER", {588, 8, 164, 104}});
        control("OPTIONMENU", Strip::MenuButton, 600, 34, kPushType);
        control("PATTERNMENU", Strip::PatternButton, 600, 72, kPushType);
        knob("VOLUMEKNOB", Strip::KnobLarge, 684, 30, "VOLUME");
    }

    void sequencerSection()
    {
        layout.sections.push_back({"SEQUENCER", {8, 136, 744, 96}});
        // The legends run along one row, and the controls start 16 px below it.
        const int top = 154; // legends
        const int y = 170;   // controls
        legend("START / STOP", {16, top, 80, 12});
        control("STARTSTOPBUTTON", Strip::StartButton, 20, y + 2, kLampType);
        legend("PATTERN", {104, top, 62, 12});
        digits("PATTERNDIGITS", 108, y, 3);
        control("PATTERNROCKER", Strip::Rocker, 113, y + 32, kHorizontalRockerType);
        legend("STEPS", {176, top, 44, 12});
        digits("STEPSDIGITS", 180, y, 2);
        control("STEPSROCKER", Strip::Rocker, 176, y + 32, kHorizontalRockerType);
        legend("PAGE", {232, top, 60, 12});
        control("EDITSTEPS", Strip::Switch, 245, y + 8, kToggleType);
        legend("1-16", {232, y + 28, 30, 12}, LegendStyle::Dim, J::centredLeft);
        legend("17-32", {262, y + 28, 32, 12}, LegendStyle::Dim, J::centredRight);
        legend("SCALE", {304, top, 80, 12});
        control("PRESCALE", Strip::ScaleSelector, 312, y - 2, kKnobType);
        // The frame order of the scale strip matches this array: frame k lights lamp k, for time
        // scale k.
        const char* scales[4] = {"1/8 T", "1/16 T", "1/16", "1/32"};
        const StripShape& scale = shapeOf(Strip::ScaleSelector);
        // Each label takes a quarter of the selector's height, beside lamp k. With a 56 px height
        // that is 14 px per label, so "1/16" (k=2) sits at y 196, x 332.
        for (int k = 0; k < 4; ++k)
            legend(scales[k], {312 + scale.width + 4, y - 2 + k * (scale.height / 4), 40, scale.height / 4},
                   LegendStyle::Dim, J::centredLeft);
        legend("SHUFFLE", {392, top, 110, 12});
        knob("SHUFFLEAMOUNT", Strip::Knob, 398, y, "AMOUNT");
        control("SHUFFLEBUTTON", Strip::LampButton, 450, y + 10, kLampType);
        legend("ON", {450, y + 32, 40, 12}, LegendStyle::Dim);
        legend("FLAM", {510, top, 110, 12});
        knob("FLAMAMOUNT", Strip::Knob, 516, y, "AMOUNT");
        control("FLAMBUTTON", Strip::LampButton, 568, y + 10, kLampType);
        legend("EDIT", {568, y + 32, 40, 12}, LegendStyle::Dim);
        legend("WRITE", {628, top, 112, 12});
        control("CLEARBUTTON", Strip::StartButton, 648, y + 2, kLampType);
        legend("SHIFT + CLICK: CLEAR", {628, y + 42, 112, 12}, LegendStyle::Dim);
    }

    void instrumentSection()
    {
        layout.sections.push_back({"INSTRUMENTS", {8, 240, 744, 362}});
        for (int c = 0; c < 12; ++c) {
            const PartColumn& part = partColumns[c];
            // Each column is 60 px wide, and cx is its centre. Column 11 spans 680..740, inside
            // the section's 8..752.
            const int x0 = 20 + c * 60;
            const int cx = x0 + 30;
            legend(part.abbreviation, {x0, 256, 60, 18}, LegendStyle::PartName);
            legend(part.fullName, {x0, 274, 60, 11}, LegendStyle::Dim);
            for (int row = 0; row < 4; ++row) {
                // Rows are 56 px apart. Each 40 px knob plus its 1 px gap and 12 px legend takes
                // 53 px. Placing the knob at cx - 20 centres it.
                const int y = 314 + row * 56;
                const std::string name = part.knobs[row];
                if (!name.empty())
                    knob(name, Strip::Knob, cx - 20, y, knobLegend(row, name));
            }
            // The switch goes in the tone row, at y 439, with legends at 426 and 456. In the
            // table, every column with a switch has no tone knob, so nothing overlaps.
            if (*part.switchName != '\0') {
                // The states beside the ends they stand for: the left one
                // over the switch's left end, the right one under its right end.
                const int y = 314 + 2 * 56 + 13;
                const StripShape& sw = shapeOf(Strip::Switch);
                const int x = cx - sw.width / 2;
                control(part.switchName, Strip::Switch, x, y, kToggleType);
                legend(part.switchLeft, {x0 + 2, y - 13, 56, 12}, LegendStyle::Dim, J::centredLeft);
                legend(part.switchRight, {x0 + 2, y + sw.height + 1, 56, 12}, LegendStyle::Dim, J::centredRight);
            }
            // Skipping column 0 makes the numbers in INSSELECT, FXBUTTON and OUTPUTSELECT run
            // 1..11, equal to the column index.
            if (c == 0)
                continue;
            const int part1 = c; // INSSELECT1 .. 11, FXBUTTON1 .. 11, OUTPUTSELECT1 .. 11
            const StripShape& model = shapeOf(Strip::Model);
            // The model display is centred on the column. It uses type 1, the same value as
            // kMovieType.
            control("INSSELECT" + std::to_string(part1), Strip::Model, cx - model.width / 2, 540, 1);
            control("FXBUTTON" + std::to_string(part1), Strip::ToggleLamp, x0 + 6, 566, kToggleType);
            // The OUTPUTSELECT toggle at x0 + 32 is the one labelled MUTE. FX is the toggle at x0
            // + 6.
            control("OUTPUTSELECT" + std::to_string(part1), Strip::ToggleLamp, x0 + 32, 566, kToggleType);
            legend("FX", {x0 + 2, 580, 30, 11}, LegendStyle::Dim);
            legend("MUTE", {x0 + 28, 580, 30, 11}, LegendStyle::Dim);
        }
        // The part lamps, blended so that a part's flash fades.
        for (int c = 0; c < 12; ++c)
            control(partColumns[c].selector, Strip::PartButton, 20 + c * 60 + 8, 288, kLampType, true);
    }

    void filterSection()
    {
        layout.sections.push_back({"PCF FILTER", {8, 610, 744, 96}});
        const int top = 628;
        const int y = 646;
        legend("PCF", {20, top, 44, 12});
        // This uses the same blended part-button strip as the twelve part lamps.
        control("PCFSELECT", Strip::PartButton, 20, y + 11, kLampType, true);
        legend("SELECT", {16, y + 32, 52, 11}, LegendStyle::Dim);
        legend("FILTER", {84, top, 96, 12});
        slideSwitch("PCFSWITCH", 115, y + 12, "OFF", "ON");
        legend("MODE", {190, top, 96, 12});
        slideSwitch("PCFMODE", 221, y + 12, "BAND", "LOW");
        const char* names[6] = {"PCFAMOUNT", "PCFCUTOFF", "PCFRESO", "PCFATTACK", "PCFDECAY", "PCFMANGLE"};
        const char* texts[6] = {"AMOUNT", "CUTOFF", "RESO", "ATTACK", "DECAY", "DRIVE"};
        // Knobs are 66 px apart. The last one, at x 648, has its legend ending at 702, clear of
        // the note at 686..744 only because that note starts lower and is narrow.
        for (int i = 0; i < 6; ++i)
            knob(names[i], Strip::Knob, 318 + i * 66, y - 6, texts[i]);
        legend("TRIGGERED BY\nTHE PCF ROW", {686, y - 2, 58, 30}, LegendStyle::Dim);
    }

    void stepSection()
    {
        layout.sections.push_back({"STEPS", {8, 714, 744, 138}});
        const StripShape& button = shapeOf(Strip::StepButton);
        const StripShape& led = shapeOf(Strip::Led);
        for (int k = 0; k < 16; ++k) {
            // Every fourth step adds 6 px, which gaps the groups. Step k=4 sits at 204, and k=15
            // at 700, ending at 738.
            const int x = 22 + k * 44 + (k / 4) * 6;
            const auto number = std::to_string(k + 1);
            // Control names are zero-padded (STEPLED01..STEPLED16), while the drawn legend shows
            // the unpadded number.
            const std::string two = k + 1 < 10 ? "0" + number : number;
            // The LED is centred over its button: (38 - 12) / 2 = 13 px in.
            control("STEPLED" + two, Strip::Led, x + (button.width - led.width) / 2, 734, kToggleType);
            control("STEPBUTTON" + two, Strip::StepButton, x, 752, kStepType);
            legend(number, {x, 792, button.width, 14}, LegendStyle::Number);
            // The bar runs from a group's first button to the right edge of its fourth: 3 * 44 +
            // 38 = 170 px wide. This holds because spacing within a group is a constant 44.
            if (k % 4 == 0)
                layout.stepGroups.push_back({x, 810, 3 * 44 + button.width, 4});
        }
        legend("WRITE: STEPS OF THE SELECTED PART   -   PATTERN MODE: STEP = PATTERN   -   SHIFT + PART: PLAY",
               {20, 820, 720, 14}, LegendStyle::Dim);
    }

    FrontPanelLayout layout;
};

} // namespace

// The table is built on first use and shared by shapeOf and the asset registration. Each Strip
// enumerator has exactly one row here.
const std::vector<StripShape>& stripShapes()
{
    static const std::vector<StripShape> shapes = {
        {Strip::Knob, "knob.png", 40, 40, 64},
        {Strip::KnobLarge, "knob-large.png", 56, 56, 64},
        {Strip::ScaleSelector, "scale.png", 16, 56, 4},
        {Strip::Digits, "digits.png", 18, 28, 10},
        {Strip::Rocker, "rocker.png", 44, 22, 3},
        {Strip::StartButton, "start-button.png", 72, 34, 4},
        {Strip::LampButton, "lamp-button.png", 40, 20, 4},
        {Strip::PartButton, "part-button.png", 44, 18, 4},
        {Strip::StepButton, "step-button.png", 38, 38, 6},
        {Strip::Led, "led.png", 12, 12, 2},
        {Strip::Switch, "switch.png", 34, 16, 2},
        {Strip::ToggleLamp, "toggle-lamp.png", 22, 12, 2},
        {Strip::Model, "model.png", 44, 16, 9},
        {Strip::MenuButton, "menu-button.png", 68, 26, 2},
        {Strip::PatternButton, "pattern-button.png", 68, 26, 2},
    };
    return shapes;
}

const StripShape& shapeOf(Strip strip)
{
    // This is a linear search that returns the first row for the strip. With one row per
    // enumerator, the throw below is reached only for an enumerator added without a row.
    for (const auto& shape : stripShapes())
        if (shape.strip == strip)
            return shape;
    throw std::logic_error("strip without a shape");
}

const FrontPanelLayout& frontPanelLayout()
{
    // C++ initialises this static once, on first call, even with concurrent callers. Building the
    // layout calls shapeOf, which first builds the strip table the same way.
    static const FrontPanelLayout layout = LayoutBuilder().build();
    return layout;
}

} // namespace kqvart::skin
