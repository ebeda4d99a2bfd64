#pragma once
// Pictures from untrusted files (skins, the panel pictures of the data
// folder) as the framework's images, decoded only by the checked reader
// (editor/images/decoding/CheckedImageDecoder.h): PNG or JPEG, stopped at the
// first error; any other format, a damaged file or one beyond the limits
// gives a null image.

#include "editor/images/decoding/DecodeDeadline.h"
#include "editor/images/decoding/ImageDecoding.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace kqv {

struct CheckedImage {
    juce::Image image; // ARGB, premultiplied; null unless decoded
    ImageDecodeResult result = ImageDecodeResult::notPngOrJpeg;
};

// Asked, when given, with the picture's size and the work of decoding it
// (DecodeWork, with the turning of its pixels into the image's) before its
// pixels are allocated; false refuses it (result `refused`).
using AllowPicture = std::function<bool(int width, int height, DecodeWork work)>;

// Under a deadline, the decode and the turning of its pixels into the
// image's count their time against it (result `overTime` once it passed).
CheckedImage decodeCheckedImage(const void* data, size_t size, const ImageLimits& limits,
                                const AllowPicture& allow = {}, DecodeDeadline* deadline = nullptr);

} // namespace kqv
