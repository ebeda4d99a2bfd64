// The KQV2 panel's background, 2560 x 1440 pixels (the panel shows it at
// 1280 x 720): the instrument section with a column per part, the sequencer
// section with its transport, pattern and step controls, and every legend.
// Positions below are the panel's own, in its 1280 x 720 pixels; the picture
// is drawn at twice that.

#include "ArtworkRegistry.h"
#include "panels/PanelDrawing.h"
#include "panels/kqv2/Kqv2Parts.h"

namespace kqvart::panel::kqv2 {
namespace {

using Rect = juce::Rectangle<float>;

const juce::Colour kInk(0xFF15171A); // legends printed on coloured strips

// The part columns of the instrument section, accent to PCF: left and right.
const float kColumnEdges[14] = {18, 102, 198, 294, 389, 484, 580, 674, 769, 864, 959, 1054, 1150, 1262};

// One entry per knob. Only y decides where an entry is drawn: below 400 it goes to the instrument
// section, above 400 to the sequencer section, each with its own offset.
struct KnobLegend {
    // The legend box starts at (x + 4, y + 48) and is 56 wide. That centres it on the 64-wide
    // control (4 to 60) and puts it just under the face, which spans 16 to 48.
    float x, y; // the knob control's top left (64 x 64, the face 32 x 32 in its middle)
    const char* text;
};

// Entry order does not matter for drawing. Moving an entry across y 400 changes which section
// prints it, and moves its legend from y + 48 to y + 49.
const KnobLegend kKnobLegends[] = {
    // Level and tuning row.
    {34, 141, "LEVEL"}, {108, 141, "LEVEL"}, {147, 141, "TUNE"}, {204, 141, "LEVEL"}, {243, 141, "TUNE"},
    {298, 141, "LEVEL"}, {337, 141, "TUNE"}, {393, 141, "LEVEL"}, {432, 141, "TUNE"}, {487, 141, "LEVEL"},
    {526, 141, "TUNE"}, {622, 142, "LEVEL"}, {716, 141, "LEVEL"}, {773, 141, "LEVEL"}, {812, 141, "TUNE"},
    {868, 141, "LEVEL"}, {907, 141, "TUNE"}, {962, 141, "LEVEL"}, {1001, 141, "TUNE"}, {1056, 141, "LEVEL"},
    {1095, 141, "TUNE"}, {1158, 141, "AMOUNT"}, {1197, 141, "CUTOFF"},
    // Tone and decay row.
    {108, 203, "TONE"}, {147, 203, "DECAY"}, {204, 203, "SNAPPY"}, {243, 203, "TONE"}, {337, 203, "DECAY"},
    {432, 203, "DECAY"}, {526, 203, "DECAY"}, {622, 203, "DECAY"}, {716, 203, "DECAY"}, {812, 203, "DECAY"},
    {868, 203, "TONE"}, {907, 203, "DECAY"}, {1001, 203, "DECAY"}, {1095, 203, "DECAY"}, {1158, 203, "ATTACK"},
    {1197, 203, "RESO"}, {1158, 263, "DECAY"}, {1197, 264, "MANGLE"},
    // Attack and pan row.
    {108, 314, "ATTACK"}, {147, 314, "PAN"}, {204, 314, "ATTACK"}, {243, 314, "PAN"}, {298, 314, "ATTACK"},
    {337, 314, "PAN"}, {393, 314, "ATTACK"}, {432, 314, "PAN"}, {487, 314, "ATTACK"}, {526, 314, "PAN"},
    {583, 315, "ATTACK"}, {622, 315, "PAN"}, {677, 314, "ATTACK"}, {716, 314, "PAN"}, {773, 314, "ATTACK"},
    {812, 314, "PAN"}, {868, 314, "ATTACK"}, {907, 314, "PAN"}, {962, 314, "ATTACK"}, {1001, 314, "PAN"},
    {1056, 314, "ATTACK"}, {1095, 314, "PAN"},
    // Sequencer section.
    {213, 465, "AMOUNT"}, {1021, 464, "AMOUNT"}, {1155, 470, "TUNE"}, {1198, 470, "DECAY"},
};

// A two-position switch (40 x 16) and the legends of its ends, printed below.
struct SwitchLegend {
    // The switch's top left. Its end legends are printed below it, and the y 400 split picks the
    // section and the offsets, as with the knobs.
    float x, y;
    const char* left;
    const char* right;
};

// For example, {329, 283}: in the instrument section "TOM" is left-justified in x 315..349 and
// "CONGA" is right-justified in x 349..383, both at y 299. So the legends reach 14 pixels past
// each end of the 40-wide switch.
const SwitchLegend kSwitchLegends[] = {
    {329, 283, "TOM", "CONGA"}, {423, 283, "TOM", "CONGA"}, {517, 283, "TOM", "CONGA"},
    {614, 283, "RIM", "CLAVES"}, {707, 282, "CLAP", "MARACAS"}, {559, 492, "MIDI", "HOST"},
    {650, 493, "PATTERN", "NOTE"}, {932, 491, "1-16", "17-32"},
};

// Framed groups of the sequencer section with their headings.
struct Group {
    // The frame is drawn from area trimmed by 7 at the top, so the 14-high heading tab at area's
    // top straddles the frame's top edge.
    Rect area;
    const char* heading;
};

// Rows are at y 440 (92 high), then SCALE and PCF ROW below them, then RUN / STOP at y 614.
const Group kGroups[] = {
    {{20, 440, 94, 92}, "VOLUME"},     {{118, 440, 90, 92}, "LENGTH"},      {{212, 440, 114, 92}, "SHUFFLE"},
    {{332, 440, 92, 92}, "WRITE"},     {{430, 440, 96, 92}, "TEMPO"},       {{536, 440, 84, 92}, "SYNC"},
    {{626, 440, 90, 92}, "MIDI MODE"}, {{722, 440, 162, 92}, "PATTERN"},    {{904, 440, 96, 92}, "STEPS"},
    {{1008, 440, 136, 92}, "FLAM"},    {{1150, 440, 110, 92}, "MASTER"},    {{20, 538, 94, 70}, "SCALE"},
    {{1150, 540, 110, 68}, "PCF ROW"}, {{20, 614, 94, 98}, "RUN / STOP"},
};

// Left edges of the 54-wide step pads, 65 pixels apart. Indexes 0-3, 4-7, 8-11 and 12-15 form the
// four colour groups.
const float kStepX[16] = {118, 183, 248, 313, 378, 443, 508, 573, 637, 702, 767, 832, 897, 962, 1027, 1092};
// Each step lamp is centred 12 pixels right of its entry here, at y 639.5.
const float kLightX[16] = {132, 197, 262, 326, 391, 456, 521, 586, 651, 716, 781, 846, 911, 975, 1040, 1105};

// Every panel legend goes through here: condensed bold, 9.5 high, legend colour, centred, unless
// the caller overrides it.
void label(juce::Graphics& g, const juce::String& text, Rect r, float height = 9.5f,
           juce::Colour colour = palette::legend, juce::Justification j = juce::Justification::centred)
{
    drawLegend(g, text, r, FontFace::CondensedBold, height, colour, j);
}

void topBar(juce::Graphics& g)
{
    // The 40-high bar darkens downward. The 1-pixel white line at y 39 then marks its lower edge
    // against the instrument plate, which starts at y 42.
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xFF202226), 0, 0, juce::Colour(0xFF0E0F11), 0, 40, false));
    g.fillRect(Rect(0, 0, 1280, 40));
    g.setColour(juce::Colours::white.withAlpha(0.08f));
    g.fillRect(Rect(0, 39, 1280, 1));
    drawLegend(g, "KQV1x", {24, 4, 100, 32}, FontFace::PtSansBold, 27.0f, palette::legend,
               juce::Justification::centredLeft);
    drawLegend(g, "RHYTHM PROGRAMMER", {112, 12, 220, 20}, FontFace::PtSansNarrow, 14.0f, palette::groupOrange,
               juce::Justification::centredLeft);
    drawLegend(g, "CORVANTA", {960, 10, 180, 20}, FontFace::PtSansBold, 15.0f, palette::legendDim,
               juce::Justification::centredRight);
    // The wells of the options menu and close buttons.
    drawSlot(g, {1152, 3, 64, 32}, 4.0f);
    drawSlot(g, {1234, 3, 27, 26}, 4.0f);
}

