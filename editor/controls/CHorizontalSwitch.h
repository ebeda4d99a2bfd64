#pragma once
// A two-frame switch that the framework's linear horizontal slider drives.

#include "editor/controls/CBitmapSlider.h"

class CHorizontalSwitch : public CBitmapSlider {
public:
    explicit CHorizontalSwitch(juce::Image* image) : CBitmapSlider(image, 2) {}
};
