#pragma once
// The picture that the Tarn panel shows in its top left corner: the file
// gfx/tarn.png of the data folder, a PNG picture at twice its screen size.
//
// The file is the user's and untrusted. It is read only when it is at most
// kMaxFileImageBytes long, and decoded only when its header gives a picture
// of at most kMaxSide pixels a side, so that no file makes the panel
// allocate without bound. It is decoded by the checked reader of every
// data-folder picture (editor/images/CheckedImage.h), which stops at the
// first error; only a PNG file is read.

#include <juce_graphics/juce_graphics.h>

namespace tarn {

constexpr juce::int64 kMaxFileImageBytes = 16 * 1024 * 1024;
constexpr int kMaxSide = 4096;

// gfx/tarn.png in the data folder; juce::File() when there is no data folder.
juce::File fileImageLocation();

// The decoded picture, or a null image when the file is missing, too long,
// not a PNG, damaged, or claims a picture larger than kMaxSide a side.
juce::Image readFileImage(const juce::File& file);

// The same for PNG bytes in memory.
juce::Image decodePng(const void* data, size_t size);

} // namespace tarn
