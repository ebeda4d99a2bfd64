// The Tarn panel's picture, 2000 x 1322 pixels (the panel shows it at
// 1000 x 661): a hardware drum machine with the instrument section along the
// top, the output and filter-effect section, memory, mode and transport keys
// at the left, the data knob and its readout, and sixteen step keys along
// the bottom. Knob seats, key faces and legends sit exactly where the
// panel's control table puts its controls; the controls themselves (plain
// rotary sliders and outlined keys) are drawn over the picture by the panel.
// Positions below are the panel's own pixels; the picture is drawn at twice
// that.

#include "ArtworkRegistry.h"
#include "panels/PanelDrawing.h"
#include "panels/tarn/TarnControls.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

namespace kqvart::panel::tarnart {
namespace {

using Rect = juce::Rectangle<float>;
using ::tarn::ControlKind;
using ::tarn::ControlItem;

namespace colours {
const juce::Colour body(0xFF3A474E);      // the main plate
const juce::Colour bodyDark(0xFF2A3439);  // its lower edge
const juce::Colour section(0xFF2C363B);   // recessed sections
const juce::Colour trim(0xFF14191C);      // top rail and bottom lip
const juce::Colour seat(0xFF1E272B);      // knob seats
const juce::Colour ink(0xFF161B1E);       // legends on coloured strips
const juce::Colour legend(0xFFE6ECEF);
const juce::Colour legendDim(0xFF9DB0B9);
const juce::Colour blue(0xFF42A2C8);      // the knobs' pointer colour
const juce::Colour keyGrey(0xFF59646B);
const juce::Colour red(0xFFE0482C);
const juce::Colour orange(0xFFF08C26);
const juce::Colour yellow(0xFFF0C73E);
const juce::Colour cream(0xFFEDE5CF);
} // namespace colours

// A linear search by exact name over the control table, returning the first match. An unknown name
// prints a message and ends the program with status 1, so a misspelled control name stops drawing
// at once.
const ControlItem& control(const char* name)
{
    for (const auto& item : ::tarn::kControls)
        if (std::strcmp(item.name, name) == 0)
            return item;
    std::fprintf(stderr, "kqv_artwork: the Tarn panel has no control %s\n", name);
    std::exit(1);
}

Rect boundsOf(const ControlItem& item)
{
    // The control table's integer bounds, as floats in panel pixels.
    return {float(item.x), float(item.y), float(item.w), float(item.h)};
}

// The framework draws a rotary slider's ring in its bounds less 10 pixels
// on each side.
float ringRadius(const ControlItem& item)
{
    // The ring is 20 pixels narrower than the smaller side. For example, a 60 x 50 knob gives (50
    // - 20) / 2 = 15.
    return float(std::min(item.w, item.h) - 20) / 2.0f;
}

// The face of a key: where the key's outline runs.
Rect faceOf(const ControlItem& item)
{
    // A 3-pixel inset of the control's bounds. Every key face, its well, its highlight and any
    // arrow beside it are measured from this.
    return boundsOf(item).reduced(3.0f);
}

void text(juce::Graphics& g, const juce::String& s, Rect r, float height, juce::Colour colour = colours::legend,
          juce::Justification j = juce::Justification::centred, FontFace face = FontFace::CondensedBold)
{
    // Like drawLegend, but with the Tarn colours and condensed bold as defaults.
    drawLegend(g, s, r, face, height, colour, j);
}

// A legend centred under (or over) a control.
void labelBelow(juce::Graphics& g, const char* name, const juce::String& s, float gap = 2.0f, float height = 9.0f,
                juce::Colour colour = colours::legend)
{
    // Knob legends hang from the ring, not from the bounds, because the ring is inset. For a 60 x
    // 60 knob at y 100 (centre 130, radius 20) the legend top is 152 + gap, not 160 + gap.
    const auto& item = control(name);
    const Rect b = boundsOf(item);
    float top = b.getBottom() + gap;
    if (item.kind == ControlKind::knob)
        top = b.getCentreY() + ringRadius(item) + 2.0f + gap;
    // The box is 80 wide, centred on the control, and height + 2 tall, so it can extend past
    // narrow controls.
    text(g, s, {b.getCentreX() - 40.0f, top, 80.0f, height + 2.0f}, height, colour);
}

void labelAbove(juce::Graphics& g, const char* name, const juce::String& s, float gap = 2.0f, float height = 9.0f,
                juce::Colour colour = colours::legend)
{
    // The box's bottom lies gap pixels above the control's top. Knobs get no ring adjustment here.
    const Rect b = boundsOf(control(name));
    text(g, s, {b.getCentreX() - 40.0f, b.getY() - gap - height - 2.0f, 80.0f, height + 2.0f}, height, colour);
}

// A knob's seat: a dark recess a little wider than the slider's ring, a
// cap in the middle, and short marks at both ends of the ring's travel.
void knobSeat(juce::Graphics& g, const ControlItem& item)
{
    const Rect b = boundsOf(item);
    const juce::Point<float> c = b.getCentre();
    const float r = ringRadius(item);
    // The seat is 2.5 pixels wider than the ring in radius. The faint white copy drawn 0.8 below
    // it reads as a lit lower lip.
    const Rect seat = Rect(2.0f * (r + 2.5f), 2.0f * (r + 2.5f)).withCentre(c);
    g.setColour(juce::Colours::white.withAlpha(0.10f));
    g.fillEllipse(seat.translated(0.0f, 0.8f));
    g.setGradientFill(juce::ColourGradient(colours::seat.darker(0.5f), c.x, seat.getY(), colours::seat, c.x,
                                           seat.getBottom(), false));
    g.fillEllipse(seat);
    // The cap inside the ring.
    const float capRadius = r - 8.0f;
    const Rect cap = Rect(2.0f * capRadius, 2.0f * capRadius).withCentre(c);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xFF5C6870), c.x, cap.getY(), juce::Colour(0xFF262E33), c.x,
                                           cap.getBottom(), false));
    g.fillEllipse(cap);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.drawEllipse(cap, 0.8f);
    // End marks of the 300-degree travel, which starts at 216 degrees
    // clockwise from the top.
    const float pi = juce::MathConstants<float>::pi;
    g.setColour(colours::legendDim);
    // With dx = sin and dy = -cos, angles are measured clockwise from the top in screen
    // coordinates. Each mark runs from r + 3.5 to r + 6.5, just outside the seat.
    for (float angle : {1.2f * pi, 2.8f * pi}) {
        const float dx = std::sin(angle);
        const float dy = -std::cos(angle);
        g.drawLine(c.x + dx * (r + 3.5f), c.y + dy * (r + 3.5f), c.x + dx * (r + 6.5f), c.y + dy * (r + 6.5f), 1.2f);
    }
}

