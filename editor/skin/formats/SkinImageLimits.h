#pragma once
// The limits of a skin's images. The checked reader (editor/images/decoding)
// holds every image to them before it allocates any pixel.

#include <cstddef>

namespace kqv {

// Largest image a skin may use: each side at most kMaxSkinImageSide pixels
// and at most kMaxSkinImagePixels pixels in all (64 MiB of ARGB).
constexpr int kMaxSkinImageSide = 32768;
constexpr long long kMaxSkinImagePixels = 16LL * 1024 * 1024;
// Largest image file read.
constexpr size_t kMaxSkinImageFileBytes = size_t(32) << 20;

} // namespace kqv
