/*
 * Draws a switch as a slot picture with a thumb over it, both half size, and flips the value
 * mapping when inverted. thumbPosition applies the same flip to getValue itself when placing the
 * thumb.
 */
#include "panels/controls/sliders/CustomSlider.h"

#include "panels/controls/ControlArt.h"

#include <algorithm>

CustomSlider::CustomSlider(const juce::String& name)
    : ResizeableSlider(name),
      horizontalTrack(kqv::decodeControlImage(kqv::ControlImage::horizontalTrack)),
      verticalTrack(kqv::decodeControlImage(kqv::ControlImage::verticalTrack)),
      thumb(kqv::decodeControlImage(kqv::ControlImage::toggleOff))
{
}

double CustomSlider::proportionOfLengthToValue(double proportion)
{
    // Inversion is applied in both directions, so dragging and drawing agree: a point a quarter
    // along the track gives the value normally found three quarters along.
    return juce::Slider::proportionOfLengthToValue(inverted ? 1.0 - proportion : proportion);
}

double CustomSlider::valueToProportionOfLength(double value)
{
    const double proportion = juce::Slider::valueToProportionOfLength(value);
    return inverted ? 1.0 - proportion : proportion;
}

// The track is drawn half size and centred at (u, v); the thumb travels
// between the ends of the slot in steps - 1 equal moves.
juce::Point<int> CustomSlider::thumbPosition() const
{
    const float a = float(inverted ? 1.0 - getValue() : getValue());
    const int width = getWidth();
    const int height = getHeight();
    // A steps of 1 or less still gives one move, so the division is never by zero.
    const float moves = float(std::max(1, steps - 1));
    const auto style = getSliderStyle();
    if (style == LinearHorizontal) {
        const int u = (width - horizontalTrack.getWidth() / 2) / 2;
        const int v = (height - horizontalTrack.getHeight() / 2) / 2;
        // For a 40 x 16 switch, the thumb moves width - height - 3 = 21 px across as the value
        // goes from 0 to 1.
        return {int(float(u) + 3.0f + float(width - height - 3) / moves * a), int(float(v) + 3.0f)};
    }
    if (style == LinearVertical) {
        const int u = (width - verticalTrack.getWidth() / 2) / 2;
        const int v = (height - verticalTrack.getHeight() / 2) / 2;
        // For a 17 x 51 switch, the travel is 51 - 17 - 12 = 22 px, and 1 - a puts value 1 at the
        // top.
        return {int(float(u) + 3.0f), int(float(v) + 3.0f + float(height - width - 12) / moves * (1.0f - a))};
    }
    return {-1, -1};
}

void CustomSlider::paint(juce::Graphics& g)
{
    const auto style = getSliderStyle();
    if (style != LinearHorizontal && style != LinearVertical)
        return;
    g.setColour(juce::Colours::white);
    kqv::drawHalfSizeCentred(g, style == LinearHorizontal ? horizontalTrack : verticalTrack, getWidth(), getHeight());
    const auto at = thumbPosition();
    g.drawImage(thumb, at.x, at.y, thumb.getWidth() / 2, thumb.getHeight() / 2, 0, 0, thumb.getWidth(),
                thumb.getHeight());
}