void instrumentSection(juce::Graphics& g)
{
    // The plate covers x 6..1274 and y 42..420. The sequencer plate starts 6 pixels lower, at y
    // 426.
    const Rect plate(6, 42, 1268, 378);
    g.setGradientFill(juce::ColourGradient(palette::plate.brighter(0.08f), 0, plate.getY(), palette::plate.darker(0.15f),
                                           0, plate.getBottom(), false));
    g.fillRoundedRectangle(plate, 6.0f);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.drawRoundedRectangle(plate, 6.0f, 1.0f);

    // Fourteen edges give thirteen columns, matched by index to kPartLooks. For example, column 0
    // spans 18..102, so its strip is x 21 and 78 wide, inset 3 on each side.
    for (int c = 0; c < 13; ++c) {
        const float x0 = kColumnEdges[c];
        const float x1 = kColumnEdges[c + 1];
        const PartLook& part = kPartLooks[c];
        // The heading strip in the column's colour.
        const Rect strip(x0 + 3, 46, x1 - x0 - 6, 18);
        g.setColour(part.colour);
        g.fillRoundedRectangle(strip, 3.0f);
        label(g, part.heading, strip, 11.5f, kInk);
        // A dark line at x0 - 1 next to a faint light line at x0 makes an engraved groove from y
        // 68 to 406. Column 0 gets none, because its left edge is the plate's.
        if (c > 0) {
            g.setColour(juce::Colours::black.withAlpha(0.55f));
            g.fillRect(Rect(x0 - 1, 68, 1, 338));
            g.setColour(juce::Colours::white.withAlpha(0.07f));
            g.fillRect(Rect(x0, 68, 1, 338));
        }
    }
    // Wells of the model and FX keys (y 100, 24 high).
    const float modelX[11] = {123, 220, 313, 408, 500, 598, 695, 787, 883, 977, 1072};
    const float fxX[11] = {165, 261, 354, 450, 541, 639, 733, 830, 924, 1018, 1113};
    for (int i = 0; i < 11; ++i) {
        // Each well starts 1 pixel left of and 1 above the key position it surrounds.
        drawSlot(g, {modelX[i] - 1, 99, 39, 26}, 4.0f);
        drawSlot(g, {fxX[i] - 1, 99, 34, 26}, 4.0f);
    }
    // Here y < 400 takes the level, tone and attack rows.
    for (const auto& k : kKnobLegends)
        if (k.y < 400)
            label(g, k.text, {k.x + 4, k.y + 48, 56, 11});
    // Only the five part switches pass the y test here. The three sequencer switches are drawn in
    // sequencerSection with wider boxes.
    for (const auto& s : kSwitchLegends)
        if (s.y < 400) {
            label(g, s.left, {s.x - 14, s.y + 16, 34, 10}, 8.5f, palette::legendDim, juce::Justification::centredLeft);
            label(g, s.right, {s.x + 20, s.y + 16, 34, 10}, 8.5f, palette::legendDim, juce::Justification::centredRight);
        }
    // The filter column's switches, standing: legends at their ends and below.
    label(g, "OFF", {1156, 339, 24, 10}, 8.5f, palette::legendDim, juce::Justification::centredRight);
    label(g, "ON", {1156, 376, 24, 10}, 8.5f, palette::legendDim, juce::Justification::centredRight);
    label(g, "LP", {1238, 339, 20, 10}, 8.5f, palette::legendDim, juce::Justification::centredLeft);
    label(g, "BP", {1238, 376, 20, 10}, 8.5f, palette::legendDim, juce::Justification::centredLeft);
    label(g, "FILTER", {1166, 391, 48, 11});
    label(g, "MODE", {1204, 391, 48, 11});
    label(g, "MIDI IN", {1160, 78, 56, 12}, 9.5f, palette::legendDim, juce::Justification::centredRight);
    // Spans x 102..1150, from column 1 to the PCF column's left edge, just above the plate's
    // bottom at y 420.
    label(g, "SELECT A PART TO EDIT ITS STEPS  -  SHIFT + SELECT TAPS IT INTO THE RUNNING PATTERN",
          {102, 405, 1048, 12}, 8.5f, palette::legendDim);
}

