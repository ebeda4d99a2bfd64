#pragma once
// The image strips of a front panel skin, drawn for one palette.

#include "FrontPanelLayout.h"
#include "SkinPalette.h"

namespace kqvart::skin {

// The whole vertical strip: frames() frames of the shape's size.
juce::Image drawStrip(Strip strip, const SkinPalette& palette);

// The panel's background with every section, legend and mark.
juce::Image drawBackground(const FrontPanelLayout& layout, const SkinPalette& palette);

} // namespace kqvart::skin