// A key face of `colour` with a bevel; its legend, if any, printed on it.
void keyFace(juce::Graphics& g, const ControlItem& item, juce::Colour colour, const juce::String& legend = {},
             juce::Colour legendColour = colours::legend)
{
    const Rect face = faceOf(item);
    // Short keys get fully rounded ends. A 10-high face gets a corner of 5, and anything 12 or
    // taller gets 6.
    const float corner = std::min(6.0f, face.getHeight() / 2.0f);
    // The well around the key.
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    // The well is 2 pixels wider all round and dropped 0.6, so it shows mostly below the key as a
    // shadow.
    g.fillRoundedRectangle(face.expanded(2.0f).translated(0.0f, 0.6f), corner + 2.0f);
    g.setGradientFill(juce::ColourGradient(colour.brighter(0.25f), face.getX(), face.getY(), colour.darker(0.3f),
                                           face.getX(), face.getBottom(), false));
    g.fillRoundedRectangle(face, corner);
    g.setColour(juce::Colours::white.withAlpha(0.22f));
    // The top highlight starts and stops one corner radius in, so it stays on the flat part of the
    // rounded top.
    g.drawLine(face.getX() + corner, face.getY() + 0.8f, face.getRight() - corner, face.getY() + 0.8f, 0.8f);
    // Only the large keys pass a legend. Small keys get their legends printed beside them by the
    // label helpers.
    if (legend.isNotEmpty())
        text(g, legend, face.reduced(2.0f, 1.0f), 11.0f, legendColour);
}

