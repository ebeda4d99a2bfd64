/*
 * Builds small PNG, JPEG and GIF files in memory for image-reader tests, all deterministic. Valid
 * pictures come from libpng's simplified and full writers and from libjpeg's compressor, with
 * pixels from pixelColour or from a linear congruential generator seeded with 1. Damaged or
 * oversized files are made by editing those bytes at offsets found with findMarker, or by
 * assembling PNG chunks directly. Those PNG builders share appendChunk for length, type and CRC
 * framing, and zlibRun for huge streams made of repeated deflated pieces. Encoder failures end the
 * program instead of returning an error.
 */
#include "TestPictures.h"

#include <png.h>

#include <cstdio> // jpeglib.h needs FILE
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <jpeglib.h>
#include <zlib.h>

namespace testpictures {

// Red is x*16 and green y*16, both cut to 8 bits, so they wrap every 16 pixels. Blue alternates
// 128 and 192 like a checkerboard, and alpha is opaque. Example: (3, 5) gives r 48, g 80, b 128
// because (3+5)%2 is 0; (1, 0) gives b 192.
Rgba pixelColour(int x, int y)
{
    return {uint8_t(x * 16), uint8_t(y * 16), uint8_t(128 + (x + y) % 2 * 64), 255};
}

// Uses libpng's simplified API, which takes one packed buffer: 4 bytes per pixel for RGBA, or 2
// per pixel for 16-bit grey.
Bytes png(int width, int height, PngKind kind)
{
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgba c = pixelColour(x, y);
            if (kind == PngKind::grey16) {
                // Multiplying by 257 spreads 0..255 over 0..65535: green 80 becomes 20560, and 255
                // becomes 65535.
                const uint16_t linear = uint16_t(c.g * 257); // written as it is: 16-bit samples
                // Low byte first, so the two bytes read back as one 16-bit sample in a
                // little-endian host's memory order.
                pixels.insert(pixels.end(), {uint8_t(linear), uint8_t(linear >> 8)});
            } else {
                pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
            }
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    // The zero row stride after the pixel pointer below lets libpng derive each row's length from
    // width and format.
    image.format = kind == PngKind::grey16 ? PNG_FORMAT_LINEAR_Y : PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer the call only stores the size it needs in `size`; the second call writes
    // into a buffer of that size.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr) == 0)
        std::abort();
    Bytes bytes(size);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr) == 0)
        std::abort();
    // Trims the buffer to the byte count libpng reports after writing.
    bytes.resize(size);
    return bytes;
}

namespace {

// libpng's write callback. Its io pointer is the Bytes that pngOf registers, so every piece of
// encoded output is appended there in order.
void appendToBytes(png_structp png, png_bytep data, size_t size)
{
    auto* bytes = static_cast<Bytes*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + size);
}

// Output already sits in memory, so a flush has nothing to do.
void flushNothing(png_structp) {}

// Sample c (0..255) of the channel cut to `bitDepth` bits, packed into the
// row at sample index i.
void putSample(std::vector<uint8_t>& row, size_t i, int bitDepth, int c)
{
    // The same byte goes into both halves, so 0xAB becomes 0xABAB and 0..255 scales onto 0..65535.
    if (bitDepth == 16) {
        row[2 * i] = uint8_t(c);
        row[2 * i + 1] = uint8_t(c);
    } else if (bitDepth == 8) {
        row[i] = uint8_t(c);
    } else {
        // Depths below 8 pack samples from the most significant bit down. Example: depth 2, sample
        // index 5 gives bit 10, so byte 1 at shift 8-2-2 = 4, holding c >> 6. The OR needs the row
        // to start zeroed.
        const size_t bit = i * size_t(bitDepth);
        const int value = c >> (8 - bitDepth);
        row[bit / 8] = uint8_t(row[bit / 8] | value << (8 - bitDepth - int(bit % 8)));
    }
}

} // namespace

