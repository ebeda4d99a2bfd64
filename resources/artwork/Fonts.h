#pragma once
// Typefaces for the artwork, read from the fonts that the set-up installs
// from Debian packages (fonts-dejavu-core, fonts-paratype). Drawing with a
// font file rather than a system font name keeps the pictures the same on
// every machine that has those packages.

#include <juce_graphics/juce_graphics.h>

namespace kqvart {

enum class FontFace { SansBold, Sans, CondensedBold, PtSansBold, PtSansNarrow, PtSans };

// The file behind a face, for example /usr/share/fonts/truetype/paratype/PTS75F.ttf.
juce::File fontFile(FontFace face);
// A font of the face at a height in pixels. Exits the program with a message
// when the font file is missing: artwork drawn with a fallback font would
// differ from machine to machine.
juce::Font font(FontFace face, float height);

} // namespace kqvart