// A printed heading strip in a colour, with its text in ink.
void heading(juce::Graphics& g, Rect r, const juce::String& s, juce::Colour colour)
{
    g.setColour(colour);
    g.fillRoundedRectangle(r, 2.0f);
    text(g, s, r, 10.5f, colours::ink);
}

void screw(juce::Graphics& g, juce::Point<float> c)
{
    // A 9-pixel head, lit from the top, with a diagonal slot 6 wide and 3 tall.
    const Rect head = Rect(9.0f, 9.0f).withCentre(c);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xFF9AA4AA), c.x, head.getY(), juce::Colour(0xFF3C4449), c.x,
                                           head.getBottom(), false));
    g.fillEllipse(head);
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    g.drawEllipse(head, 0.7f);
    g.drawLine(c.x - 3.0f, c.y - 1.5f, c.x + 3.0f, c.y + 1.5f, 1.0f);
}

void arrow(juce::Graphics& g, juce::Point<float> tip, float direction)
{
    juce::Path p;
    // The base sits 5 pixels behind the tip. A direction of +1 points the arrow right, and -1
    // points it left.
    p.addTriangle(tip.x, tip.y, tip.x - 5.0f * direction, tip.y - 3.5f, tip.x - 5.0f * direction, tip.y + 3.5f);
    g.setColour(colours::legend);
    g.fillPath(p);
}

void plate(juce::Graphics& g)
{
    using ::tarn::kPanelHeight;
    using ::tarn::kPanelWidth;
    g.setGradientFill(juce::ColourGradient(colours::body.brighter(0.06f), 0, 0, colours::bodyDark, 0,
                                           float(kPanelHeight), false));
    // With no colour set, fillAll uses the gradient just set, so the whole panel fades from the
    // lighter body to bodyDark.
    g.fillAll();
    // Fine horizontal brushing.
    for (int y = 0; y < kPanelHeight; y += 2) {
        g.setColour(juce::Colours::white.withAlpha((y / 2) % 3 == 0 ? 0.018f : 0.008f));
        g.fillRect(Rect(0.0f, float(y), float(kPanelWidth), 0.5f));
    }
    // Top rail with the maker's and the model's names.
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xFF20272B), 0, 0, colours::trim, 0, 40, false));
    // The rail covers y 0..40. The 1-pixel line at y 40 lies on the plate just below it.
    g.fillRect(Rect(0, 0, float(kPanelWidth), 40));
    g.setColour(juce::Colours::white.withAlpha(0.1f));
    g.fillRect(Rect(0, 40, float(kPanelWidth), 1));
    for (float x : {10.0f, 990.0f})
        screw(g, {x, 20});
    text(g, "CORVANTA", {26, 8, 160, 24}, 17.0f, colours::legendDim, juce::Justification::centredLeft,
         FontFace::PtSansBold);
    text(g, "11 INSTRUMENTS  -  128 PATTERNS  -  32 STEPS", {560, 12, 410, 18}, 10.5f, colours::legendDim,
         juce::Justification::centredRight, FontFace::PtSansNarrow);
    // The name plate above the instruments.
    text(g, "KQV1x", {226, 50, 140, 52}, 44.0f, colours::legend, juce::Justification::centredLeft,
         FontFace::PtSansBold);
    text(g, "TARN", {366, 58, 120, 22}, 20.0f, colours::orange, juce::Justification::centredLeft,
         FontFace::PtSansBold);
    text(g, "RHYTHM PROGRAMMER", {366, 78, 240, 18}, 13.0f, colours::legendDim, juce::Justification::centredLeft,
         FontFace::PtSansNarrow);
    // Four stripes in the colours of the step groups.
    const juce::Colour stripes[4] = {colours::red, colours::orange, colours::yellow, colours::cream};
    for (int i = 0; i < 4; ++i) {
        g.setColour(stripes[i]);
        // Stripes at y 62, 70, 78 and 86, each 4 high and 346 wide from x 640.
        g.fillRect(Rect(640, 62.0f + 8.0f * float(i), 346, 4));
    }
    // Bottom lip.
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xFF20272B), 0, 560, colours::trim, 0, float(kPanelHeight),
                                           false));
    // The lip runs from y 560 to the panel's bottom. The dark line at 559 and the light line at
    // 561 frame its top edge.
    g.fillRect(Rect(0, 560, float(kPanelWidth), float(kPanelHeight) - 560));
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.fillRect(Rect(0, 559, float(kPanelWidth), 1));
    g.setColour(juce::Colours::white.withAlpha(0.12f));
    g.fillRect(Rect(0, 561, float(kPanelWidth), 1));
    for (float x : {10.0f, 990.0f})
        screw(g, {x, 610});
    // At 5% white, the name is barely visible on the lip.
    text(g, "KQV1x", {0, 585, float(kPanelWidth), 50}, 40.0f, juce::Colours::white.withAlpha(0.05f),
         juce::Justification::centred, FontFace::PtSansBold);
}

