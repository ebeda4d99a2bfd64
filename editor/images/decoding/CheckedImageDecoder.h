#pragma once
// The one reader of every picture from the data folder (skin images, panel
// pictures): PNG through libpng stopped at its first error or warning, JPEG
// through libjpeg stopped at its first error; every other format is
// refused. The format is told by the file's first bytes, never by its name.
// A decode under a deadline (DecodeDeadline.h) counts its time against it,
// is stopped when it passes, and is not started once it has passed.

#include "editor/images/decoding/DecodeDeadline.h"
#include "editor/images/decoding/ImageDecoding.h"

namespace kqv {

ImageDecodeResult decodeCheckedImage(const uint8_t* data, size_t size, const ImageLimits& limits,
                                     const PixelTargetFor& targetFor, DecodeDeadline* deadline = nullptr);

// A short reason for the status line: "too large", "damaged", ...
const char* describeImageDecodeResult(ImageDecodeResult result);

} // namespace kqv