Bytes pngOf(int width, int height, int bitDepth, int colourType, bool interlaced, bool noise)
{
    Bytes bytes;
    // The full writer, unlike png(), accepts every depth, colour type and interlacing that IHDR
    // allows.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A libpng error longjmps back to this setjmp with a non-zero value. It must be armed after
    // the structs exist and before any call that can fail.
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png)) != 0)
        std::abort(); // the encoder's errors end the test program
    png_set_write_fn(png, &bytes, appendToBytes, flushNothing);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bitDepth, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        // Grey palette entries i*17 run 0, 17, ... 255. Only 2^min(depth, 4) entries are declared:
        // 2 for depth 1, 4 for depth 2, and 16 for depths 4 and 8.
        png_color palette[16];
        for (int i = 0; i < 16; ++i)
            palette[i] = {png_byte(i * 17), png_byte(i * 17), png_byte(i * 17)};
        png_set_PLTE(png, info, palette, 1 << std::min(bitDepth, 4));
    }
    // Taken from the colour type set by IHDR: 1 for grey and palette, 2 for grey with alpha, 3 for
    // RGB, 4 for RGBA.
    const int channels = png_get_channels(png, info);
    if (noise)
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
    png_write_info(png, info);
    // One zero-filled buffer per row, sized by libpng from the header. Zero fill is what
    // putSample's OR relies on for sub-byte depths.
    std::vector<std::vector<uint8_t>> rows(size_t(height), std::vector<uint8_t>(png_get_rowbytes(png, info), 0));
    std::vector<png_bytep> rowPointers;
    // Seeded afresh on every call, so equal arguments give equal bytes.
    uint32_t random = 1;
    for (int y = 0; y < height; ++y) {
        if (noise) {
            for (uint8_t& byte : rows[size_t(y)]) {
                random = random * 1664525u + 1013904223u;
                // Each byte keeps its low bits from the state's top byte: 1 bit at depth 1, 2 bits
                // at depth 2, and 4 bits otherwise. At depths 1 and 2, only the last sample of
                // each byte can be non-zero.
                byte = uint8_t(random >> 24 & (bitDepth < 4 ? (1 << bitDepth) - 1 : 15));
            }
            rowPointers.push_back(rows[size_t(y)].data());
            // Noise rows skip the pattern below.
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const Rgba c = pixelColour(x, y);
            const int samples[4] = {c.r, c.g, c.b, c.a};
            for (int k = 0; k < channels; ++k) {
                // Grey takes green; a palette index the green's top bits.
                int sample = channels <= 2 ? (k == 0 ? c.g : c.a) : samples[k];
                // An 8-bit index keeps only green's top 4 bits, 0..15, inside the 16-entry
                // palette. Smaller depths are cut by putSample's shift, e.g. c >> 6 at depth 2 for
                // a 4-entry palette.
                if (colourType == PNG_COLOR_TYPE_PALETTE && bitDepth == 8)
                    sample >>= 4;
                putSample(rows[size_t(y)], size_t(x) * size_t(channels) + size_t(k), bitDepth, sample);
            }
        }
        rowPointers.push_back(rows[size_t(y)].data());
    }
    // png_write_image writes every row once per pass, so an Adam7 picture needs no extra handling
    // here.
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    // Frees libpng's structs. The encoded file has already gone through appendToBytes into
    // `bytes`.
    png_destroy_write_struct(&png, &info);
    return bytes;
}

namespace {

// Copies each JpegScan's fields one to one into libjpeg's scan record. At most MAX_COMPS_IN_SCAN
// component indices are copied into its fixed array.
std::vector<jpeg_scan_info> scanInfos(const std::vector<JpegScan>& script)
{
    std::vector<jpeg_scan_info> scans;
    for (const JpegScan& scan : script) {
        jpeg_scan_info s{};
        s.comps_in_scan = int(scan.components.size());
        for (size_t i = 0; i < scan.components.size() && i < MAX_COMPS_IN_SCAN; ++i)
            s.component_index[i] = scan.components[i];
        s.Ss = scan.ss;
        s.Se = scan.se;
        s.Ah = scan.ah;
        s.Al = scan.al;
        scans.push_back(s);
    }
    return scans;
}

// libjpeg's encoder writing into memory; its errors end the test program.
struct JpegEncoder {
    // The encoder's state points into this object (error manager, output pointer and size), which
    // is why copying is deleted below.
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    // Filled in by jpeg_mem_dest. libjpeg allocates the buffer while out is null, and finish frees
    // it with std::free.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // libjpeg keeps a pointer to this vector's data and reads it during compression, so it lives
    // in the encoder instead of on the caller's stack.
    std::vector<jpeg_scan_info> scans;

