/*
 * Shows one of a fixed set of pictures, chosen by a float index. setImage stores a picture without
 * repainting; setIndex repaints when the index changes. Any slot without a valid picture falls
 * back to ordinary text-button drawing.
 */
#include "panels/controls/buttons/CustomBitmapDisplay.h"

#include "panels/controls/ControlArt.h"

CustomBitmapDisplay::CustomBitmapDisplay(const juce::String& name) : juce::TextButton(name)
{
    setComponentID(name);
}

void CustomBitmapDisplay::setImage(int slot, const juce::Image& image)
{
    if (slot >= 0 && slot < kSlotCount)
        images[slot] = image;
}

const juce::Image& CustomBitmapDisplay::getImage(int slot) const
{
    // A static empty image, so the returned reference stays valid for out-of-range slots.
    static const juce::Image none;
    return slot >= 0 && slot < kSlotCount ? images[slot] : none;
}

void CustomBitmapDisplay::setIndex(float x)
{
    // NaN never equals itself, so a NaN index repaints on every call.
    if (x != index)
        repaint();
    index = x;
}

// An index outside the slots (or not a number) counts as an empty slot.
void CustomBitmapDisplay::paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                                      bool shouldDrawButtonAsDown)
{
    const bool inSlots = index >= 0.0f && index < float(kSlotCount);
    // int() truncates, so index 2.7 shows slot 2.
    const juce::Image& image = inSlots ? images[int(index)] : getImage(-1);
    if (image.isValid()) {
        g.setColour(juce::Colours::white);
        kqv::drawHalfSizeCentred(g, image, getWidth(), getHeight());
        return;
    }
    juce::TextButton::paintButton(g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}
