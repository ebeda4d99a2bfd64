#include "panels/controls/sliders/CustomKnob.h"

#include "panels/controls/ControlArt.h"

#include <cmath>

void CustomKnob::setImage(const juce::Image& face)
{
    image = face;
    repaint();
}

float CustomKnob::pointerAngle(double value)
{
    const double pi = juce::MathConstants<double>::pi;
    return float(value * 5.0 * pi / 3.0 - 4.0 * pi / 3.0);
}

// The pointer runs from radius 5 to radius 12 (times the size factor) from
// the control's centre, four line widths thick.
void CustomKnob::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::white);
    kqv::drawHalfSizeCentred(g, image, getWidth(), getHeight());
    const float t = pointerAngle(getValue());
    const float cx = float(getWidth()) * 0.5f;
    const float cy = float(getHeight()) * 0.5f;
    const float c = std::cos(t);
    const float s = std::sin(t);
    g.drawLine(cx + 5.0f * sizeScale * c, cy + 5.0f * sizeScale * s, cx + 12.0f * sizeScale * c,
               cy + 12.0f * sizeScale * s, 4.0f * lineWidth);
}