    JpegEncoder()
    {
        // The error manager must be attached before jpeg_create_compress, which may already report
        // errors through it.
        info.err = jpeg_std_error(&error);
        jpeg_create_compress(&info);
        jpeg_mem_dest(&info, &out, &size);
    }
    JpegEncoder(const JpegEncoder&) = delete;
    JpegEncoder& operator=(const JpegEncoder&) = delete;

    // After the defaults: the layout's sampling factors, progression, coding
    // and scans (kept here until the picture is written).
    void setSamplingAndScans(const JpegLayout& layout)
    {
        // At most 4 components are set, matching the length of the layout's h and v arrays.
        for (int c = 0; c < info.num_components && c < 4; ++c) {
            info.comp_info[c].h_samp_factor = layout.h[c];
            info.comp_info[c].v_samp_factor = layout.v[c];
        }
        // Simple progression installs libjpeg's own scan script. A non-empty `scans` replaces it
        // below, since scan_info is overwritten.
        if (layout.progressive)
            jpeg_simple_progression(&info);
        info.arith_code = layout.arithmetic ? TRUE : FALSE;
        info.restart_interval = static_cast<unsigned int>(layout.restartInterval);
        scans = scanInfos(layout.scans);
        // An empty script leaves the sequential default, or simple progression, in place.
        if (!scans.empty()) {
            info.scan_info = scans.data();
            info.num_scans = int(scans.size());
        }
    }

    Bytes finish()
    {
        // Flushes the last scan and end marker into the memory buffer. It must come before
        // destroy, which frees the rest of the encoder's state, and is meant to be called once.
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        Bytes bytes(out, out + size);
        std::free(out);
        return bytes;
    }
};

} // namespace

Bytes jpegOf(const JpegLayout& layout)
{
    // The encoder attaches its error manager and memory output; pixels are then supplied one
    // scanline at a time.
    JpegEncoder encoder;
    jpeg_compress_struct& info = encoder.info;
    const int width = layout.width;
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(layout.height);
    info.input_components = layout.components;
    // Set before jpeg_set_defaults, which chooses the stored colour space and its components from
    // in_color_space.
    info.in_color_space = layout.components == 1 ? JCS_GRAYSCALE : layout.components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    // TRUE keeps quantisation values within baseline limits. The layout's sampling, coding and
    // scans are applied afterwards so they override the defaults.
    jpeg_set_quality(&info, layout.quality, TRUE);
    encoder.setSamplingAndScans(layout);
    jpeg_start_compress(&info, TRUE);
    // One scanline of packed samples, reused for every row.
    std::vector<uint8_t> row(size_t(width) * size_t(info.input_components));
    uint32_t noise = 1;
    // next_scanline advances by one with each jpeg_write_scanlines call, so this loop feeds rows
    // top to bottom.
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            Rgba c = pixelColour(x, y);
            if (layout.content == JpegContent::noise) {
                // Noise continues across rows, as the generator is seeded once per picture.
                noise = noise * 1664525u + 1013904223u;
                c = {uint8_t(noise >> 24), uint8_t(noise >> 16), uint8_t(noise >> 8), 255};
            } else if (layout.content == JpegContent::flat) {
                c = {128, 128, 128, 255};
            } else if (layout.content == JpegContent::tile) {
                // Position within an 8 x 8 tile, 1..64, times a constant, so colours repeat every
                // 8 pixels in both directions.
                const uint32_t n = uint32_t(x % 8 + 8 * (y % 8) + 1) * 2654435761u;
                c = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), 255};
            }
            uint8_t* p = row.data() + size_t(x) * size_t(info.input_components);
            if (layout.components == 1) {
                // Grey pictures take the green channel, as PNG grey does.
                p[0] = c.g;
            } else {
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                if (layout.components == 4)
                    p[3] = 0;
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    return encoder.finish();
}

