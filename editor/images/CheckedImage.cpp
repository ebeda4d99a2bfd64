#include "editor/images/CheckedImage.h"

#include "editor/images/decoding/CheckedImageDecoder.h"

namespace kqv {
namespace {

// Turning a pixel into premultiplied ARGB takes 3 64ths of a unit.
constexpr DecodeWork kPerTurnedPixel64 = 3;

} // namespace

// The decoder writes straight RGBA into the image's own rows, which are
// then turned into premultiplied ARGB pixel by pixel in place (both are four
// bytes a pixel).
CheckedImage decodeCheckedImage(const void* data, size_t size, const ImageLimits& limits, const AllowPicture& allow,
                                DecodeDeadline* deadline)
{
    const DecodeDeadline::Decoding decoding(deadline);
    CheckedImage out;
    std::unique_ptr<juce::Image::BitmapData> rows;
    const auto targetFor = [&](int width, int height, DecodeWork work) -> PixelTarget {
        const DecodeWork turning = (DecodeWork(width) * DecodeWork(height) * kPerTurnedPixel64 + 63) / 64;
        if (allow && !allow(width, height, work + turning))
            return {};
        out.image = juce::Image(juce::Image::ARGB, width, height, false, juce::SoftwareImageType());
        rows = std::make_unique<juce::Image::BitmapData>(out.image, juce::Image::BitmapData::readWrite);
        if (rows->pixelStride != 4 || rows->lineStride < width * 4)
            return {};
        return {rows->data, size_t(rows->lineStride)};
    };
    out.result = decodeCheckedImage(static_cast<const uint8_t*>(data), size, limits, targetFor, deadline);
    for (int y = 0; out.result == ImageDecodeResult::decoded && y < rows->height; ++y) {
        uint8_t* p = rows->getLinePointer(y);
        for (int x = 0; x < rows->width; ++x, p += 4) {
            const uint8_t r = p[0], g = p[1], b = p[2], a = p[3];
            auto* pixel = reinterpret_cast<juce::PixelARGB*>(p);
            pixel->setARGB(a, r, g, b);
            pixel->premultiply();
        }
        if (deadline != nullptr && deadline->spend256(DecodeWork(rows->width) * kPerTurnedPixel64 * 4))
            out.result = ImageDecodeResult::overTime;
    }
    rows.reset();
    if (out.result != ImageDecodeResult::decoded)
        out.image = {};
    return out;
}

} // namespace kqv
