/*
 * Draws labels and rotary knobs in one light tint, fading everything to half alpha when disabled.
 * drawRotarySlider ignores the slider's own rotary angles and uses sweepAngle's fixed 300-degree
 * sweep instead.
 */
#include "panels/lookandfeel/OtherLookAndFeel.h"

#include <cmath>

namespace {

// The tint 0xDCE6FF at an alpha.
juce::Colour tint(int alpha)
{
    return juce::Colour(juce::uint8(0xDC), juce::uint8(0xE6), juce::uint8(0xFF), juce::uint8(alpha));
}

juce::Point<float> onRay(juce::Point<float> centre, float angle, float radius)
{
    // Screen y grows downward, so a larger angle turns clockwise on screen.
    return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

} // namespace

OtherLookAndFeel::OtherLookAndFeel()
{
    lineThickness = 2.0f;
    setColour(juce::Slider::thumbColourId, juce::Colour(0xFFFF0000));
}

float OtherLookAndFeel::sweepAngle(float proportion)
{
    const float pi = juce::MathConstants<float>::pi;
    // Proportion 0 gives -240 degrees (lower left), 0.5 gives -90 degrees (straight up), and 1
    // gives 60 degrees (lower right).
    return proportion * 5.0f * pi / 3.0f - 4.0f * pi / 3.0f;
}

void OtherLookAndFeel::drawLabel(juce::Graphics& g, juce::Label& label)
{
    g.setFont(juce::Font("Verdana", 16.0f, juce::Font::plain));
    g.setColour(juce::Colours::white);
    // The text fills the label's own bounds, starting at its local origin.
    drawLabelText(g, juce::Rectangle<float>(0.0f, 0.0f, float(label.getWidth()), float(label.getHeight())),
                  label.getText(), label.isEnabled());
}

void OtherLookAndFeel::drawLabelText(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text,
                                     bool enabled)
{
    g.setColour(tint(enabled ? 0xFF : 0x7F));
    g.drawText(text, area, juce::Justification::centred, true);
}

void OtherLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float, float, juce::Slider&)
{
    // Every knob gets 25 ticks, so ticks 0, 4, …, 24 are major: 7 in all, including both ends.
    drawKnob(g, juce::Rectangle<float>(float(x), float(y), float(width), float(height)), sliderPos, 25, true);
}

// The circle has half the area's size; pointer (radius 5 to 15) and ticks
// (radius 17 to 22 major, 17 to 21 minor) keep their pixel sizes.
void OtherLookAndFeel::drawKnob(juce::Graphics& g, juce::Rectangle<float> area, float proportion, int numTicks,
                                bool enabled)
{
    // The fade factor scales every alpha below, so the circle drops from 190 to 95.
    const float f = enabled ? 1.0f : 0.5f;
    const auto centre = area.getCentre();
    const float w = area.getWidth();
    const float h = area.getHeight();

    g.setColour(tint(int(f * 190.0f)));
    g.drawEllipse(centre.x - w / 4.0f, centre.y - h / 4.0f, w / 2.0f, h / 2.0f, lineThickness);

    const float t = sweepAngle(proportion);
    g.setColour(tint(int(f * 255.0f)));
    g.drawLine(juce::Line<float>(onRay(centre, t, 5.0f), onRay(centre, t, 15.0f)), lineThickness);

    for (int i = 0; i < numTicks; ++i) {
        // A single tick sits at the start of the sweep, which avoids dividing by zero; with zero
        // ticks the loop does not run.
        const float position = numTicks > 1 ? float(i) / float(numTicks - 1) : 0.0f;
        const float ti = sweepAngle(position);
        const bool major = i % 4 == 0;
        juce::Path tick;
        tick.addLineSegment(juce::Line<float>(onRay(centre, ti, 17.0f), onRay(centre, ti, major ? 22.0f : 21.0f)),
                            lineThickness);
        g.setColour(tint(int(f * (major ? 250.0f : 150.0f))));
        g.fillPath(tick);
    }
}