void sequencerSection(juce::Graphics& g)
{
    const Rect plate(6, 426, 1268, 290);
    // The gradient runs from a brighter top to plateDark at the bottom. Its top colour is reused
    // for the group tabs so they mask the frame lines.
    g.setGradientFill(juce::ColourGradient(palette::plateDark.brighter(0.12f), 0, plate.getY(), palette::plateDark, 0,
                                           plate.getBottom(), false));
    g.fillRoundedRectangle(plate, 6.0f);
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    g.drawRoundedRectangle(plate, 6.0f, 1.0f);

    for (const auto& group : kGroups) {
        g.setColour(palette::legendDim.withAlpha(0.35f));
        g.drawRoundedRectangle(group.area.withTrimmedTop(7), 4.0f, 1.0f);
        // The tab's width follows the heading's length at 6 per character plus 14. For example,
        // "VOLUME" gives 50, centred on the group's middle; "MIDI MODE" gives 68.
        const float w = float(juce::String(group.heading).length()) * 6.0f + 14.0f;
        const Rect tab(group.area.getCentreX() - w / 2, group.area.getY(), w, 14);
        g.setColour(palette::plateDark.brighter(0.12f));
        g.fillRect(tab);
        label(g, group.heading, tab, 11.0f, palette::groupOrange);
    }
    // Readout windows of length, tempo and pattern.
    for (const Rect& window : {Rect(123, 481, 54, 28), Rect(438, 481, 56, 28), Rect(792, 484, 56, 28)})
        drawSlot(g, window, 3.0f);
    // These are the sequencer knobs. Their legends sit one pixel lower than in the instrument
    // section (y + 49).
    for (const auto& k : kKnobLegends)
        if (k.y > 400)
            label(g, k.text, {k.x + 4, k.y + 49, 56, 11});
    label(g, "VOLUME", {30, 515, 82, 11});
    // Here the boxes are 40 wide at x - 16 and x + 16, at y + 18. For {559, 492}, "MIDI" sits left
    // in 543..583 and "HOST" right in 575..615. The boxes overlap in the middle, but the
    // justification keeps the words apart.
    for (const auto& s : kSwitchLegends)
        if (s.y > 400) {
            label(g, s.left, {s.x - 16, s.y + 18, 40, 10}, 8.5f, palette::legendDim, juce::Justification::centredLeft);
            label(g, s.right, {s.x + 16, s.y + 18, 40, 10}, 8.5f, palette::legendDim,
                  juce::Justification::centredRight);
        }
    label(g, "ON", {270, 514, 51, 11});
    label(g, "SHIFT: CLEAR", {334, 514, 88, 11}, 8.5f, palette::legendDim);
    label(g, "EDIT", {1078, 514, 50, 11});
    // Time scale legends beside the standing slider, top to bottom, at the
    // four positions of its thumb (y 557 to 590).
    const char* scales[4] = {"8T", "16T", "16", "32"};
    // Box tops 551.5, 562.5, 573.5 and 584.5 give legend centres at 557, 568, 579 and 590, the
    // thumb's four stops.
    for (int i = 0; i < 4; ++i)
        label(g, scales[i], {76, 551.5f + 11.0f * float(i), 30, 11}, 8.5f, palette::legendDim,
              juce::Justification::centredLeft);

    // The run key's body and the step keys, four groups of four colours.
    drawKey(g, {37, 639, 68, 64}, palette::keyBody, 7.0f);
    // These four colours, indexed by s / 4, tint both the stripe on each pad and the bar over each
    // group of four.
    const juce::Colour groupColours[4] = {palette::groupRed, palette::groupOrange, palette::groupYellow,
                                          palette::groupCream};
    for (int s = 0; s < 16; ++s) {
        const juce::Colour colour = groupColours[s / 4];
        const Rect pad(kStepX[s], 653, 54, 54);
        drawKey(g, pad, palette::keyBody.darker(0.15f), 7.0f);
        // The group's colour along the pad's lower edge, below the number.
        g.setColour(colour.withAlpha(0.85f));
        // The stripe sits 10 pixels above the pad's bottom and is inset 12 on each side. On a 54
        // pad that is 30 wide, 3 high.
        g.fillRoundedRectangle(Rect(pad.getX() + 12, pad.getBottom() - 10, pad.getWidth() - 24, 3), 1.5f);
        drawLamp(g, {kLightX[s] + 12, 639.5f}, 5.5f, palette::lampRed, false);
    }
    // Each bar runs from the first pad's left edge to the fourth pad's right edge. For group 0
    // that is 118 to 313 + 54 = 367, at y 614.
    for (int group = 0; group < 4; ++group) {
        const float x0 = kStepX[group * 4];
        const float x1 = kStepX[group * 4 + 3] + 54;
        g.setColour(groupColours[group]);
        g.fillRoundedRectangle(Rect(x0, 614, x1 - x0, 4), 2.0f);
    }
    label(g, "STEPS 1-16 / 17-32", {118, 598, 200, 14}, 10.0f, palette::legendDim, juce::Justification::centredLeft);
    label(g, "ACCENT, PARTS AND PCF ROW: SELECT A ROW, THEN SET ITS STEPS", {640, 598, 506, 14}, 9.0f,
          palette::legendDim, juce::Justification::centredRight);
    // A large name at 22% opacity, printed into the plate as a watermark.
    drawLegend(g, "KQV1x", {420, 540, 440, 40}, FontFace::PtSansBold, 34.0f, palette::legend.withAlpha(0.22f));
    // The maker's badge in the corner below the PCF row.
    const Rect badge(1160, 632, 92, 62);
    // The badge is a 92 x 62 well. The name fills its top 38 pixels, shifted down 4, and the
    // maker's name takes the 18 below from y offset 36.
    drawSlot(g, badge, 5.0f);
    drawLegend(g, "KQV1x", badge.withHeight(38).translated(0, 4), FontFace::PtSansBold, 22.0f, palette::legend);
    drawLegend(g, "CORVANTA", badge.withTrimmedTop(36).withHeight(18), FontFace::CondensedBold, 10.0f,
               palette::groupOrange);
}