// Writes coefficients directly through libjpeg's coefficient path, so no DCT or colour conversion
// runs.
Bytes jpegOfCoefficients(const JpegLayout& layout, int dc, int ac)
{
    JpegEncoder encoder;
    jpeg_compress_struct& info = encoder.info;
    info.image_width = JDIMENSION(layout.width);
    info.image_height = JDIMENSION(layout.height);
    info.input_components = layout.components;
    // With no pixels involved, the input colour space only steers jpeg_set_defaults' choice of
    // stored colour space.
    info.in_color_space = layout.components == 1 ? JCS_GRAYSCALE : JCS_YCbCr;
    jpeg_set_defaults(&info);
    unsigned int ones[DCTSIZE2];
    std::fill(std::begin(ones), std::end(ones), 1u);
    for (int table = 0; table < 2; ++table)
        jpeg_add_quant_table(&info, table, ones, 100, FALSE);
    int hMax = 1, vMax = 1;
    // Sampling must be set first, because the block counts below depend on it and on the largest
    // factors.
    encoder.setSamplingAndScans(layout);
    for (int c = 0; c < info.num_components && c < 4; ++c) {
        hMax = std::max(hMax, layout.h[c]);
        vMax = std::max(vMax, layout.v[c]);
    }
    // Each component's blocks, whole units of its sampling factors.
    std::vector<jvirt_barray_ptr> arrays;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        // Blocks across are ceil(pixels*factor / (8*largest)), rounded up to a multiple of factor
        // so whole MCUs fit. Example: width 17, largest 2: chroma (17+15)/16 = 2 blocks; luma
        // (34+15)/16 = 3, rounded to 4.
        const auto blocks = [](long pixels, int factor, int largest) {
            const long across = (pixels * factor + 8L * largest - 1) / (8L * largest);
            return JDIMENSION((across + factor - 1) / factor * factor);
        };
        // Arrays must be requested before jpeg_write_coefficients, which allocates them. TRUE
        // pre-zeroes them, so blocks the loop below leaves out stay zero.
        arrays.push_back(info.mem->request_virt_barray(
            reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, TRUE, blocks(layout.width, component.h_samp_factor, hMax),
            blocks(layout.height, component.v_samp_factor, vMax), JDIMENSION(component.v_samp_factor)));
    }
    // This starts compression but writes no coefficient data yet. The arrays are filled afterwards
    // and read during finish.
    jpeg_write_coefficients(&info, arrays.data());
    for (int c = 0; c < info.num_components; ++c)
        for (JDIMENSION row = 0; row < info.comp_info[c].height_in_blocks; ++row) {
            JBLOCKARRAY blocks = info.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&info),
                                                              arrays[size_t(c)], row, 1, TRUE);
            for (JDIMENSION b = 0; b < info.comp_info[c].width_in_blocks; ++b) {
                // Index 0 of each 64-entry block is DC; 1..63 are the AC coefficients.
                blocks[0][b][0] = JCOEF(dc);
                std::fill(blocks[0][b] + 1, blocks[0][b] + DCTSIZE2, JCOEF(ac));
            }
        }
    return encoder.finish();
}

Bytes jpeg(int width, int height, JpegKind kind)
{
    JpegLayout layout;
    layout.width = width;
    layout.height = height;
    if (kind == JpegKind::grey || kind == JpegKind::cmyk) {
        layout.components = kind == JpegKind::grey ? 1 : 4;
        // Grey and CMYK use 1 x 1 for component 0, replacing the 2 x 2 luma default; the other
        // components already default to 1 x 1.
        layout.h[0] = layout.v[0] = 1;
    }
    layout.progressive = kind == JpegKind::progressive || kind == JpegKind::noise;
    layout.arithmetic = kind == JpegKind::arithmetic;
    layout.content = kind == JpegKind::noise ? JpegContent::noise : JpegContent::pattern;
    // One scan of the DC coefficients, then the AC coefficients of each
    // component three at a time: 64 scans.
    if (kind == JpegKind::manyScans) {
        // The first scan carries DC for all three components, and the AC scans after it each hold
        // one. Bands start at 1, 4, ... 61, so 21 per component and 1 + 3*21 scans in all.
        layout.scans.push_back({{0, 1, 2}, 0, 0, 0, 0});
        for (int c = 0; c < 3; ++c)
            for (int k = 1; k <= 63; k += 3)
                layout.scans.push_back({{c}, k, k + 2, 0, 0});
    }
    return jpegOf(layout);
}

