#pragma once
// Pictures for the tests of the checked image reader, made here: small
// valid PNG and JPEG files from libpng's and libjpeg's own encoders, and the
// hostile files a shared skin may carry, made by damaging them.

#include <cstdint>
#include <string>
#include <vector>

namespace testpictures {

using Bytes = std::vector<uint8_t>;

// A w x h picture whose pixel (x, y) is pixelColour(x, y): R, G, B, A.
struct Rgba {
    uint8_t r, g, b, a;
};
Rgba pixelColour(int x, int y);

enum class PngKind { rgba, grey16 };
// PNG, 8-bit RGBA or 16-bit grey (the green channel).
Bytes png(int width, int height, PngKind kind = PngKind::rgba);

// PNG of any bit depth and colour type (PNG_COLOR_TYPE_...), interlaced
// (Adam7) or not, through libpng's full writer; its samples follow
// pixelColour, cut to the depth (a palette of 16 greys).
Bytes pngOf(int width, int height, int bitDepth, int colourType, bool interlaced);

// manyScans: progressive, of 64 scans (the most the reader takes).
// noise: progressive, of pseudo-random pixels, which compress least (a
// 4096 x 4096 picture takes some 17 MB). arithmetic: baseline, of
// arithmetic coding in place of Huffman coding.
enum class JpegKind { baseline, progressive, grey, cmyk, manyScans, noise, arithmetic };
// JPEG at quality 95.
Bytes jpeg(int width, int height, JpegKind kind = JpegKind::baseline);

// A baseline JPEG whose scan header claims 200 components.
Bytes jpegScanOf200Components();
// A baseline JPEG cut off in the middle of its picture data.
Bytes jpegCutOff();
// A progressive JPEG cut off a few bytes into its second scan.
Bytes progressiveJpegCutInSecondScan();
// A JPEG whose frame header claims width x height pixels (its data is that
// of an 8 x 8 picture).
Bytes jpegClaiming(int width, int height);
// A progressive JPEG of `scans` scans: its last scan is repeated.
Bytes jpegOfScans(int scans);
// A 1 x 1 GIF.
Bytes gif();

// An 8-bit RGBA PNG whose picture data is `rows` as they are (each row's
// filter type first), compressed.
Bytes pngOfFilteredRows(int width, int height, const Bytes& rows);
// png(8, 8) with a chunk of that type and data before its end chunk.
Bytes pngWithChunkBeforeItsEnd(const char* type, const Bytes& data);

// A 1 x 1 RGBA PNG whose picture data unpacks to `unpackedBytes` zero
// bytes (its row takes 5 of them); the compressed data is about a
// thousandth of that. Made without unpacking anything.
Bytes pngUnpackingTo(uint64_t unpackedBytes);

// A PNG whose header claims width x height pixels of that bit depth and
// colour type; its picture data is one byte.
Bytes pngClaiming(int width, int height, int bitDepth, int colourType);

// The PNG with a chunk of that type and data right after its header chunk.
Bytes withChunkAfterHeader(const Bytes& png, const char* type, const Bytes& data);

// png(width, height) with `chunks` copies of a compressed chunk of that
// type ("zTXt", "iTXt" or "iCCP") after its header chunk, or before its end
// chunk when afterData; each chunk's stream unpacks to `unpackedBytes` bytes
// of `fill`. Made without unpacking anything: each chunk is about a
// thousandth of what it unpacks to.
Bytes pngWithCompressedChunks(int width, int height, const char* type, int chunks, uint64_t unpackedBytes,
                              uint8_t fill, bool afterData = false);

// A progressive width x height JPEG with `each` segments of 65533 bytes of
// every marker of `markers` (comments 0xFE, application data 0xE0..0xEF)
// after its start-of-image marker.
Bytes jpegWithMarkers(int width, int height, const std::vector<uint8_t>& markers, int each);

// The offset of the n-th (0-based) marker `marker` (the byte after 0xFF), or
// the size when there is none.
size_t findMarker(const Bytes& bytes, uint8_t marker, int n = 0);

} // namespace testpictures
