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
// pixelColour, cut to the depth (a palette of 16 greys). Of noise, its bytes
// are pseudo-random of 4 bits each (at most the depth), every row
// Paeth-filtered: what takes a reader longest to unpack and unfilter (the
// data are coded literals, not copies or stored bytes).
Bytes pngOf(int width, int height, int bitDepth, int colourType, bool interlaced, bool noise = false);

// manyScans: progressive, of 64 scans (the most the reader takes).
// noise: progressive, of pseudo-random pixels, which compress least (a
// 4096 x 4096 picture takes some 17 MB). arithmetic: baseline, of
// arithmetic coding in place of Huffman coding.
enum class JpegKind { baseline, progressive, grey, cmyk, manyScans, noise, arithmetic };
// JPEG at quality 95.
Bytes jpeg(int width, int height, JpegKind kind = JpegKind::baseline);

// One scan of a JPEG's scan script: the components it holds (indices into
// the frame's), its spectral band ss..se and its successive approximation
// (ah, al), as libjpeg's jpeg_scan_info.
struct JpegScan {
    std::vector<int> components;
    int ss = 0, se = 63, ah = 0, al = 0;
};

// What a JPEG's pixels show: pixelColour, pseudo-random colours (which
// compress least), flat grey 128 (every coefficient zero), or one 8 x 8
// tile of pseudo-random colours repeated (every block alike, of many
// coefficients: arithmetic coding, which adapts, writes them in few bytes).
enum class JpegContent { pattern, noise, flat, tile };

// A JPEG of any layout libjpeg writes.
struct JpegLayout {
    int width = 16, height = 16;
    int components = 3; // 1 grey, 3 YCbCr (4 CMYK)
    // Sampling factors of each component (1..4); the default is 2 x 2
    // luma and 1 x 1 chroma.
    int h[4] = {2, 1, 1, 1};
    int v[4] = {2, 1, 1, 1};
    bool progressive = false; // libjpeg's own progression, unless `scans` are given
    bool arithmetic = false;  // arithmetic coding in place of Huffman coding
    std::vector<JpegScan> scans;
    JpegContent content = JpegContent::pattern;
    int quality = 95;
    int restartInterval = 0; // units between restart markers; none when 0
};
Bytes jpegOf(const JpegLayout& layout);

// A JPEG of the layout (its size, components, sampling, coding and scans;
// not its content) whose coefficients are written as they are, without a
// picture: every block's DC coefficient is `dc` and its 63 AC coefficients
// `ac`, all quantised by 1.
Bytes jpegOfCoefficients(const JpegLayout& layout, int dc, int ac);

// A progression of as many scans as libjpeg's successive approximation
// writes: the DC coefficients of all components less 10 bits, then one
// refining scan for each of those bits; then for each component its AC
// coefficients 1..63 likewise: 11 + 11 x components scans (44 of YCbCr).
std::vector<JpegScan> deepProgression(int components);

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

// The PNG with `copies` chunks of that type and data right after its header
// chunk.
Bytes withChunkAfterHeader(const Bytes& png, const char* type, const Bytes& data, size_t copies = 1);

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

// An 8-bit RGBA PNG of pixelColour whose zlib stream starts with
// `emptyBlocks` empty stored blocks (5 bytes each, unpacking to nothing) and
// is cut into chunks of picture data of `chunkBytes` bytes each (the last
// one shorter).
Bytes pngOfDataChunks(int width, int height, size_t emptyBlocks, size_t chunkBytes);

// The JPEG with `count` fill bytes (0xFF) put into its first scan's
// entropy-coded data, one before each of the first stuffed 0xFF bytes
// (0xFF 0x00 becomes 0xFF 0xFF 0x00), which a decoder reads over; it aborts
// when the scan has fewer (restart markers are passed over).
Bytes withFillBytes(const Bytes& jpeg, int count);

// The offset of the n-th (0-based) marker `marker` (the byte after 0xFF), or
// the size when there is none.
size_t findMarker(const Bytes& bytes, uint8_t marker, int n = 0);

} // namespace testpictures