std::vector<JpegScan> deepProgression(int components)
{
    std::vector<int> all;
    for (int c = 0; c < components; ++c)
        all.push_back(c);
    // libjpeg's encoder leaves out at most 10 bits.
    constexpr int kBits = 10;
    // The first DC scan leaves out the low 10 bits (Al 10). Each later one refines one bit, from
    // Ah 10/Al 9 down to Ah 1/Al 0: 11 DC scans.
    std::vector<JpegScan> scans = {{all, 0, 0, 0, kBits}};
    for (int bit = kBits; bit > 0; --bit)
        scans.push_back({all, 0, 0, bit, bit - 1});
    // AC scans hold one component each, as progressive JPEG requires. Each component gets the same
    // 1 + 10 pattern, so 3 components give 11 + 33 = 44 scans.
    for (int c = 0; c < components; ++c) {
        scans.push_back({{c}, 1, 63, 0, kBits});
        for (int bit = kBits; bit > 0; --bit)
            scans.push_back({{c}, 1, 63, bit, bit - 1});
    }
    return scans;
}

size_t findMarker(const Bytes& bytes, uint8_t marker, int n)
{
    // Segments are not parsed, so a matching byte pair anywhere counts. n-- counts matches down,
    // and the offset returned is that of the 0xFF byte.
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == marker && n-- == 0)
            return i;
    return bytes.size();
}

// The scan header is rewritten with 200 component selectors (a valid length
// for them), the entropy-coded data after it kept.
Bytes jpegScanOf200Components()
{
    const Bytes good = jpeg(16, 16);
    const size_t sos = findMarker(good, 0xDA);
    // The big-endian length after the marker counts its own two bytes but not the marker.
    const size_t length = size_t(good[sos + 2]) << 8 | good[sos + 3];
    const int components = 200;
    // 2 length bytes, 1 count byte, 2 bytes per component and 3 trailing bytes: 6 + 400 = 406.
    const size_t newLength = 6 + 2 * size_t(components);
    Bytes bad(good.begin(), good.begin() + long(sos));
    bad.insert(bad.end(), {0xFF, 0xDA, uint8_t(newLength >> 8), uint8_t(newLength), uint8_t(components)});
    for (int c = 0; c < components; ++c)
        bad.insert(bad.end(), {uint8_t(1 + c % 3), uint8_t(c % 3 == 0 ? 0x00 : 0x11)});
    // Spectral start 0, end 63 and approximation 0, as in a baseline scan.
    bad.insert(bad.end(), {0x00, 0x3F, 0x00});
    // sos + 2 + length is the first entropy-coded byte, so the old header is dropped and the coded
    // data kept.
    bad.insert(bad.end(), good.begin() + long(sos + 2 + length), good.end());
    return bad;
}

Bytes jpegCutOff()
{
    Bytes bytes = jpeg(64, 64);
    const size_t sos = findMarker(bytes, 0xDA);
    // Keeps everything before the scan marker plus half of what follows. Example: marker at 600 in
    // 1000 bytes leaves 800.
    bytes.resize(sos + (bytes.size() - sos) / 2);
    return bytes;
}

Bytes progressiveJpegCutInSecondScan()
{
    Bytes bytes = jpeg(64, 64, JpegKind::progressive);
    // n = 1 selects the second scan marker; the cut keeps it and the 38 bytes after it.
    const size_t second = findMarker(bytes, 0xDA, 1);
    // Aborts when fewer than 40 bytes follow that marker, since the cut would then land at or past
    // the file's end.
    if (second + 40 >= bytes.size())
        std::abort();
    bytes.resize(second + 40);
    return bytes;
}

Bytes jpegClaiming(int width, int height)
{
    Bytes bytes = jpeg(8, 8);
    // Needs a baseline start-of-frame marker, which the default jpeg() kind writes.
    const size_t sof = findMarker(bytes, 0xC0);
    // After the marker's 2 bytes come a 2-byte length and 1-byte precision, so height sits at
    // +5..+6 and width at +7..+8, both big-endian.
    bytes[sof + 5] = uint8_t(height >> 8);
    bytes[sof + 6] = uint8_t(height);
    bytes[sof + 7] = uint8_t(width >> 8);
    bytes[sof + 8] = uint8_t(width);
    return bytes;
}