struct Column {
    // The heading strip's left and right edges. The divider between two columns falls midway
    // between one column's x1 and the next one's x0.
    float x0, x1;
    const char* title;
    juce::Colour colour;
};

const Column kColumns[] = {
    {225, 281, "ACCENT", colours::legendDim}, {284, 371, "BASS DRUM", colours::red},
    {374, 456, "SNARE DRUM", colours::red},   {459, 539, "LOW TOM", colours::orange},
    {542, 623, "MID TOM", colours::orange},   {626, 708, "HI TOM", colours::orange},
    {711, 793, "RIM  /  CLAP", colours::yellow}, {796, 876, "HI-HAT", colours::cream},
    {879, 966, "CRASH  /  RIDE", colours::cream},
};

struct Legend {
    const char* name;
    const char* text;
};

// Every name here must exist in the control table, or control() ends the program.
const Legend kKnobLegends[] = {
    {"knob_accent", "LEVEL"},         {"knob_bd_tune", "TUNE"},
    {"knob_bd_level", "LEVEL"},      {"knob_bd_attack", "ATTACK"},     {"knob_bd_decay", "DECAY"},
    {"knob_bd_depth", "DEPTH"},      {"knob_bd_pitch", "PITCH"},       {"knob_sd_tune", "TUNE"},
    {"knob_sd_level", "LEVEL"},      {"knob_sd_tone", "TONE"},         {"knob_sd_snappy", "SNAPPY"},
    {"knob_lt_tune", "TUNE"},        {"knob_lt_level", "LEVEL"},       {"knob_lt_decay", "DECAY"},
    {"knob_mt_tune", "TUNE"},        {"knob_mt_level", "LEVEL"},       {"knob_mt_decay", "DECAY"},
    {"knob_ht_tune", "TUNE"},        {"knob_ht_level", "LEVEL"},       {"knob_ht_decay", "DECAY"},
    {"knob_rs_level", "RS LEVEL"},   {"knob_cp_level", "CP LEVEL"},    {"knob_hh_tune", "TUNE"},
    {"knob_hh_level", "LEVEL"},      {"knob_ch_decay", "CH DECAY"},    {"knob_oh_decay", "OH DECAY"},
    {"knob_cr_level", "CR LEVEL"},   {"knob_rd_level", "RD LEVEL"},    {"knob_cr_tuning", "CR TUNE"},
    {"knob_rd_tuning", "RD TUNE"},   {"knob_master_level", "VOLUME"},  {"knob_phones_level", "PHONES"},
    {"knob_cutoff", "CUTOFF"},       {"knob_reso", "RESO"},            {"knob_attack", "ATTACK"},
    {"knob_decay", "DECAY"},
};

struct PartKey {
    const char* name;
    const char* text;
    juce::Colour colour;
};

