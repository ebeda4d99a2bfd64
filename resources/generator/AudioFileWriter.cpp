/*
 * Encodes channels of doubles into a complete WAV or AIFF file in memory and can write those bytes
 * to a path. Samples are interleaved frame by frame. Integers are written little-endian for WAV
 * and big-endian for AIFF, and 32-bit floats are allowed for WAV only. The headers are written
 * after the sample data is built, because their sizes come from the data's byte count, including a
 * pad byte when that count is odd.
 */
#include "AudioFileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace kqvgen {
namespace {

// Writes the lowest bytes of value, least significant first.
void putLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// Writes the lowest bytes of value, most significant first.
void putBE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(uint8_t(value >> (8 * i)));
}

void putId(std::vector<uint8_t>& out, const char* id)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(id[i]));
}

// Scales by the largest positive code. For 16 bits that is 32767, so 1.0 gives 32767, -1.0 gives
// -32767 and 0.5 gives 16384. Inputs outside -1 to 1 are clipped first. Cast to uint32_t, a
// negative result keeps its two's-complement low bytes, so a 24-bit write carries the sign.
int32_t quantise(double x, int bits)
{
    const double maxValue = double((1 << (bits - 1)) - 1);
    const double clipped = std::clamp(x, -1.0, 1.0);
    return int32_t(std::lround(clipped * maxValue));
}

// 80-bit IEEE extended encoding of a positive integer rate, as AIFF stores it.
void putExtended(std::vector<uint8_t>& out, uint32_t rate)
{
    // The bias of 16383 plus 31 fits an integer whose top bit is at bit 63. The loop shifts until
    // that explicit integer bit is set. For 44100, the top bit is at 47, so it takes 16 shifts and
    // the exponent becomes 16398. A rate of 0 leaves the mantissa at zero.
    int exponent = 16383 + 31;
    uint64_t mantissa = uint64_t(rate) << 32;
    while (mantissa != 0 && (mantissa & (uint64_t(1) << 63)) == 0) {
        mantissa <<= 1;
        --exponent;
    }
    putBE(out, uint32_t(exponent), 2);
    putBE(out, uint32_t(mantissa >> 32), 4);
    putBE(out, uint32_t(mantissa), 4);
}

} // namespace

std::vector<uint8_t> encodeAudioFile(AudioFileFormat format, const std::vector<std::vector<double>>& channels,
                                     int sampleRate, int bitsPerSample)
{
    const bool floatingPoint = bitsPerSample == 32;
    // Bad arguments throw std::invalid_argument instead of returning an error, and writeAudioFile
    // passes the exception on.
    if (channels.empty() || (bitsPerSample != 16 && bitsPerSample != 24 && !floatingPoint))
        throw std::invalid_argument("audio file needs channels and 16, 24 or 32 bits");
    if (floatingPoint && format != AudioFileFormat::Wav)
        throw std::invalid_argument("floating-point samples are written as WAV only");
    const size_t frames = channels[0].size();
    for (const auto& c : channels)
        if (c.size() != frames)
            throw std::invalid_argument("channels differ in length");

    const int bytesPerSample = bitsPerSample / 8;
    const uint32_t channelCount = uint32_t(channels.size());
    // This is frames × channels × bytes per sample; for example, 1000 stereo frames at 24 bits
    // take 6000 bytes.
    const uint32_t dataBytes = uint32_t(frames * channelCount * bytesPerSample);
    std::vector<uint8_t> samples;
    samples.reserve(dataBytes);
    for (size_t i = 0; i < frames; ++i)
        for (const auto& c : channels) {
            if (floatingPoint) {
                const float f = float(std::clamp(c[i], -1.0, 1.0));
                uint32_t bits;
                std::memcpy(&bits, &f, sizeof bits);
                putLE(samples, bits, 4);
                continue;
            }
            const uint32_t v = uint32_t(quantise(c[i], bitsPerSample));
            if (format == AudioFileFormat::Wav)
                putLE(samples, v, bytesPerSample);
            else
                putBE(samples, v, bytesPerSample);
        }
    // RIFF and IFF chunks must have an even length. The pad byte comes after the data, is not
    // counted in the data chunk's size and is counted in the outer size.
    const bool pad = (dataBytes & 1) != 0;

    std::vector<uint8_t> out;
    if (format == AudioFileFormat::Wav) {
        // Floating-point data has format tag 3, an extended format chunk
        // (with an empty extension) and a fact chunk with the frame count.
        const uint32_t formatBytes = floatingPoint ? 18 : 16;
        const uint32_t factBytes = floatingPoint ? 12 : 0;
        putId(out, "RIFF");
        // The RIFF size counts everything after this field: "WAVE" (4), the fmt header (8) and
        // body, the fact chunk (12 for its 8-byte header and 4-byte frame count, or 0), the data
        // header (8), the data and the pad.
        putLE(out, 4 + 8 + formatBytes + factBytes + 8 + dataBytes + (pad ? 1 : 0), 4);
        putId(out, "WAVE");
        putId(out, "fmt ");
        putLE(out, formatBytes, 4);
        putLE(out, floatingPoint ? 3 : 1, 2);
        putLE(out, channelCount, 2);
        putLE(out, uint32_t(sampleRate), 4);
        // The next two values are the byte rate (rate × channels × bytes per sample) and the block
        // align (the bytes in one frame).
        putLE(out, uint32_t(sampleRate) * channelCount * bytesPerSample, 4);
        putLE(out, channelCount * bytesPerSample, 2);
        putLE(out, uint32_t(bitsPerSample), 2);
        if (floatingPoint) {
            // The extension size is 0, which brings the float format chunk to 18 bytes.
            putLE(out, 0, 2);
            putId(out, "fact");
            putLE(out, 4, 4);
            putLE(out, uint32_t(frames), 4);
        }
        putId(out, "data");
        putLE(out, dataBytes, 4);
    } else {
        putId(out, "FORM");
        // The FORM size counts "AIFF" (4), the COMM header (8) and its 18-byte body, the SSND
        // header (8), SSND's offset and block-size fields (8), the data and the pad.
        putBE(out, 4 + 8 + 18 + 8 + 8 + dataBytes + (pad ? 1 : 0), 4);
        putId(out, "AIFF");
        putId(out, "COMM");
        putBE(out, 18, 4);
        putBE(out, channelCount, 2);
        putBE(out, uint32_t(frames), 4);
        putBE(out, uint32_t(bitsPerSample), 2);
        putExtended(out, uint32_t(sampleRate));
        putId(out, "SSND");
        // The SSND size includes its two zero fields, offset and block size, that come before the
        // samples.
        putBE(out, 8 + dataBytes, 4);
        putBE(out, 0, 4);
        putBE(out, 0, 4);
    }
    out.insert(out.end(), samples.begin(), samples.end());
    if (pad)
        out.push_back(0);
    return out;
}

bool writeAudioFile(const std::string& path, AudioFileFormat format,
                    const std::vector<std::vector<double>>& channels, int sampleRate, int bitsPerSample)
{
    const std::vector<uint8_t> bytes = encodeAudioFile(format, channels, sampleRate, bitsPerSample);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    // The file is closed even after a short write. The result is true only when every byte was
    // written and fclose succeeded.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return (std::fclose(f) == 0) && written;
}

} // namespace kqvgen