juce::Image background()
{
    // The final flag clears the image before drawing. It is RGB, so the picture has no
    // transparency, unlike the canvas-based key pictures.
    juce::Image image(juce::Image::RGB, 2560, 1440, true);
    {
        // Scoping the Graphics in this block ends it before addGrain works on the image's pixels.
        juce::Graphics g(image);
        // Everything below draws in panel pixels. The scale doubles them into the 2560 x 1440
        // image.
        g.addTransform(juce::AffineTransform::scale(2.0f));
        g.fillAll(juce::Colour(0xFF0B0C0E));
        topBar(g);
        instrumentSection(g);
        sequencerSection(g);
    }
    addGrain(image, 1959, 3);
    return image;
}

juce::MemoryBlock backgroundJpeg()
{
    juce::MemoryOutputStream out;
    juce::JPEGImageFormat jpeg;
    jpeg.setQuality(0.9f);
    // The picture is re-rendered on every call, then encoded at quality 0.9.
    jpeg.writeImageToStream(background(), out);
    return out.getMemoryBlock();
}

// Unlike the PNG registrations, this one leaves the image function empty and supplies encoded JPEG
// bytes in the third field.
const ArtworkRegistration registration({"panels/kqv2/kqv2_background.jpg", {}, backgroundJpeg});

} // namespace
} // namespace kqvart::panel::kqv2
