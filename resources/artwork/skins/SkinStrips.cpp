// The filmstrips of the front panel: knobs with a value arc and a white
// pointer readable at every frame, seven-segment digits, rockers, lamp
// buttons that are plainly dark or lit, LEDs, slide switches, model badges.

#include "SkinStrips.h"

#include "Fonts.h"

#include <cmath>
#include <functional>

namespace kqvart::skin {
namespace {

using RF = juce::Rectangle<float>;
// Angles here are measured clockwise from straight up, as JUCE's addCentredArc uses them; the
// pointer in drawKnob uses sin and -cos to follow the same rule.
constexpr float kPi = juce::MathConstants<float>::pi;
// Knob travel: 135 degrees either side of straight up.
constexpr float kKnobStart = -0.75f * kPi;
constexpr float kKnobEnd = 0.75f * kPi;

using FrameDrawer = std::function<void(juce::Graphics&, int frame, RF cell)>;

// Frames are stacked from top to bottom in one transparent ARGB image. Each frame is clipped to
// its own cell so that glows and shadows cannot spill into the frames next to it. ScopedSaveState
// restores the clip after each frame, because otherwise each new clip would intersect the one
// before and leave nothing.
juce::Image makeStrip(const StripShape& shape, const FrameDrawer& draw)
{
    juce::Image image(juce::Image::ARGB, shape.width, shape.height * shape.frames, true);
    juce::Graphics g(image);
    for (int f = 0; f < shape.frames; ++f) {
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(0, f * shape.height, shape.width, shape.height);
        draw(g, f, RF(0.0f, float(f * shape.height), float(shape.width), float(shape.height)));
    }
    return image;
}

// Fills a rounded rectangle with a vertical gradient from the top colour at its upper edge to the
// bottom colour at its lower edge.
void fillVertical(juce::Graphics& g, RF area, juce::Colour top, juce::Colour bottom, float corner)
{
    g.setGradientFill(juce::ColourGradient(top, area.getX(), area.getY(), bottom, area.getX(), area.getBottom(), false));
    g.fillRoundedRectangle(area, corner);
}

// A soft glow of the lamp colour around a lit shape.
void glow(juce::Graphics& g, RF area, juce::Colour colour, float radius)
{
    // Draws three layers, outermost first, each at 10% alpha. The centre builds up to about 27%
    // opacity while the outer ring stays at 10%. For a radius of 2.5, the layers grow by 2.5, 1.67
    // and 0.83 px.
    for (int i = 3; i >= 1; --i) {
        const float grow = radius * float(i) / 3.0f;
        g.setColour(colour.withAlpha(0.10f));
        g.fillRoundedRectangle(area.expanded(grow), grow + 2.0f);
    }
}

void drawKnob(juce::Graphics& g, RF cell, float t, const SkinPalette& p)
{
    const float size = cell.getWidth();
    const float cx = cell.getCentreX();
    const float cy = cell.getCentreY();
    const float ring = size * 0.5f - 2.5f;
    const float arcWidth = size >= 50.0f ? 3.5f : 3.0f;
    const float angle = kKnobStart + t * (kKnobEnd - kKnobStart);

    juce::Path track;
    track.addCentredArc(cx, cy, ring, ring, 0.0f, kKnobStart, kKnobEnd, true);
    g.setColour(p.knobTrack);
    g.strokePath(track, juce::PathStrokeType(arcWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // At t = 0, only the unlit track is drawn and no value arc.
    if (t > 0.0f) {
        juce::Path value;
        value.addCentredArc(cx, cy, ring, ring, 0.0f, kKnobStart, angle, true);
        g.setColour(p.lamp);
        g.strokePath(value, juce::PathStrokeType(arcWidth, juce::PathStrokeType::curved,
                                                 juce::PathStrokeType::rounded));
    }

    const float capRadius = ring - arcWidth - 2.0f;
    const RF cap(cx - capRadius, cy - capRadius, 2.0f * capRadius, 2.0f * capRadius);
    g.setColour(juce::Colours::black.withAlpha(0.55f));
    g.fillEllipse(cap.translated(0.0f, 1.5f).expanded(0.5f));
    g.setGradientFill(juce::ColourGradient(p.knobTop, cx, cap.getY(), p.knobBottom, cx, cap.getBottom(), false));
    g.fillEllipse(cap);
    // Knurled edge: short dark notches around the cap.
    g.setColour(p.knobEdge.withAlpha(0.8f));
    // Draws 24 notches, one every 15 degrees, each 1.8 px long and reaching inward from the cap's
    // rim.
    for (int i = 0; i < 24; ++i) {
        const float a = float(i) * 2.0f * kPi / 24.0f;
        const float r0 = capRadius - 1.8f;
        g.drawLine(cx + r0 * std::sin(a), cy - r0 * std::cos(a), cx + capRadius * std::sin(a),
                   cy - capRadius * std::cos(a), 1.0f);
    }
    g.setColour(p.knobEdge);
    g.drawEllipse(cap, 1.0f);
    g.setColour(p.knobTop.brighter(0.25f).withAlpha(0.5f));
    g.drawEllipse(cap.reduced(capRadius * 0.28f), 0.8f);

    // Pointer: a white bar from near the centre to the edge of the cap.
    const float inner = capRadius * 0.22f;
    const float outer = capRadius - 1.5f;
    const float sx = std::sin(angle);
    const float sy = -std::cos(angle);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.drawLine(cx + inner * sx, cy + inner * sy + 1.0f, cx + outer * sx, cy + outer * sy + 1.0f,
               size >= 50.0f ? 3.4f : 2.8f);
    g.setColour(p.pointer);
    g.drawLine(cx + inner * sx, cy + inner * sy, cx + outer * sx, cy + outer * sy, size >= 50.0f ? 2.6f : 2.2f);
}

// Segments a..g of a seven-segment digit, as bits 0..6.
const int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Each segment is a six-sided bar with pointed ends. It is w thick, with h as half of that, and
// the points stop h short of the box's corners so that neighbouring segments leave a gap. Segments
// are numbered clockwise from the top: 0 top, 1 upper right, 2 lower right, 3 bottom, 4 lower
// left, 5 upper left, and any other value gives the middle bar.
juce::Path segmentPath(int segment, RF box, float w)
{
    const float l = box.getX(), r = box.getRight(), t = box.getY(), b = box.getBottom();
    const float m = box.getCentreY();
    const float h = w * 0.5f;
    juce::Path path;
    auto horizontal = [&](float y) {
        path.startNewSubPath(l + h, y);
        path.lineTo(l + w, y - h);
        path.lineTo(r - w, y - h);
        path.lineTo(r - h, y);
        path.lineTo(r - w, y + h);
        path.lineTo(l + w, y + h);
        path.closeSubPath();
    };
    auto vertical = [&](float x, float y0, float y1) {
        path.startNewSubPath(x, y0 + h);
        path.lineTo(x + h, y0 + w);
        path.lineTo(x + h, y1 - w);
        path.lineTo(x, y1 - h);
        path.lineTo(x - h, y1 - w);
        path.lineTo(x - h, y0 + w);
        path.closeSubPath();
    };
    switch (segment) {
    case 0: horizontal(t); break;
    case 1: vertical(r, t, m); break;
    case 2: vertical(r, m, b); break;
    case 3: horizontal(b); break;
    case 4: vertical(l, m, b); break;
    case 5: vertical(l, t, m); break;
    default: horizontal(m); break;
    }
    return path;
}

void drawDigit(juce::Graphics& g, RF cell, int digit, const SkinPalette& p)
{
    g.setColour(p.screen);
    g.fillRect(cell);
    const RF box = cell.reduced(4.5f, 4.5f);
    // The shear moves x by -0.1 × y, so the top leans right. The translation adds back 0.1 × the
    // box's centre height, which leaves the middle row in place and keeps the slanted digit
    // centred.
    const auto slant = juce::AffineTransform::shear(-0.10f, 0.0f).translated(box.getCentreY() * 0.10f, 0.0f);
    for (int s = 0; s < 7; ++s) {
        // The frame index is used directly as the digit, so kSegments limits this strip to frames
        // 0 to 9.
        const bool on = (kSegments[digit] >> s) & 1;
        const juce::Path seg = segmentPath(s, box, 2.6f).createPathWithRoundedCorners(0.6f);
        if (on) {
            g.setColour(p.digitOn.withAlpha(0.25f));
            g.strokePath(seg, juce::PathStrokeType(2.0f), slant);
        }
        // Unlit segments are still filled in the off colour, so the whole figure shows faintly, as
        // on a real display.
        g.setColour(on ? p.digitOn : p.digitOff);
        g.fillPath(seg, slant);
    }
}

// A key: raised face with an edge; pressed keys sit lower and darker.
RF drawKey(juce::Graphics& g, RF cell, bool down, const SkinPalette& p, float corner = 3.0f)
{
    // The bottom 2 px are kept free for the shadow. A pressed key's shadow is offset 1 px instead
    // of 2 and its body moves down 1 px onto it. The body is returned after that move so lamps and
    // labels follow the face.
    RF body = cell.reduced(1.0f);
    body.removeFromBottom(2.0f);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.fillRoundedRectangle(body.translated(0.0f, down ? 1.0f : 2.0f), corner);
    if (down)
        body.translate(0.0f, 1.0f);
    fillVertical(g, body, down ? p.buttonTop.darker(0.25f) : p.buttonTop, down ? p.buttonBottom.darker(0.2f)
                                                                               : p.buttonBottom, corner);
    g.setColour(p.buttonEdge);
    g.drawRoundedRectangle(body.reduced(0.5f), corner, 1.0f);
    g.setColour(juce::Colours::white.withAlpha(down ? 0.04f : 0.10f));
    g.drawLine(body.getX() + corner, body.getY() + 1.5f, body.getRight() - corner, body.getY() + 1.5f, 1.0f);
    return body;
}

// A lamp window in a key: dark, lit, or lit in the accent colour.
void drawLampWindow(juce::Graphics& g, RF window, int level, const SkinPalette& p)
{
    g.setColour(juce::Colours::black.withAlpha(0.8f));
    g.fillRoundedRectangle(window.expanded(1.0f), 2.5f);
    if (level == 0) {
        g.setColour(p.lampOff);
        g.fillRoundedRectangle(window, 2.0f);
        return;
    }
    // Level 1 uses the lamp colour, and any other non-zero level uses the accent colour.
    const juce::Colour c = level == 1 ? p.lamp : p.lampAccent;
    glow(g, window, c, 2.5f);
    g.setGradientFill(juce::ColourGradient(c.brighter(0.6f), window.getCentreX(), window.getY(), c,
                                           window.getCentreX(), window.getBottom(), false));
    g.fillRoundedRectangle(window, 2.0f);
    g.setColour(juce::Colours::white.withAlpha(0.35f));
    // A white sheen covers the top 40% of the lit window.
    g.fillRoundedRectangle(window.withHeight(window.getHeight() * 0.4f).reduced(2.0f, 0.5f), 1.0f);
}

// Lamp buttons: frame = 2 x lamp level + pressed.
void drawLampKey(juce::Graphics& g, RF cell, int frame, const SkinPalette& p, float windowHeight)
{
    // An odd frame is pressed, and frame / 2 is the lamp level. Frame 0 is up and dark; frame 5 is
    // pressed and lit in the accent colour.
    const RF body = drawKey(g, cell, frame % 2 == 1, p);
    // The window is inset by 18% of the body's width on each side, has the given height and sits 4
    // px below the body's top.
    const RF window = body.reduced(body.getWidth() * 0.18f, 0.0f).withHeight(windowHeight).translated(0.0f, 4.0f);
    drawLampWindow(g, window, frame / 2, p);
}

void drawLed(juce::Graphics& g, RF cell, bool on, const SkinPalette& p)
{
    const RF led = cell.reduced(2.0f);
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    g.fillEllipse(led.expanded(1.0f));
    // A lit LED first gets a faint halo over its whole cell, outside the dark bezel.
    if (on) {
        g.setColour(p.lampAccent.withAlpha(0.25f));
        g.fillEllipse(cell);
    }
    const juce::Colour c = on ? p.lampAccent : p.lampOff;
    g.setGradientFill(juce::ColourGradient(on ? c.brighter(0.8f) : c.brighter(0.15f), led.getCentreX() - 1.0f,
                                           led.getCentreY() - 1.5f, c.darker(on ? 0.1f : 0.5f), led.getCentreX(),
                                           led.getBottom(), true));
    g.fillEllipse(led);
}

void drawSwitch(juce::Graphics& g, RF cell, bool right, const SkinPalette& p)
{
    const RF slot = cell.reduced(1.0f, 3.0f);
    g.setColour(juce::Colours::black.withAlpha(0.85f));
    g.fillRoundedRectangle(slot, slot.getHeight() * 0.5f);
    g.setColour(p.cardEdge);
    g.drawRoundedRectangle(slot, slot.getHeight() * 0.5f, 1.0f);
    const float knobWidth = cell.getWidth() * 0.5f;
    // The handle is half the cell wide and sits against the right end when right is true,
    // otherwise against the left end.
    RF knob(right ? cell.getRight() - knobWidth : cell.getX(), cell.getY(), knobWidth, cell.getHeight());
    knob = knob.reduced(0.5f, 0.5f);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.fillRoundedRectangle(knob.translated(0.0f, 1.0f), 3.0f);
    fillVertical(g, knob, p.buttonTop.brighter(0.5f), p.buttonBottom.brighter(0.2f), 3.0f);
    g.setColour(p.buttonEdge);
    g.drawRoundedRectangle(knob, 3.0f, 1.0f);
    g.setColour(juce::Colours::black.withAlpha(0.45f));
    for (int i = -1; i <= 1; ++i) {
        const float x = knob.getCentreX() + float(i) * 3.0f;
        g.drawLine(x, knob.getY() + 4.0f, x, knob.getBottom() - 4.0f, 1.0f);
    }
}

void drawModel(juce::Graphics& g, RF cell, int model, const SkinPalette& p)
{
    // The frame number indexes this list, so the model strip can only use frames 0 to 8.
    static const char* const names[9] = {"808", "909", "606", "PCM", "- -", "505", "- -", "707", "727"};
    g.setColour(p.screen);
    g.fillRoundedRectangle(cell.reduced(0.5f), 3.0f);
    g.setColour(p.cardEdge);
    g.drawRoundedRectangle(cell.reduced(0.5f), 3.0f, 1.0f);
    g.setColour(p.digitOn);
    g.setFont(font(FontFace::PtSansBold, 13.0f).withExtraKerningFactor(0.08f));
    g.drawText(names[model], cell.translated(0.0f, 0.5f), juce::Justification::centred, false);
}

void drawRocker(juce::Graphics& g, RF cell, int frame, const SkinPalette& p)
{
    // 0: right half held, 1: rest, 2: left half held.
    const RF body = cell.reduced(1.0f).withTrimmedBottom(2.0f);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.fillRoundedRectangle(body.translated(0.0f, 2.0f), 4.0f);
    fillVertical(g, body, p.buttonTop, p.buttonBottom, 4.0f);
    RF left = body.withWidth(body.getWidth() * 0.5f);
    RF right = body.withTrimmedLeft(body.getWidth() * 0.5f);
    for (int side = 0; side < 2; ++side) {
        RF half = side == 0 ? left : right;
        // The left half is held in frame 2 and the right half in frame 0, so frame 1 shows both
        // halves at rest. A held half is darkened, lit and its mark moves 1 px down.
        const bool held = (side == 0 && frame == 2) || (side == 1 && frame == 0);
        if (held) {
            g.setColour(juce::Colours::black.withAlpha(0.35f));
            g.fillRoundedRectangle(half.reduced(1.0f), 3.0f);
        }
        g.setColour(held ? p.lamp : p.legend);
        const float cx = half.getCentreX();
        const float cy = half.getCentreY() + (held ? 1.0f : 0.0f);
        g.fillRect(RF(cx - 4.0f, cy - 1.0f, 8.0f, 2.0f));
        // Only the right half gets the vertical bar, which turns its minus mark into a plus.
        if (side == 1)
            g.fillRect(RF(cx - 1.0f, cy - 4.0f, 2.0f, 8.0f));
    }
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.drawLine(body.getCentreX(), body.getY() + 3.0f, body.getCentreX(), body.getBottom() - 3.0f, 1.0f);
    g.setColour(p.buttonEdge);
    g.drawRoundedRectangle(body.reduced(0.5f), 4.0f, 1.0f);
}

void drawScaleSelector(juce::Graphics& g, RF cell, int lit, const SkinPalette& p)
{
    // Four lamps are stacked at equal pitch, and lamp k is lit when it equals the frame number;
    // any other frame lights none. For a cell 80 px high, the pitch is 20 and the lamp centres sit
    // 10, 30, 50 and 70 px from the top.
    const float pitch = cell.getHeight() / 4.0f;
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    g.fillRoundedRectangle(cell.reduced(3.0f, 1.0f), 4.0f);
    for (int k = 0; k < 4; ++k) {
        const RF lamp(cell.getCentreX() - 4.0f, cell.getY() + float(k) * pitch + pitch * 0.5f - 4.0f, 8.0f, 8.0f);
        if (k == lit) {
            g.setColour(p.lamp.withAlpha(0.3f));
            g.fillEllipse(lamp.expanded(2.0f));
        }
        g.setColour(k == lit ? p.lamp : p.lampOff);
        g.fillEllipse(lamp);
        if (k == lit) {
            g.setColour(juce::Colours::white.withAlpha(0.45f));
            g.fillEllipse(lamp.reduced(2.5f).translated(-0.8f, -0.8f));
        }
    }
}

void drawLabelledKey(juce::Graphics& g, RF cell, bool down, const char* label, const SkinPalette& p)
{
    const RF body = drawKey(g, cell, down, p);
    g.setColour(p.legend.withAlpha(down ? 0.8f : 1.0f));
    g.setFont(font(FontFace::CondensedBold, 13.0f).withExtraKerningFactor(0.08f));
    g.drawText(label, body.translated(0.0f, -0.5f), juce::Justification::centred, false);
}

void drawToggleLamp(juce::Graphics& g, RF cell, bool on, const SkinPalette& p)
{
    // The toggle key is never drawn pressed and has tighter 2 px corners. Its lamp window fills
    // the body apart from a small margin and uses only the off and level 1 states.
    const RF body = drawKey(g, cell, false, p, 2.0f);
    drawLampWindow(g, body.reduced(3.0f, 2.5f), on ? 1 : 0, p);
}

} // namespace

// The frame count and cell size come from shapeOf. Each case only chooses how one frame is drawn.
// The lambdas hold the palette by reference and are used only while makeStrip runs. A Strip value
// not listed falls through to an empty image.
juce::Image drawStrip(Strip strip, const SkinPalette& p)
{
    const StripShape& shape = shapeOf(strip);
    switch (strip) {
    case Strip::Knob:
    case Strip::KnobLarge:
        // Frame 63 gives t = 1 and frame 0 gives t = 0; for example, frame 32 gives t ≈ 0.508.
        return makeStrip(shape, [&](juce::Graphics& g, int f, RF cell) { drawKnob(g, cell, float(f) / 63.0f, p); });
    case Strip::ScaleSelector:
        return makeStrip(shape, [&](juce::Graphics& g, int f, RF cell) { drawScaleSelector(g, cell, f, p); });
    case Strip::Digits:
        return makeStrip(shape, [&](juce::Graphics& g, int f, RF cell) { drawDigit(g, cell, f, p); });
    case Strip::Rocker:
        return makeStrip(shape, [&](juce::Graphics& g, int f, RF cell) { drawRocker(g, cell, f, p); });
    case Strip::StartButton:
        return makeStrip(shape, [&](juce::Graphics& g, int f, RF cell) { drawLampKey(g, cell, f, p, 7.0f); });
    case Strip::LampButton:
    case Strip::PartButton:
        return makeStrip(shape, [&](juce::Graphics& g, int f, RF cell) { drawLampKey(g, cell, f, p, 5.0f); });
    case Strip::StepButton:
        return makeStrip(shape, [&](juce::Graphics& g, int f, RF cell) { drawLampKey(g, cell, f, p, 6.0f); });
    case Strip::Led:
        return makeStrip(shape, [&](juce::Graphics& g, int f, RF cell) { drawLed(g, cell, f == 1, p); });
    case Strip::Switch:
        return makeStrip(shape, [&](juce::Graphics& g, int f, RF cell) { drawSwitch(g, cell, f == 1, p); });
    case Strip::ToggleLamp:
        return makeStrip(shape, [&](juce::Graphics& g, int f, RF cell) { drawToggleLamp(g, cell, f == 1, p); });
    case Strip::Model:
        return makeStrip(shape, [&](juce::Graphics& g, int f, RF cell) { drawModel(g, cell, f, p); });
    case Strip::MenuButton:
        return makeStrip(shape, [&](juce::Graphics& g, int f, RF cell) { drawLabelledKey(g, cell, f == 1, "MENU", p); });
    case Strip::PatternButton:
        return makeStrip(shape,
                         [&](juce::Graphics& g, int f, RF cell) { drawLabelledKey(g, cell, f == 1, "PATTERN", p); });
    }
    return {};
}

} // namespace kqvart::skin
