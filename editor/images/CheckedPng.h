#pragma once
// Decodes PNG pictures from untrusted files (skins, the panel pictures of the
// data folder) with libpng's own checked reader, which reports a damaged file
// as a failure. The framework's PNG reader does not survive a damaged file
// on this platform: a cut-off PNG crashes it inside libpng's error path.

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace kqv {

// True when the bytes start with the PNG signature.
bool hasPngSignature(const void* data, size_t size);

// The decoded picture, or a null image when the bytes are not a PNG, are
// damaged, or give a picture of more than maxSide pixels a side or more
// than maxPixels pixels in all.
juce::Image decodeCheckedPng(const void* data, size_t size, int maxSide, long long maxPixels);

} // namespace kqv
