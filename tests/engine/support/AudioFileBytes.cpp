/*
 * Assembles RIFF and FORM containers and the WAV and AIFF chunks inside them, then writes them to
 * files for reader tests. Small writers emit 16- and 32-bit numbers and four-character ids in
 * either byte order. The container step lays chunks after the id, size field and form type, and
 * wavFile and aiffFile join a format chunk and a sample chunk into whole files. TempFile places
 * each file in one folder per process.
 */
#include "support/AudioFileBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace kqvtest {
namespace {

void put16(Bytes& out, uint32_t v, bool bigEndian)
{
    // Only the low 16 bits of v are kept; bigEndian puts the high byte first, so 0x1234 is written
    // as 12 34 rather than 34 12.
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    if (bigEndian)
        out.insert(out.end(), {b[1], b[0]});
    else
        out.insert(out.end(), {b[0], b[1]});
}

void put32(Bytes& out, uint32_t v, bool bigEndian)
{
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    if (bigEndian)
        out.insert(out.end(), {b[3], b[2], b[1], b[0]});
    else
        out.insert(out.end(), {b[0], b[1], b[2], b[3]});
}

void putId(Bytes& out, const std::string& id)
{
    for (size_t i = 0; i < 4; ++i)
        out.push_back(i < id.size() ? uint8_t(id[i]) : uint8_t(' '));
}

Bytes container(const char* containerId, const std::vector<Chunk>& chunks, const std::string& formType,
                std::optional<uint32_t> containerSize, bool bigEndian)
{
    Bytes chunkBytes;
    for (const Chunk& chunk : chunks) {
        putId(chunkBytes, chunk.id);
        // A declared size replaces the body's length in the size field, but the whole body is
        // still written.
        put32(chunkBytes, chunk.declaredSize ? *chunk.declaredSize : uint32_t(chunk.body.size()), bigEndian);
        chunkBytes.insert(chunkBytes.end(), chunk.body.begin(), chunk.body.end());
        // The pad byte follows an odd body and is not counted in its size field: a 3-byte body
        // takes 8 + 3 + 1 = 12 bytes.
        if (chunk.pad && chunk.body.size() % 2 == 1)
            chunkBytes.push_back(0);
    }
    Bytes out;
    putId(out, containerId);
    // The default size counts the form type's four bytes and every chunk byte, so one such 12-byte
    // chunk gives 16.
    put32(out, containerSize ? *containerSize : uint32_t(4 + chunkBytes.size()), bigEndian);
    putId(out, formType);
    out.insert(out.end(), chunkBytes.begin(), chunkBytes.end());
    return out;
}

std::filesystem::path tempFolder()
{
    // Made once per process; the process id in the name keeps test processes running side by side
    // out of each other's files.
    static const std::filesystem::path folder = [] {
        std::filesystem::path p = std::filesystem::path(::testing::TempDir())
                                  / ("kqv_audio_bytes_" + std::to_string(::getpid()));
        std::filesystem::create_directories(p);
        return p;
    }();
    return folder;
}

} // namespace

Bytes riffFile(const std::vector<Chunk>& chunks, const std::string& formType, std::optional<uint32_t> containerSize)
{
    return container("RIFF", chunks, formType, containerSize, false);
}

Bytes formFile(const std::vector<Chunk>& chunks, const std::string& formType, std::optional<uint32_t> containerSize)
{
    return container("FORM", chunks, formType, containerSize, true);
}

WavFormat pcmFormat(int channels, int bits, uint32_t sampleRate)
{
    WavFormat f;
    f.channels = uint16_t(channels);
    f.bitsPerSample = uint16_t(bits);
    f.sampleRate = sampleRate;
    // Bytes per sample round up to whole bytes: 2 channels of 24 bits give blockAlign 6 and, at
    // 44100 Hz, avgBytesPerSec 264600.
    f.blockAlign = uint16_t(channels * ((bits + 7) / 8));
    f.avgBytesPerSec = sampleRate * f.blockAlign;
    return f;
}

Chunk wavFormatChunk(const WavFormat& format)
{
    Chunk chunk{"fmt ", {}, std::nullopt, true};
    put16(chunk.body, format.formatTag, false);
    put16(chunk.body, format.channels, false);
    put32(chunk.body, format.sampleRate, false);
    put32(chunk.body, format.avgBytesPerSec, false);
    put16(chunk.body, format.blockAlign, false);
    put16(chunk.body, format.bitsPerSample, false);
    return chunk;
}