// The face colour is darkened by 0.15 before drawing. The text is printed dim below the key, not
// on it.
const PartKey kPartKeys[] = {
    {"button_sel_ac", "ACCENT", colours::legendDim}, {"button_sel_bd", "BASS", colours::red},
    {"button_sel_sd", "SNARE", colours::red},        {"button_sel_lt", "LOW TOM", colours::orange},
    {"button_sel_mt", "MID TOM", colours::orange},   {"button_sel_ht", "HI TOM", colours::orange},
    {"button_sel_rs", "RIM SHOT", colours::yellow},  {"button_sel_cp", "HAND CLAP", colours::yellow},
    {"button_sel_ch", "CLOSED HAT", colours::cream}, {"button_sel_oh", "OPEN HAT", colours::cream},
    {"button_sel_cr", "CRASH", colours::cream},      {"button_sel_rd", "RIDE", colours::cream},
};

// A recessed area of the plate, lit along its lower edge.
void recess(juce::Graphics& g, Rect r, float corner)
{
    g.setColour(colours::section);
    g.fillRoundedRectangle(r, corner);
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    g.drawRoundedRectangle(r, corner, 1.0f);
    g.setColour(juce::Colours::white.withAlpha(0.07f));
    g.drawLine(r.getX() + corner, r.getBottom() + 0.8f, r.getRight() - corner, r.getBottom() + 0.8f, 0.8f);
}

void instrumentSection(juce::Graphics& g)
{
    // The recess spans x 218..992 and y 110..372. The column headings at y 118 and the dividers
    // from 138 to 366 fall inside it.
    recess(g, {218, 110, 774, 262}, 5.0f);

    for (size_t i = 0; i < std::size(kColumns); ++i) {
        const Column& c = kColumns[i];
        heading(g, {c.x0, 118, c.x1 - c.x0, 14}, c.title, c.colour);
        if (i > 0) {
            // The divider sits in the gap between two columns. Between ACCENT (ending 281) and
            // BASS DRUM (starting 284) it falls at 282.5.
            const float x = (kColumns[i - 1].x1 + c.x0) / 2.0f;
            g.setColour(juce::Colours::black.withAlpha(0.5f));
            g.fillRect(Rect(x - 0.5f, 138, 1, 228));
            g.setColour(juce::Colours::white.withAlpha(0.06f));
            g.fillRect(Rect(x + 0.5f, 138, 1, 228));
        }
    }
}

// A recessed section with its title running up a strip at its left edge.
void section(juce::Graphics& g, Rect r, const juce::String& title)
{
    // The title strip is 13 wide, inset 3 from the section's left, top and bottom.
    recess(g, r, 4.0f);
    const Rect strip(r.getX() + 3.0f, r.getY() + 3.0f, 13.0f, r.getHeight() - 6.0f);
    g.setColour(colours::legendDim.withAlpha(0.85f));
    g.fillRoundedRectangle(strip, 2.0f);
    // The saved state is restored when the function returns, so the rotation never reaches later
    // drawing.
    juce::Graphics::ScopedSaveState state(g);
    const auto c = strip.getCentre();
    // Rotating -90 degrees about the strip's centre makes the title read bottom to top.
    g.addTransform(juce::AffineTransform::rotation(-juce::MathConstants<float>::halfPi, c.x, c.y));
    // The box is built with width and height swapped. After rotation it covers the tall, narrow
    // strip.
    text(g, title, Rect(strip.getHeight(), strip.getWidth()).withCentre(c), 9.5f, colours::ink);
}

void leftSection(juce::Graphics& g)
{
    section(g, {6, 48, 208, 72}, "OUTPUT");
    section(g, {6, 123, 208, 125}, "FILTER FX");
    section(g, {6, 251, 208, 38}, "MEMORY");
    section(g, {6, 292, 208, 44}, "MODE");
    section(g, {6, 375, 352, 63}, "DATA");
    section(g, {6, 441, 208, 64}, "TRANSPORT");
    // The three filter keys are labelled above. The memory and mode keys below are labelled
    // underneath, since their sections are short.
    labelAbove(g, "button_hpf", "HPF", 1.5f);
    labelAbove(g, "button_fx_on", "ON", 1.5f);
    labelAbove(g, "button_fx_send", "FX SEND", 1.5f);
    for (const auto& [name, s] : {std::pair{"button_save", "SAVE"}, std::pair{"button_copy", "COPY"},
                                  std::pair{"button_erase", "ERASE"}, std::pair{"button_dump", "DUMP"},
                                  std::pair{"button_song", "SONG"}, std::pair{"button_pattern", "PATTERN"},
                                  std::pair{"button_step", "STEP"}})
        labelBelow(g, name, s, 1.0f);

    // The data readout's bezel.
    const Rect readout = boundsOf(control("text_datadisplay"));
    // The bezel is 4 pixels wider than the readout on every side, and its heading sits 18 pixels
    // above the readout.
    drawSlot(g, readout.expanded(4.0f), 3.0f);
    text(g, "TEMPO / DATA", {readout.getX() - 10, readout.getY() - 18, readout.getWidth() + 20, 10}, 8.5f,
         colours::legendDim);
}

