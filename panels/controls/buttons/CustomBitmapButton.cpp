/*
 * Paints a button from four pictures decoded when it is constructed. The lamp follows the toggle
 * state at each paint, and the highlight and down states are ignored.
 */
#include "panels/controls/buttons/CustomBitmapButton.h"

#include "panels/controls/ControlArt.h"

CustomBitmapButton::CustomBitmapButton(const juce::String& name)
    : juce::TextButton(name),
      onImage(kqv::decodeControlImage(kqv::ControlImage::toggleOn)),
      offImage(kqv::decodeControlImage(kqv::ControlImage::toggleOff)),
      backgroundImage(kqv::decodeControlImage(kqv::ControlImage::buttonBackground)),
      overlayImage(kqv::decodeControlImage(kqv::ControlImage::buttonOverlay))
{
    setComponentID(name);
}

void CustomBitmapButton::paintButton(juce::Graphics& g, bool, bool)
{
    g.setColour(juce::Colours::white);
    g.drawImageAt(backgroundImage, 0, 0);
    g.drawImageAt(overlayImage, 16, 4);
    // Offsets are in pixels from the button's top left; the lamp is drawn last, over the overlay.
    g.drawImageAt(getToggleState() ? onImage : offImage, 4, 3);
}