Bytes packSamples(const std::vector<int32_t>& samples, int bits, bool bigEndian)
{
    const int bytes = (bits + 7) / 8;
    Bytes out;
    for (int32_t s : samples) {
        // Only little-endian 8-bit values get the offset, so -128 becomes 0 and 127 becomes 255;
        // wider values keep their two's-complement low bytes.
        const uint32_t v = bits == 8 && !bigEndian ? uint32_t(s + 128) : uint32_t(s);
        for (int i = 0; i < bytes; ++i) {
            const int byteIndex = bigEndian ? bytes - 1 - i : i;
            out.push_back(uint8_t(v >> (8 * byteIndex)));
        }
    }
    return out;
}

Bytes extended80(double value)
{
    if (value <= 0.0)
        return Bytes(10, 0);
    int exponent = 0;
    const double fraction = std::frexp(value, &exponent); // value = fraction * 2^exponent, fraction in [0.5, 1)
    // Scaling the fraction by 2^64 sets the top bit, which is the format's explicit integer bit;
    // for 44100, frexp gives exponent 16, written as 16383 + 15 = 16398.
    const uint64_t mantissa = uint64_t(std::ldexp(fraction, 64));
    Bytes out;
    put16(out, uint32_t(16383 + exponent - 1), true);
    put32(out, uint32_t(mantissa >> 32), true);
    put32(out, uint32_t(mantissa), true);
    return out;
}

// Writes the exponent and top mantissa word exactly as given, with the low word zero, so a test
// can set patterns extended80 never produces.
Bytes extended80Raw(uint16_t exponent, uint32_t mantissaHigh)
{
    Bytes out;
    put16(out, exponent, true);
    put32(out, mantissaHigh, true);
    put32(out, 0, true);
    return out;
}

Chunk aiffCommonChunk(int channels, uint32_t frames, int bits, const Bytes& rate)
{
    Chunk chunk{"COMM", {}, std::nullopt, true};
    put16(chunk.body, uint32_t(channels), true);
    put32(chunk.body, frames, true);
    put16(chunk.body, uint32_t(bits), true);
    chunk.body.insert(chunk.body.end(), rate.begin(), rate.end());
    return chunk;
}

Chunk aiffSoundChunk(const Bytes& sampleData, uint32_t offset, uint32_t fillerBytes)
{
    Chunk chunk{"SSND", {}, std::nullopt, true};
    put32(chunk.body, offset, true);
    // The block-size field is always zero. The filler count is set separately from the offset
    // field, so the two need not agree.
    put32(chunk.body, 0, true);
    chunk.body.insert(chunk.body.end(), fillerBytes, uint8_t(0x5A));
    chunk.body.insert(chunk.body.end(), sampleData.begin(), sampleData.end());
    return chunk;
}

Bytes wavFile(int channels, int bits, const std::vector<int32_t>& samples, uint32_t sampleRate)
{
    return riffFile({wavFormatChunk(pcmFormat(channels, bits, sampleRate)),
                     Chunk{"data", packSamples(samples, bits, false), std::nullopt, true}});
}

Bytes aiffFile(int channels, int bits, const std::vector<int32_t>& samples, uint32_t sampleRate)
{
    // Integer division: 6 stereo samples give 3 frames, and a trailing odd sample would not be
    // counted.
    const uint32_t frames = uint32_t(samples.size() / size_t(channels));
    return formFile({aiffCommonChunk(channels, frames, bits, extended80(sampleRate)),
                     aiffSoundChunk(packSamples(samples, bits, true))});
}

TempFile::TempFile(const std::string& name) : fullPath((tempFolder() / name).string()) {}

TempFile::TempFile(const std::string& name, const Bytes& bytes) : TempFile(name)
{
    write(bytes);
}

TempFile::~TempFile()
{
    // The error_code overload keeps the removal of a file that was never written from throwing out
    // of the destructor.
    std::error_code ignored;
    std::filesystem::remove(fullPath, ignored);
}

void TempFile::write(const Bytes& bytes) const
{
    std::ofstream out(fullPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace kqvtest
