/*
 * Shows a slider's value as a padded whole number centred in the control, dimmed when disabled.
 */
#include "panels/controls/sliders/CustomKnobDigits.h"

#include <climits>
#include <cmath>

// Values outside the int range (and not-a-number) saturate rather than
// overflow the conversion.
juce::String CustomKnobDigits::digitsText(double value)
{
    int whole = 0;
    if (std::isnan(value))
        whole = 0;
    else if (value >= double(INT_MAX))
        whole = INT_MAX;
    else if (value <= double(INT_MIN))
        whole = INT_MIN;
    else
        whole = int(value);
    // %03d pads to at least three characters: 7 gives "007", -5 gives "-05", and 1234 stays
    // "1234".
    return juce::String::formatted("%03d", whole);
}

void CustomKnobDigits::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(isEnabled() ? 0xFFDCE6FFu : 0x7FDCE6FFu));
    // The text height follows the control, so a 24 px readout uses 20 px text.
    g.setFont(juce::Font(typefaces->ptSansNarrow).withHeight(float(getHeight() - 4)));
    g.drawText(digitsText(getValue()), getLocalBounds(), juce::Justification::centred, true);
}
