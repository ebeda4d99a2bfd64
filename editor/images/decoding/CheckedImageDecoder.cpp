/*
 * Sends a picture to the PNG or JPEG decoder by its leading bytes, inside a Decoding scope so that
 * its time counts against the deadline. describeImageDecodeResult turns each result into status
 * text.
 */
#include "editor/images/decoding/CheckedImageDecoder.h"

#include "editor/images/decoding/JpegDecoder.h"
#include "editor/images/decoding/PngDecoder.h"

namespace kqv {

ImageDecodeResult decodeCheckedImage(const uint8_t* data, size_t size, const ImageLimits& limits,
                                     const PixelTargetFor& targetFor, DecodeDeadline* deadline)
{
    // Without a caller's deadline the decoders get a local default one, which never passes and
    // reads no clock, so they can always take a reference.
    DecodeDeadline none;
    DecodeDeadline& within = deadline != nullptr ? *deadline : none;
    const DecodeDeadline::Decoding decoding(&within);
    // A deadline that has already passed refuses the picture before any of its bytes is looked at.
    if (within.passed())
        return ImageDecodeResult::overTime;
    // The signatures differ in their first byte (0x89 against 0xFF), so the order of these tests
    // does not change the outcome.
    if (hasPngSignature(data, size))
        return decodePng(data, size, limits, targetFor, within);
    if (hasJpegSignature(data, size))
        return decodeJpeg(data, size, limits, targetFor, within);
    return ImageDecodeResult::notPngOrJpeg;
}

const char* describeImageDecodeResult(ImageDecodeResult result)
{
    switch (result) {
    case ImageDecodeResult::decoded:
        return "decoded";
    case ImageDecodeResult::overTime:
        return "over its decoding time";
    case ImageDecodeResult::notPngOrJpeg:
        return "not a PNG or JPEG picture";
    case ImageDecodeResult::tooLarge:
        return "too large";
    case ImageDecodeResult::refused:
        return "refused";
    case ImageDecodeResult::damaged:
        return "damaged";
    case ImageDecodeResult::surplusData:
        return "more picture data than its size needs";
    case ImageDecodeResult::tooManyScans:
        return "too many scans";
    }
    // Reached only for a value outside the enumerators, which reads as refused.
    return "refused";
}

} // namespace kqv
