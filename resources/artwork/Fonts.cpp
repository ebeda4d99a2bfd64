/*
 * Maps each face to a font file and loads that file once into a cached typeface, from which fonts
 * of any height are made.
 */
#include "Fonts.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace kqvart {

juce::File fontFile(FontFace face)
{
    switch (face) {
    case FontFace::SansBold: return juce::File("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    case FontFace::Sans: return juce::File("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    case FontFace::CondensedBold: return juce::File("/usr/share/fonts/truetype/paratype/PTN77F.ttf");
    case FontFace::PtSansBold: return juce::File("/usr/share/fonts/truetype/paratype/PTS75F.ttf");
    case FontFace::PtSansNarrow: return juce::File("/usr/share/fonts/truetype/paratype/PTN57F.ttf");
    case FontFace::PtSans: return juce::File("/usr/share/fonts/truetype/paratype/PTS55F.ttf");
    }
    // Reached only by a value outside the enumeration; the empty file then fails to load and font
    // exits.
    return {};
}

juce::Font font(FontFace face, float height)
{
    static std::map<FontFace, juce::Typeface::Ptr> typefaces;
    // operator[] inserts a null pointer for a new face, so the file is read only on that face's
    // first call.
    auto& typeface = typefaces[face];
    if (typeface == nullptr) {
        juce::MemoryBlock data;
        const auto file = fontFile(face);
        // An empty file counts as missing.
        if (!file.loadFileAsData(data) || data.getSize() == 0) {
            std::fprintf(stderr, "kqv_artwork: missing font %s (install fonts-dejavu-core and fonts-paratype)\n",
                file.getFullPathName().toRawUTF8());
            std::exit(1);
        }
        typeface = juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
    }
    // A new Font per call, sharing the cached typeface.
    return juce::Font(typeface).withHeight(height);
}

} // namespace kqvart
