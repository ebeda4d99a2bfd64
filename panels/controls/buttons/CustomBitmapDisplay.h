#pragma once
// A button that shows one of up to sixteen pictures, chosen by its index;
// with no picture in that slot it looks like a plain text button. The
// rocker pictures beside the up/down buttons are displays of this kind.

#include <juce_gui_basics/juce_gui_basics.h>

class CustomBitmapDisplay : public juce::TextButton {
public:
    static constexpr int kSlotCount = 16;

    // `name` is the component name, the component ID and the button text.
    explicit CustomBitmapDisplay(const juce::String& name);

    // Slots outside 0..15 are ignored.
    void setImage(int slot, const juce::Image& image);
    const juce::Image& getImage(int slot) const;

    // Shows the picture in slot int(x); repaints only when x changes.
    void setIndex(float x);
    float getIndex() const { return index; }

    void paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Image images[kSlotCount];
    float index = 2.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CustomBitmapDisplay)
};
