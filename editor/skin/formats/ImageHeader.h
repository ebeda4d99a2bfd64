#pragma once
// The limits of a skin's images, and the pixel size an image file claims,
// read from its header alone (PNG, JPEG and GIF headers). The skin's images
// are decoded only by the checked reader (editor/images/decoding), which
// holds them to these limits itself before it allocates any pixel.

#include <cstddef>
#include <cstdint>

namespace kqv {

// Largest image a skin may use: each side at most kMaxSkinImageSide pixels
// and at most kMaxSkinImagePixels pixels in all (64 MiB of ARGB).
constexpr int kMaxSkinImageSide = 32768;
constexpr long long kMaxSkinImagePixels = 16LL * 1024 * 1024;
// Largest image file read.
constexpr size_t kMaxSkinImageFileBytes = size_t(32) << 20;

struct ImageSize {
    int width = 0;
    int height = 0;
};

// False when the bytes are not a PNG, JPEG or GIF header this reader knows.
bool readImageSize(const uint8_t* data, size_t size, ImageSize& result);

// True when the header is known and the size within the limits above (and
// not empty).
bool isUsableSkinImage(const uint8_t* data, size_t size);

} // namespace kqv
