#pragma once
// The PNG bytes libpng is given: the signature and, of the file's chunks up
// to its end chunk, only those that drawing the picture needs. Those are
// every critical chunk (header, palette, picture data, end, and any unknown
// one, which libpng refuses as it should), the transparency chunk (tRNS),
// and the two that tell how samples turn into colours (gAMA, sRGB: a few
// bytes each, nothing to unpack). Text (tEXt, zTXt, iTXt), colour profiles
// (iCCP) and every other ancillary chunk are left out unread: libpng would
// unpack each compressed one and keep it, so that a file of a thousand text
// chunks cost it seconds and gigabytes before the picture's first row.
// libpng would draw a picture whose ancillary chunk has a wrong CRC without
// that chunk, after a mere warning: the CRC of each chunk given to it is
// checked here (the picture data's as it is unpacked, PngDataBound.h).
// The chunks of the file are counted on the way: each costs the walks over
// it, and each chunk of picture data a check and an unpacking more.

#include "editor/images/decoding/ImageDecoding.h"
#include "editor/images/decoding/PngChunks.h"

#include <vector>

namespace kqv {

class DecodeDeadline;

class PngDrawnChunks {
public:
    // `bytes` must hold a PNG whose chunks lie within it (pngChunksWithinFile).
    // They are used as they are when no chunk is left out, else copied
    // without the chunks left out. The walks stop when the deadline passes
    // (what they found is then no picture).
    PngDrawnChunks(const uint8_t* bytes, size_t size, DecodeDeadline& deadline);
    PngDrawnChunks(const PngDrawnChunks&) = delete;
    PngDrawnChunks& operator=(const PngDrawnChunks&) = delete;

    const uint8_t* data() const { return drawn; }
    size_t size() const { return drawnSize; }
    // The chunks left out.
    size_t leftOut() const { return omitted; }
    // Whether every chunk given to libpng, but the picture data, holds its
    // CRC.
    bool crcsHold() const { return crcsGood; }
    // The file's chunks up to its end chunk, and those of picture data.
    uint64_t chunks() const { return walked; }
    uint64_t dataChunks() const { return pictureData; }

    // Whether a chunk of this type is given to libpng.
    static bool drawnChunk(const PngChunk& chunk);

    // The work of the walks over a chunk (the check that it lies within the
    // file, and these), in 256ths of a unit: told to the deadline as the
    // first walk passes the chunk, so that a file of millions of chunks
    // tells them as it goes.
    static constexpr DecodeWork kWalksPerChunk256 = 32;

private:
    std::vector<uint8_t> copy;
    const uint8_t* drawn = nullptr;
    size_t drawnSize = 0;
    size_t omitted = 0;
    uint64_t walked = 0;
    uint64_t pictureData = 0;
    bool crcsGood = true;
};

} // namespace kqv
