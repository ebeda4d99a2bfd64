// Registers every front panel skin: per palette the skin file below the
// output folder's "skins/", and its images in the folder of its name.

#include "ArtworkRegistry.h"
#include "SkinFileText.h"
#include "SkinStrips.h"

namespace kqvart::skin {
namespace {

std::vector<ArtworkRegistration> registerSkins()
{
    std::vector<ArtworkRegistration> registrations;
    for (size_t i = 0; i < skinPalettes().size(); ++i) {
        const std::string name = skinPalettes()[i].name;
        const std::string folder = "skins/" + name + "/";
        registrations.emplace_back(ArtworkAsset{"skins/" + name + ".skn", nullptr, [i] {
            const std::string text = skinFileText(frontPanelLayout(), skinPalettes()[i]);
            return juce::MemoryBlock(text.data(), text.size());
        }});
        registrations.emplace_back(ArtworkAsset{folder + "background.png", [i] {
            return drawBackground(frontPanelLayout(), skinPalettes()[i]);
        }, nullptr});
        for (const StripShape& shape : stripShapes()) {
            const Strip strip = shape.strip;
            registrations.emplace_back(ArtworkAsset{folder + shape.fileName, [i, strip] {
                return drawStrip(strip, skinPalettes()[i]);
            }, nullptr});
        }
    }
    return registrations;
}

const std::vector<ArtworkRegistration> registrations = registerSkins();

} // namespace
} // namespace kqvart::skin