Bytes jpegOfScans(int scans)
{
    Bytes bytes = jpeg(16, 16, JpegKind::progressive);
    int made = 0;
    // Counts the scan markers: `made` ends as the first index findMarker no longer finds.
    while (findMarker(bytes, 0xDA, made) < bytes.size())
        ++made;
    const size_t last = findMarker(bytes, 0xDA, made - 1);
    const size_t end = findMarker(bytes, 0xD9);
    // The last scan runs from its marker up to the end-of-image marker. Copies of it are appended
    // until `scans` is reached.
    const Bytes scan(bytes.begin() + long(last), bytes.begin() + long(end));
    bytes.resize(end);
    // When `scans` is not above the count already made, nothing is added and the file keeps its
    // own scans.
    for (; made < scans; ++made)
        bytes.insert(bytes.end(), scan.begin(), scan.end());
    bytes.insert(bytes.end(), {0xFF, 0xD9});
    return bytes;
}

Bytes gif()
{
    return {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255, 0x2C, 0, 0, 0, 0,
            1, 0, 1, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B};
}

namespace {

void appendBigEndian32(Bytes& bytes, uint32_t value)
{
    bytes.insert(bytes.end(), {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)});
}

void appendChunk(Bytes& png, const char* type, const Bytes& data)
{
    // The length counts only the data. The CRC covers type and data but not the length, hence
    // typeAt. An empty chunk takes 12 bytes, the size later code assumes for the end chunk.
    appendBigEndian32(png, uint32_t(data.size()));
    const size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    appendBigEndian32(png, uint32_t(crc32(0, png.data() + typeAt, uInt(png.size() - typeAt))));
}

// Raw deflate data of `count` bytes of `fill` that ends with a full flush:
// it refers to nothing before it, so copies of it may follow each other.
Bytes deflatedRun(size_t count, uint8_t fill)
{
    const Bytes zeros(count, fill);
    z_stream z{};
    // Window bits -15 give raw deflate with no zlib header or trailer, which zlibRun writes
    // itself.
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        std::abort();
    // The bound plus slack must hold the whole output, because only one deflate call is made; it
    // aborts if any input is left.
    Bytes out(deflateBound(&z, uLong(count)) + 16);
    z.next_in = const_cast<Bytef*>(zeros.data());
    z.avail_in = uInt(count);
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    // A full flush ends on a byte boundary, writes no final block and resets the history. That
    // lets identical pieces be concatenated.
    if (deflate(&z, Z_FULL_FLUSH) != Z_OK || z.avail_in != 0)
        std::abort();
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
}

// A zlib stream of `unpackedBytes` bytes of `fill`, made of copies of one
// deflated mebibyte: a thousandth of that or so.
Bytes zlibRun(uint64_t unpackedBytes, uint8_t fill)
{
    constexpr size_t kPiece = size_t(1) << 20;
    Bytes stream = {0x78, 0xDA}; // zlib header: deflate, 32 KiB window
    const Bytes piece = deflatedRun(kPiece, fill);
    const Bytes pieceBytes(kPiece, fill);
    // The piece's checksum is computed once; adler32_combine joins it into the running sum without
    // re-reading any data.
    const uLong pieceSum = adler32(adler32(0, nullptr, 0), pieceBytes.data(), uInt(kPiece));
    uLong sum = adler32(0, nullptr, 0);
    // Whole mebibytes are written first, then a shorter remainder piece. Example: 3 MiB + 10 bytes
    // gives three copies, then one 10-byte piece.
    for (uint64_t left = unpackedBytes / kPiece; left > 0; --left) {
        stream.insert(stream.end(), piece.begin(), piece.end());
        sum = adler32_combine(sum, pieceSum, z_off_t(kPiece));
    }
    if (const size_t rest = size_t(unpackedBytes % kPiece); rest != 0) {
        const Bytes restBytes(rest, fill);
        const Bytes restDeflated = deflatedRun(rest, fill);
        stream.insert(stream.end(), restDeflated.begin(), restDeflated.end());
        sum = adler32_combine(sum, adler32(adler32(0, nullptr, 0), restBytes.data(), uInt(rest)), z_off_t(rest));
    }
    stream.insert(stream.end(), {0x03, 0x00}); // an empty final block
    // zlib's trailer is the Adler-32 checksum of the unpacked bytes, big-endian.
    appendBigEndian32(stream, uint32_t(sum));
    return stream;
}