void controlsOnThePlate(juce::Graphics& g)
{
    // Seats are painted before any legend, so a legend never falls under a neighbouring seat.
    for (const auto& item : ::tarn::kControls)
        if (item.kind == ControlKind::knob)
            knobSeat(g, item);
    for (const auto& legend : kKnobLegends)
        labelBelow(g, legend.name, legend.text, 0.0f, 8.5f);

    for (const auto& key : kPartKeys) {
        // The part key face, then its name underneath in dim text.
        keyFace(g, control(key.name), key.colour.darker(0.15f));
        labelBelow(g, key.name, key.text, 0.5f, 8.0f, colours::legendDim);
    }
    // The small grey keys.
    for (const char* name : {"button_hpf", "button_fx_on", "button_fx_send", "button_save", "button_copy",
                             "button_erase", "button_dump", "button_song", "button_pattern", "button_step",
                             "button_datamode", "button_length", "button_scroll_left", "button_scroll_right",
                             "button_mute", "button_solo"})
        keyFace(g, control(name), colours::keyGrey);

    // The large keys carry their legends.
    keyFace(g, control("button_tap"), colours::keyGrey, "TAP");
    // WRITE is the one large key in red, darkened by 0.35.
    keyFace(g, control("button_write"), colours::red.darker(0.35f), "WRITE");
    keyFace(g, control("button_stop"), colours::keyGrey, "STOP");
    keyFace(g, control("button_start"), colours::keyGrey, "START");
    keyFace(g, control("button_scroll"), colours::keyGrey, "SCROLL");
    keyFace(g, control("button_trigger"), colours::keyGrey, "FLAM");
    // Second legends in smaller dim type, one pixel under the keys above.
    labelBelow(g, "button_write", "SHIFT: CLEAR", 1.0f, 7.5f, colours::legendDim);
    labelBelow(g, "button_trigger", "FLAM EDIT", 1.0f, 7.5f, colours::legendDim);
    labelBelow(g, "button_tap", "PLAY PARTS LIVE", 1.0f, 7.5f, colours::legendDim);
    labelBelow(g, "button_scroll", "FOLLOW PLAY", 1.0f, 7.5f, colours::legendDim);

    // Data mode, page and length keys.
    labelAbove(g, "button_datamode", "DATA MODE", 2.0f);
    // The data mode key lists its cycle of modes under the key and its name above.
    labelBelow(g, "button_datamode", "TEMPO - SHUFFLE - OFF - FLAM", 1.0f, 7.0f, colours::legendDim);
    labelAbove(g, "button_length", "LENGTH", 2.0f);
    labelAbove(g, "button_scroll_left", "1-16", 2.0f);
    labelAbove(g, "button_scroll_right", "17-32", 2.0f);
    const Rect left = faceOf(control("button_scroll_left"));
    const Rect right = faceOf(control("button_scroll_right"));
    // Each arrow's tip lies 3 pixels outside the key, at the key's vertical middle, pointing away
    // from the other key.
    arrow(g, {left.getX() - 3.0f, left.getCentreY()}, -1.0f);
    arrow(g, {right.getRight() + 3.0f, right.getCentreY()}, 1.0f);
    // PAGE spans from the left key's face to the right key's face, 3 pixels below the left face.
    text(g, "PAGE", {left.getX(), left.getBottom() + 3.0f, right.getRight() - left.getX(), 10}, 7.5f,
         colours::legendDim);

    // Mute and solo, with their legends to the right.
    for (const auto& [name, s] : {std::pair{"button_mute", "MUTE"}, std::pair{"button_solo", "SOLO"}}) {
        const Rect b = boundsOf(control(name));
        // A 44-wide box starting 1 pixel right of the key's bounds, left-justified and as tall as
        // the key.
        text(g, s, {b.getRight() + 1.0f, b.getY(), 44, b.getHeight()}, 9.0f, colours::legend,
             juce::Justification::centredLeft);
    }
    // How the part keys act, beside the mode keys that change it.
    const Rect guide(606, 386, 214, 44);
    g.setColour(colours::section.withAlpha(0.6f));
    g.fillRoundedRectangle(guide, 3.0f);
    text(g, "INSTRUMENT KEYS", guide.withHeight(12).translated(0, 2), 8.5f, colours::orange);
    text(g, "PLAIN: SELECT THE PART TO WRITE", guide.withTrimmedTop(14).withHeight(10), 7.5f, colours::legendDim);
    text(g, "TAP OR SHIFT: PLAY IT LIVE", guide.withTrimmedTop(23).withHeight(10), 7.5f, colours::legendDim);
    text(g, "MUTE / SOLO / FX SEND: SWITCH IT", guide.withTrimmedTop(32).withHeight(10), 7.5f, colours::legendDim);
}

