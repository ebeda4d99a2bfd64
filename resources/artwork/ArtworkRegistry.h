#pragma once
// Registry of every picture and artwork file the project draws itself. Each
// artwork file registers what it makes with a static ArtworkRegistration
// object, so adding a picture never touches the program's main function.
//
// An artwork is drawn with juce::Graphics into a juce::Image and written as
// PNG, or made as raw bytes (a skin text, a copied font). Everything must be
// deterministic: the same build writes the same bytes every time.

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <string>
#include <vector>

namespace kqvart {

struct ArtworkAsset {
    // Path below the output folder, '/' separated, for example
    // "skins/Coal/knob48.png" or "panels/kqv2/background.png".
    std::string relativePath;
    // Exactly one of the two is set: a picture written as PNG, or raw bytes.
    std::function<juce::Image()> drawImage;
    std::function<juce::MemoryBlock()> makeBytes;
};

std::vector<ArtworkAsset>& artworkAssets();

struct ArtworkRegistration {
    explicit ArtworkRegistration(ArtworkAsset asset) { artworkAssets().push_back(std::move(asset)); }
};

} // namespace kqvart
