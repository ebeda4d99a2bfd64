#include "samples/SampleFileReader.h"

#include "util/filesafety/RegularFile.h"
#include "util/Trace.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace kqv {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

uint32_t readU16(const uint8_t* p, bool bigEndian)
{
    return bigEndian ? (uint32_t(p[0]) << 8) | p[1] : (uint32_t(p[1]) << 8) | p[0];
}

int readS16(const uint8_t* p, bool bigEndian)
{
    const int v = int(readU16(p, bigEndian));
    return v >= 0x8000 ? v - 0x10000 : v;
}

uint32_t readU32(const uint8_t* p, bool bigEndian)
{
    if (bigEndian)
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

// Unsigned header values that end up in int fields (rates, counts).
int32_t saturateToInt32(uint32_t v)
{
    return v > uint32_t(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max() : int32_t(v);
}

// Header values printed with %d are shown as the int they would be stored in.
int asInt(uint32_t v)
{
    return v > 0x7FFFFFFFu ? int(int64_t(v) - 0x100000000LL) : int(v);
}

bool sameId(const uint8_t* id, const char* name)
{
    return std::memcmp(id, name, 4) == 0;
}

// Integer rate from an 80-bit extended float: the top 32 mantissa bits shifted
// right (30 - e) times, where e is the low byte of the exponent, rounded by the
// last bit shifted out. Never shifts by more than 30 bits at once.
uint32_t integerRateFromExtended(const uint8_t* extended)
{
    const int e = extended[1];
    uint32_t m = readU32(extended + 2, true);
    uint32_t lastOut = 0;
    for (int shift = 30 - e; shift > 0; --shift) {
        lastOut = m & 1u;
        m >>= 1;
    }
    return m + lastOut;
}

// A file opened for reading, with its size, read in bounded steps.
class ChunkedFile {
public:
    explicit ChunkedFile(std::FILE* f) : file(f) {}

    // Finds the size; files that cannot be measured or that are too big for
    // the reader's int32 positions are refused.
    bool measure()
    {
        if (std::fseek(file, 0, SEEK_END) != 0)
            return false;
        const long end = std::ftell(file);
        if (end < 0 || end > long(std::numeric_limits<int32_t>::max()))
            return false;
        size = end;
        return seek(0);
    }

    bool seek(int64_t to)
    {
        if (to < 0 || to > size || std::fseek(file, long(to), SEEK_SET) != 0)
            return false;
        position = to;
        return true;
    }

    // Reads exactly count bytes or reports failure.
    bool read(void* into, int64_t count)
    {
        if (count < 0 || count > size - position)
            return false;
        if (count > 0 && std::fread(into, 1, size_t(count), file) != size_t(count))
            return false;
        position += count;
        return true;
    }

    int64_t bytesLeft() const { return size - position; }
    int64_t tell() const { return position; }

private:
    std::FILE* file;
    int64_t size = 0;
    int64_t position = 0;
};

struct ChunkHeader {
    uint8_t id[4] = {};
    uint32_t declaredSize = 0;
    int64_t size = 0;      // declared size, bounded by the bytes left in the file
    int64_t bodyStart = 0;
    int64_t next = 0;      // where the following chunk starts (odd sizes are padded)
};

// Logs the position and the chunk id as it reads the chunk header.
bool readChunkHeader(ChunkedFile& file, int64_t position, bool bigEndian, ChunkHeader& chunk)
{
    if (!file.seek(position))
        return false;
    trace("pos: %d\n", int(position));
    uint8_t raw[8];
    if (!file.read(raw, 8))
        return false;
    std::memcpy(chunk.id, raw, 4);
    trace("Chunk: %c%c%c%c\n", chunk.id[0], chunk.id[1], chunk.id[2], chunk.id[3]);
    chunk.declaredSize = readU32(raw + 4, bigEndian);
    chunk.bodyStart = file.tell();
    chunk.size = int64_t(chunk.declaredSize) < file.bytesLeft() ? int64_t(chunk.declaredSize) : file.bytesLeft();
    chunk.next = chunk.bodyStart + chunk.size + (chunk.declaredSize & 1u);
    return true;
}

bool readBody(ChunkedFile& file, const ChunkHeader& chunk, std::vector<uint8_t>& body)
{
    body.assign(size_t(chunk.size), 0);
    return file.seek(chunk.bodyStart) && file.read(body.data(), chunk.size);
}

// Converts frames 0 .. frames-2 of one channel into out (the last frame stays
// 0). Sample i starts at i * frameStride + firstSample; its top 16 bits are
// read big- or little-endian. Samples that would lie outside the data stay 0.
void convertChannel(const uint8_t* bytes, int64_t byteCount, int frames, int64_t frameStride, int64_t firstSample,
                    int bytesPerSample, bool bigEndian, float* out)
{
    for (int i = 0; i < frames - 1; ++i) {
        const int64_t at = int64_t(i) * frameStride + firstSample;
        if (at < 0 || at + bytesPerSample > byteCount)
            continue;
        const uint8_t* sample = bytes + at;
        const int top = bigEndian ? readS16(sample, true) : readS16(sample + bytesPerSample - 2, false);
        out[i] = float(double(top) / 32767.0);
    }
}

// Fills decoded from the file's one 16- or 24-bit channel at the given offsets;
// other depths keep their zeros.
void fillFrames(SampleBuffer& decoded, int frames, int32_t rate, int bits, const uint8_t* bytes, int64_t byteCount,
                int64_t frameStride, int64_t firstSample, bool bigEndian)
{
    decoded.sampleRate = rate;
    decoded.length = frames;
    decoded.frameCount = frames;
    float* samples = decoded.allocate(frames);
    if (bits == 16 || bits == 24)
        convertChannel(bytes, byteCount, frames, frameStride, firstSample, bits / 8, bigEndian, samples);
}

int bytesPerSampleOf(int bits)
{
    return (bits + 7) / 8;
}

// The RIFF/WAVE chunk walk (little-endian). Returns 1 when a data chunk was read.
int readWave(ChunkedFile& file, uint32_t riffSize, int channel, SampleBuffer& decoded)
{
    int result = 0;
    bool haveFormat = false;
    int channels = 0, bits = 0, blockAlign = 0;
    uint32_t samplesPerSec = 0;
    std::vector<uint8_t> body;

    ChunkHeader chunk;
    for (int64_t position = file.tell(); position < int64_t(riffSize); position = chunk.next) {
        if (!readChunkHeader(file, position, false, chunk))
            break;

        if (sameId(chunk.id, "fmt ")) {
            if (chunk.size < 16 || !readBody(file, chunk, body))
                break;
            const uint8_t* f = body.data();
            const int formatTag = readS16(f, false);
            channels = int(readU16(f + 2, false));
            samplesPerSec = readU32(f + 4, false);
            const uint32_t avgBytesPerSec = readU32(f + 8, false);
            blockAlign = int(readU16(f + 12, false));
            bits = int(readU16(f + 14, false));
            trace("wFormatTag      : %d\n", formatTag);
            trace("wChannels       : %d\n", channels);
            trace("dwSamplesPerSec : %d\n", asInt(samplesPerSec));
            trace("dwAvgBytesPerSec: %d\n", asInt(avgBytesPerSec));
            trace("wBlockAlign     : %d\n", blockAlign);
            trace("wBitsPerSample  : %d\n", bits);
            if (formatTag != 1)
                break;
            // The conversion indexes frames by channel count and sample size:
            // a block smaller than one frame of them would read past the data.
            haveFormat = channels >= 1 && bits >= 1 && blockAlign >= 1
                         && blockAlign >= channels * bytesPerSampleOf(bits);
            if (!haveFormat)
                break;
        } else if (sameId(chunk.id, "data")) {
            if (!haveFormat || !readBody(file, chunk, body))
                break;
            const int frames = int(chunk.size / blockAlign);
            trace("sampleFrames: %d\n", frames);
            if (frames == 0)
                continue;
            const int64_t frameStride = bits == 24 ? blockAlign : int64_t(channels) * bytesPerSampleOf(bits);
            fillFrames(decoded, frames, saturateToInt32(samplesPerSec), bits, body.data(), chunk.size, frameStride,
                       int64_t(channel) * bytesPerSampleOf(bits), false);
            result = 1;
        }
    }
    return result;
}

// The FORM/AIFF chunk walk (big-endian). Returns 1 when an SSND chunk was read.
int readAiff(ChunkedFile& file, uint32_t formSize, int channel, SampleBuffer& decoded)
{
    int result = 0;
    bool haveCommon = false;
    int channels = 0, bits = 0;
    uint32_t commonFrames = 0, rate = 0;
    std::vector<uint8_t> body;

    ChunkHeader chunk;
    for (int64_t position = file.tell(); position < int64_t(formSize); position = chunk.next) {
        if (!readChunkHeader(file, position, true, chunk))
            break;

        if (sameId(chunk.id, "COMM")) {
            uint8_t common[18];
            if (chunk.size < 18 || !file.read(common, 18))
                break;
            channels = readS16(common, true);
            commonFrames = readU32(common + 2, true);
            bits = readS16(common + 6, true);
            rate = integerRateFromExtended(common + 8);
            trace("numChannels: %d\n", channels);
            trace("numSampleFrames: %d\n", asInt(commonFrames));
            trace("sampleSize: %d\n", bits);
            trace("sampleRate: %d\n", asInt(rate));
            haveCommon = channels >= 1 && bits >= 1;
            if (!haveCommon)
                break;
        } else if (sameId(chunk.id, "SSND")) {
            if (!haveCommon || chunk.size < 8 || !readBody(file, chunk, body))
                break;
            // Frames start after the offset and block-size fields and the
            // offset they give; the frame count is what the chunk really holds.
            const int64_t start = 8 + int64_t(readU32(body.data(), true));
            const int64_t available = chunk.size > start ? chunk.size - start : 0;
            const int64_t frameBytes = int64_t(channels) * bytesPerSampleOf(bits);
            int64_t frames = available / frameBytes;
            if (int64_t(commonFrames) < frames)
                frames = commonFrames;
            if (frames == 0)
                continue;
            fillFrames(decoded, int(frames), saturateToInt32(rate), bits, body.data() + (available ? start : 0),
                       available, frameBytes, int64_t(channel) * bytesPerSampleOf(bits), true);
            result = 1;
        }
    }
    return result;
}

int decodeFile(const char* path, int channel, SampleBuffer& decoded)
{
    FileHandle handle(openRegularFile(path));
    if (!handle)
        return 0;
    trace("Reading input file: %s\n", path);

    ChunkedFile file(handle.get());
    uint8_t header[12];
    if (!file.measure() || !file.read(header, 12))
        return 0;
    trace("Chunk: %c%c%c%c\n", header[0], header[1], header[2], header[3]);
    trace("RIFF_type: %c%c%c%c\n", header[8], header[9], header[10], header[11]);

    if (sameId(header + 8, "WAVE"))
        return readWave(file, readU32(header + 4, false), channel, decoded);
    if (sameId(header + 8, "AIFF")) {
        const uint32_t formSize = readU32(header + 4, true);
        trace("head.size: %d\n", asInt(formSize));
        return readAiff(file, formSize, channel, decoded);
    }
    return 0;
}

} // namespace

int readSampleFile(SampleBuffer& buffer, const char* path, int channel)
{
    if (path == nullptr)
        return 0;
    // Decoding goes into a buffer of its own, so a failed read leaves the
    // caller's buffer (which may be playing) exactly as it was.
    SampleBuffer decoded;
    int result = 0;
    try {
        result = decodeFile(path, channel, decoded);
    } catch (const std::bad_alloc&) {
        result = 0;
    }
    if (result == 1)
        buffer.takeFrom(decoded);
    return result;
}

} // namespace kqv
