#pragma once
// The host's transport position, read the one way the program reads it.

#include <juce_audio_basics/juce_audio_basics.h>

namespace kqv {

// Fills `position` from the play head and returns true when the host reports
// a usable position. False, with `position` left alone, when there is no play
// head, when it reports nothing, or when its position carries neither a tempo
// nor a musical position: a play head that only counts samples (as the
// standalone program's does) is taken as no play head at all.
bool readHostPosition(juce::AudioPlayHead* playHead, juce::AudioPlayHead::CurrentPositionInfo& position);

} // namespace kqv
