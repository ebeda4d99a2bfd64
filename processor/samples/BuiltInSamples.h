#pragma once
// The built-in sample sets as embedded audio files (44.1 kHz WAV, one AIFF
// file in the 727 set), found by set and index.

#include <cstddef>

namespace kqv {

enum class BuiltInSet {
    tr909,       // index: the 909 sample player (0, 2 to 12)
    tr505,       // index: the 505 player (0 to 15)
    tr707,       // index: the 707 player (0 to 14)
    tr727,       // index: the 707/727 player (15 to 29; 27 plays the file of 26)
    bassDrum909, // index: 0 the stereo body-cycle file, 1 the click
    layers,      // index: the layer player (0 to 18 but 9); pair: the sample pair
};

struct EmbeddedFile {
    const void* data = nullptr;
    size_t size = 0;
    bool exists() const { return data != nullptr && size > 0; }
};

// The encoded file of one built-in sample; an empty EmbeddedFile when the set
// has no sample there. Pair 3 of layer 14 is the file of pair 2.
EmbeddedFile findBuiltInSample(BuiltInSet set, int index, int pair = 0);

} // namespace kqv
