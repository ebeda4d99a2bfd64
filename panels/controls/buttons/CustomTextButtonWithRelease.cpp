/*
 * Releasing the mouse only resets a linked rocker to its resting picture; with no linked display,
 * a release does nothing.
 */
#include "panels/controls/buttons/CustomTextButtonWithRelease.h"

#include "panels/controls/buttons/CustomBitmapDisplay.h"

CustomTextButtonWithRelease::CustomTextButtonWithRelease(const juce::String& name) : juce::TextButton(name)
{
    setComponentID(name);
}

void CustomTextButtonWithRelease::mouseUp(const juce::MouseEvent&)
{
    if (linkedDisplay != nullptr)
        linkedDisplay->setIndex(2.0f);
}
