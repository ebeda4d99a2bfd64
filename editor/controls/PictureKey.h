#pragma once
// What a light or display draws, as a few numbers that change whenever its
// picture does: frames, a lamp's opacity, a text's version. Two equal keys
// of one component draw the same pixels at the same size.

#include <juce_core/juce_core.h>

#include <array>

using PictureKey = std::array<juce::int64, 3>;
