#pragma once
// The picture that the Tarn panel shows in its top left corner: the file
// gfx/tarn.png of the data folder, a PNG picture at twice its screen size.
//
// The file is the user's and untrusted. It is read only when it is a regular
// file below the data folder (util/filesafety/FileBelowFolder.h: a FIFO, a device or a
// link out of the folder is refused without waiting for it) of at most
// kMaxFileImageBytes, and decoded only when its header gives a picture of at
// most kMaxSide pixels a side, so that no file makes the panel wait or
// allocate without bound. It is decoded by the checked reader of every
// data-folder picture (editor/images/CheckedImage.h), which stops at the
// first error and at picture data beyond the picture's size; only a PNG file
// is read.

#include <juce_graphics/juce_graphics.h>

namespace tarn {

constexpr size_t kMaxFileImageBytes = 16 * 1024 * 1024;
constexpr int kMaxSide = 4096;

// The data folder the panel's picture is read from; juce::File() when there
// is none.
juce::File dataFolder();

// The decoded picture of gfx/tarn.png below the folder, or a null image when
// the file is missing, refused, too long, not a PNG, damaged, or claims a
// picture larger than kMaxSide a side.
juce::Image readFileImage(const juce::File& dataFolder);

// The same for PNG bytes in memory.
juce::Image decodePng(const void* data, size_t size);

} // namespace tarn