// The signature and header chunk of a picture, not interlaced; 8-bit RGBA
// unless told otherwise.
Bytes pngHeader(int width, int height, int bitDepth = 8, int colourType = 6)
{
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    appendBigEndian32(header, uint32_t(width));
    appendBigEndian32(header, uint32_t(height));
    // Compression, filter and interlace methods are all 0. Signature 8 + length 4 + type 4 + data
    // 13 + CRC 4 makes 33 bytes, the header end used later.
    header.insert(header.end(), {uint8_t(bitDepth), uint8_t(colourType), 0, 0, 0});
    appendChunk(png, "IHDR", header);
    return png;
}

} // namespace

Bytes pngOfFilteredRows(int width, int height, const Bytes& rows)
{
    uLongf size = compressBound(uLong(rows.size()));
    Bytes stream(size);
    // compress() writes a complete zlib stream, header and trailer included, as picture data
    // needs. `rows` is not checked against width and height.
    if (compress(stream.data(), &size, rows.data(), uLong(rows.size())) != Z_OK)
        std::abort();
    stream.resize(size);
    Bytes png = pngHeader(width, height);
    appendChunk(png, "IDAT", stream);
    appendChunk(png, "IEND", {});
    return png;
}

Bytes pngOfDataChunks(int width, int height, size_t emptyBlocks, size_t chunkBytes)
{
    Bytes rows;
    for (int y = 0; y < height; ++y) {
        rows.push_back(0); // no filter
        for (int x = 0; x < width; ++x) {
            const Rgba c = pixelColour(x, y);
            rows.insert(rows.end(), {c.r, c.g, c.b, c.a});
        }
    }
    Bytes stream = {0x78, 0x01}; // zlib header: deflate, 32 KiB window
    for (size_t i = 0; i < emptyBlocks; ++i)
        stream.insert(stream.end(), {0x00, 0x00, 0x00, 0xFF, 0xFF}); // not final, stored, 0 bytes
    z_stream z{};
    // Raw deflate follows the stored blocks inside the same zlib stream. Z_FINISH then marks its
    // last block final.
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        std::abort();
    Bytes packed(deflateBound(&z, uLong(rows.size())) + 16);
    z.next_in = rows.data();
    z.avail_in = uInt(rows.size());
    z.next_out = packed.data();
    z.avail_out = uInt(packed.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        std::abort();
    packed.resize(packed.size() - z.avail_out);
    deflateEnd(&z);
    stream.insert(stream.end(), packed.begin(), packed.end());
    // The checksum covers only the unpacked rows; the empty stored blocks add nothing to it.
    appendBigEndian32(stream, uint32_t(adler32(adler32(0, nullptr, 0), rows.data(), uInt(rows.size()))));
    Bytes png = pngHeader(width, height);
    // Slices the whole stream, trailer included, into chunkBytes-sized chunks. chunkBytes must be
    // at least 1, since the loop advances by it.
    for (size_t at = 0; at < stream.size(); at += chunkBytes)
        appendChunk(png, "IDAT", Bytes(stream.begin() + long(at), stream.begin() + long(std::min(stream.size(), at + chunkBytes))));
    appendChunk(png, "IEND", {});
    return png;
}

Bytes withFillBytes(const Bytes& jpeg, int count)
{
    const size_t sos = findMarker(jpeg, 0xDA);
    if (sos + 4 >= jpeg.size())
        std::abort();
    // The scan header's length is skipped, so `at` starts at the first entropy-coded byte.
    size_t at = sos + 2 + (size_t(jpeg[sos + 2]) << 8 | jpeg[sos + 3]); // the scan's data
    Bytes bytes(jpeg.begin(), jpeg.begin() + long(at));
    for (int put = 0; put < count; ++at) {
        // Restart markers 0xD0..0xD7 may appear inside entropy-coded data and are copied through
        // unchanged.
        const bool restart = at + 1 < jpeg.size() && jpeg[at + 1] >= 0xD0 && jpeg[at + 1] <= 0xD7;
        // Any other 0xFF not followed by 0x00 is a real marker. Reaching it, or the file's end,
        // before `count` insertions aborts.
        if (at + 1 >= jpeg.size() || (jpeg[at] == 0xFF && jpeg[at + 1] != 0x00 && !restart))
            std::abort(); // the scan ended
        // A stuffed 0xFF gets an extra 0xFF before it. Example: count 2 turns the first two FF 00
        // pairs into FF FF 00.
        if (jpeg[at] == 0xFF && !restart) {
            bytes.push_back(0xFF);
            ++put;
        }
        bytes.push_back(jpeg[at]);
    }
    // After the last insertion, the rest of the file is copied unchanged.
    bytes.insert(bytes.end(), jpeg.begin() + long(at), jpeg.end());
    return bytes;
}

Bytes pngWithChunkBeforeItsEnd(const char* type, const Bytes& data)
{
    Bytes bytes = png(8, 8);
    Bytes chunk;
    appendChunk(chunk, type, data);
    // The end chunk is the final 12 bytes (empty data), so the new chunk goes right before it.
    bytes.insert(bytes.end() - 12, chunk.begin(), chunk.end());
    return bytes;
}

Bytes pngUnpackingTo(uint64_t unpackedBytes)
{
    // The 1 x 1 RGBA row needs 5 bytes, a filter byte and 4 samples; everything unpacked beyond
    // that is surplus.
    Bytes png = pngHeader(1, 1);
    appendChunk(png, "IDAT", zlibRun(unpackedBytes, 0));
    appendChunk(png, "IEND", {});
    return png;
}

Bytes pngClaiming(int width, int height, int bitDepth, int colourType)
{
    Bytes png = pngHeader(width, height, bitDepth, colourType);
    // One zero byte of picture data, far less than the claimed size needs.
    appendChunk(png, "IDAT", zlibRun(1, 0));
    appendChunk(png, "IEND", {});
    return png;
}

Bytes withChunkAfterHeader(const Bytes& png, const char* type, const Bytes& data, size_t copies)
{
    Bytes chunk;
    appendChunk(chunk, type, data);
    constexpr size_t kHeaderEnd = 33; // the signature and header chunk
    Bytes bytes(png.begin(), png.begin() + long(kHeaderEnd));
    // Reserving for the final size lets the copies be appended without repeated reallocation.
    bytes.reserve(png.size() + chunk.size() * copies);
    for (size_t i = 0; i < copies; ++i)
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    bytes.insert(bytes.end(), png.begin() + long(kHeaderEnd), png.end());
    return bytes;
}

Bytes pngWithCompressedChunks(int width, int height, const char* type, int chunks, uint64_t unpackedBytes,
                              uint8_t fill, bool afterData)
{
    const Bytes picture = png(width, height);
    Bytes chunk;
    {
        // The keyword and what the type puts between it and the stream:
        // the compression method (zTXt, iCCP), or the compression flag and
        // method, an empty language tag and translated keyword (iTXt).
        Bytes data = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
        if (std::string(type) == "iTXt")
            data.insert(data.end(), {1, 0, 0, 0});
        else
            data.push_back(0);
        const Bytes stream = zlibRun(unpackedBytes, fill);
        data.insert(data.end(), stream.begin(), stream.end());
        appendChunk(chunk, type, data);
    }
    // 33 is the signature and header chunk, as built by pngHeader.
    const size_t at = afterData ? picture.size() - 12 : 33; // before the end chunk, or after the header
    Bytes bytes(picture.begin(), picture.begin() + long(at));
    bytes.reserve(picture.size() + chunk.size() * size_t(chunks));
    for (int i = 0; i < chunks; ++i)
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    bytes.insert(bytes.end(), picture.begin() + long(at), picture.end());
    return bytes;
}

Bytes jpegWithMarkers(int width, int height, const std::vector<uint8_t>& markers, int each)
{
    const Bytes picture = jpeg(width, height, JpegKind::progressive);
    Bytes bytes(picture.begin(), picture.begin() + 2); // the start-of-image marker
    // 65533 payload bytes give a length field of 65535, the largest a segment allows. The payload
    // cycles through lowercase letters, so it holds no 0xFF byte.
    Bytes segment(65535 - 2, 0);
    for (size_t i = 0; i < segment.size(); ++i)
        segment[i] = uint8_t('a' + i % 26);
    // `each` rounds, each adding one segment per listed marker in order. Every segment takes 65537
    // bytes with its 4 marker and length bytes.
    for (int i = 0; i < each; ++i)
        for (const uint8_t marker : markers) {
            bytes.insert(bytes.end(), {0xFF, marker, 0xFF, 0xFF});
            bytes.insert(bytes.end(), segment.begin(), segment.end());
        }
    bytes.insert(bytes.end(), picture.begin() + 2, picture.end());
    return bytes;
}

} // namespace testpictures
