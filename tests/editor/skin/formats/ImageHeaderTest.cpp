// The size an image header claims, and which sizes a skin may use.

#include "editor/skin/formats/ImageHeader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds the start of a PNG file: the signature and an IHDR chunk header, then width and height,
// each written big-endian by the shift loop, then five more header bytes.
Bytes png(uint32_t w, uint32_t h)
{
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8)
            b.push_back(uint8_t(v >> s));
    b.insert(b.end(), {8, 6, 0, 0, 0});
    return b;
}

// A GIF with a two-entry colour table and a comment extension before the
// image descriptor, whose size differs from the logical screen's.
Bytes gif(int w, int h)
{
    // Width and height go in low byte first. The logical screen before them is 1 by 1, so a reader
    // that used the screen size would report the wrong size.
    return {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255,
            0x21, 0xFE, 2, 'h', 'i', 0, 0x2C, 0, 0, 0, 0,
            uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), 0};
}

Bytes jpeg(int w, int h)
{
    // The APP0 length of 4 counts its own two length bytes, so the reader must skip by it to reach
    // the frame. In the frame, height comes before width, each high byte first.
    return {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 'J', 'F', 0xFF, 0xC0, 0, 11, 8, uint8_t(h >> 8), uint8_t(h),
            uint8_t(w >> 8), uint8_t(w), 3, 1, 0x11, 0};
}

// Keeps the first n bytes, where n must not exceed the size. The truncated cases cut each header
// before its size is complete: 20 of the 29 PNG bytes end after the width.
Bytes prefix(const Bytes& bytes, size_t n)
{
    return Bytes(bytes.begin(), bytes.begin() + long(n));
}

TEST(ImageHeader, SizesAndLimits)
{
    struct Case {
        const char* what;
        Bytes bytes;
        bool known;
        int width, height;
        bool usable;
    };
    // A size may be known yet unusable, as the huge, too-many-pixel and zero-height PNGs show. A
    // width of 0x80000000 does not fit an int, so that size is not known at all.
    const Case cases[] = {
        {"PNG knob strip", png(64, 4096), true, 64, 4096, true},
        {"PNG of a huge claimed size", png(100000, 100000), true, 100000, 100000, false},
        {"PNG within each side but too many pixels", png(32768, 32768), true, 32768, 32768, false},
        {"PNG of zero height", png(10, 0), true, 10, 0, false},
        {"PNG beyond int", png(0x80000000u, 1), false, 0, 0, false},
        {"GIF image descriptor", gif(300, 200), true, 300, 200, true},
        {"JPEG frame after an APP0 segment", jpeg(760, 897), true, 760, 897, true},
        {"truncated PNG", prefix(png(1, 1), 20), false, 0, 0, false},
        {"truncated GIF", prefix(gif(1, 1), 27), false, 0, 0, false},
        {"truncated JPEG", prefix(jpeg(1, 1), 14), false, 0, 0, false},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!'}, false, 0, 0, false},
        {"empty", Bytes{}, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kqv::ImageSize size;
        EXPECT_EQ(kqv::readImageSize(c.bytes.data(), c.bytes.size(), size), c.known);
        // The size is checked only when the header was read; otherwise this test makes no claim
        // about its values.
        if (c.known) {
            EXPECT_EQ(size.width, c.width);
            EXPECT_EQ(size.height, c.height);
        }
        EXPECT_EQ(kqv::isUsableSkinImage(c.bytes.data(), c.bytes.size()), c.usable);
    }
}

} // namespace