// Step key 0..15.
const ControlItem& stepKey(int s)
{
    // The number is padded to two digits: step 0 is "button_step01" and step 15 is
    // "button_step16". The exact match in control() keeps these apart from "button_step" itself.
    return control(("button_step" + juce::String(s + 1).paddedLeft('0', 2)).toRawUTF8());
}

void stepSection(juce::Graphics& g)
{
    const juce::Colour groups[4] = {colours::red, colours::orange, colours::yellow, colours::cream};
    for (int s = 0; s < 16; ++s) {
        const Rect face = faceOf(stepKey(s));
        drawKey(g, face, groups[s / 4].darker(0.05f), 5.0f);
        // Each key shows its number in the first page (s + 1) and, smaller and dimmer, its number
        // in the second page (s + 17). For example, key 3 shows "4" and "20".
        text(g, juce::String(s + 1), {face.getX() - 4, face.getBottom() + 5, face.getWidth() + 8, 11}, 10.0f,
             colours::legend);
        text(g, juce::String(s + 17), {face.getX() - 4, face.getBottom() + 17, face.getWidth() + 8, 10}, 8.0f,
             colours::legendDim);
    }
    for (int group = 0; group < 4; ++group) {
        const Rect first = boundsOf(stepKey(group * 4));
        const Rect last = boundsOf(stepKey(group * 4 + 3));
        g.setColour(groups[group]);
        // Each bar spans from the first key of the group to the fourth, inset 2 at each end, 3
        // high at y 441.
        g.fillRoundedRectangle(Rect(first.getX() + 2, 441, last.getRight() - first.getX() - 4, 3), 1.5f);
    }
    text(g, "STEPS  1-16", {900, 486, 90, 11}, 8.5f, colours::legend, juce::Justification::centredLeft);
    text(g, "STEPS 17-32", {900, 498, 90, 10}, 8.0f, colours::legendDim, juce::Justification::centredLeft);
    text(g, "STEP MODE: KEYS WRITE THE SELECTED PART  -  PATTERN MODE: KEYS CHOOSE THE PATTERN", {218, 524, 675, 12},
         9.0f, colours::legendDim);
}

juce::Image panelPicture()
{
    // The image is twice the panel's size, and the scale below lets all drawing use panel pixels.
    juce::Image image(juce::Image::RGB, 2 * ::tarn::kPanelWidth, 2 * ::tarn::kPanelHeight, true);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(2.0f));
    // Order matters, because later calls paint over earlier ones: plate, instrument recess, left
    // sections, controls, then the step keys.
    plate(g);
    instrumentSection(g);
    leftSection(g);
    controlsOnThePlate(g);
    stepSection(g);
    return image;
}

// A PNG made straight from the image function, with no byte function.
const ArtworkRegistration registration({"panels/tarn/tarn_panel.png", panelPicture, {}});

} // namespace
} // namespace kqvart::panel::tarnart
