/*
 * Reads the pixel size an image file claims from its first bytes, trying PNG, then GIF, then JPEG,
 * and checks that size against the skin image limits. Each reader checks every offset against size
 * before it reads there, and returns false for anything it does not recognise. Each sets result
 * only when it succeeds.
 */
#include "editor/skin/formats/ImageHeader.h"

#include <cstring>

namespace kqv {
namespace {

uint32_t bigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

int bigEndian16(const uint8_t* p) { return (int(p[0]) << 8) | int(p[1]); }
int littleEndian16(const uint8_t* p) { return int(p[0]) | (int(p[1]) << 8); }

bool pngSize(const uint8_t* data, size_t size, ImageSize& result)
{
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Width and height follow the signature and the IHDR type as big-endian 32-bit values at 16
    // and 20, hence the 24-byte minimum.
    if (size < 24 || std::memcmp(data, signature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return false;
    const uint32_t w = bigEndian32(data + 16);
    const uint32_t h = bigEndian32(data + 20);
    // A larger value would turn negative as an int, so it is refused.
    if (w > 0x7FFFFFFFu || h > 0x7FFFFFFFu)
        return false;
    result = {int(w), int(h)};
    return true;
}

// The decoder makes its image at the first image descriptor's size, so that
// is the size that counts, not the logical screen's.
bool gifSize(const uint8_t* data, size_t size, ImageSize& result)
{
    if (size < 13 || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0))
        return false;
    size_t at = 13;
    // When bit 7 of byte 10 is set, a colour table of 3 << (n + 1) bytes follows the 13-byte
    // header: n = 2 gives 24 bytes, so the reading goes on at 37.
    if ((data[10] & 0x80) != 0)
        at += 3u << ((data[10] & 7) + 1);
    while (at < size) {
        if (data[at] == 0x2C) {
            if (at + 9 > size)
                return false;
            // Width and height are the little-endian words after the separator byte and the left
            // and top words, so 9 bytes are needed.
            result = {littleEndian16(data + at + 5), littleEndian16(data + at + 7)};
            return true;
        }
        if (data[at] != 0x21 || at + 2 > size)
            return false;
        at += 2; // extension introducer and label, then sub-blocks up to an empty one
        for (;;) {
            if (at >= size)
                return false;
            const size_t length = data[at];
            // at may pass size here; the checks at 340 and 329 catch it.
            at += 1 + length;
            if (length == 0)
                break;
        }
    }
    return false;
}

// The first start-of-frame segment gives the size; every segment length is
// checked against the end of the data.
bool jpegSize(const uint8_t* data, size_t size, ImageSize& result)
{
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF)
            return false;
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        // These markers carry no length, so only their 2 bytes are skipped.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        // After a start of scan, the bytes are no longer segments, so a size not found by then is
        // never found.
        if (marker == 0xD9 || marker == 0xDA) // end of image, start of scan
            return false;
        const int length = bigEndian16(data + at + 2);
        if (length < 2)
            return false;
        // C4, C8 and CC lie in the frame range but are not frames.
        const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                                  marker != 0xCC;
        if (startOfFrame) {
            if (length < 7 || at + 9 > size)
                return false;
            // The frame segment holds length (2), precision (1), height (2) and width (2), so
            // height is at +5 and width at +7.
            result = {bigEndian16(data + at + 7), bigEndian16(data + at + 5)};
            return true;
        }
        // The length counts its own two bytes but not the marker's two.
        at += 2 + size_t(length);
    }
    return false;
}

} // namespace

bool readImageSize(const uint8_t* data, size_t size, ImageSize& result)
{
    if (data == nullptr)
        return false;
    return pngSize(data, size, result) || gifSize(data, size, result) || jpegSize(data, size, result);
}

bool isUsableSkinImage(const uint8_t* data, size_t size)
{
    ImageSize s;
    if (!readImageSize(data, size, s))
        return false;
    if (s.width < 1 || s.height < 1 || s.width > kMaxSkinImageSide || s.height > kMaxSkinImageSide)
        return false;
    // 4096 x 4096 = 16,777,216 pixels is exactly the limit and is allowed; 4096 x 4097 is refused.
    return (long long)s.width * s.height <= kMaxSkinImagePixels;
}

} // namespace kqv
