#pragma once
// Builds WAV and AIFF files byte by byte for reader tests, with every header
// field, chunk order, size and pad byte under the test's control.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kqvtest {

using Bytes = std::vector<uint8_t>;

// One chunk: a four-character id and its body. The size field is the body's
// length unless declaredSize says otherwise; an odd body gets a pad byte
// unless pad is false.
struct Chunk {
    std::string id;
    Bytes body;
    std::optional<uint32_t> declaredSize;
    bool pad = true;
};

// "RIFF"/"FORM" container: id, size field (by default the bytes after it),
// form type, then the chunks. Numbers in little-endian for RIFF, big-endian
// for FORM.
Bytes riffFile(const std::vector<Chunk>& chunks, const std::string& formType = "WAVE",
               std::optional<uint32_t> containerSize = std::nullopt);
Bytes formFile(const std::vector<Chunk>& chunks, const std::string& formType = "AIFF",
               std::optional<uint32_t> containerSize = std::nullopt);

// The 16 bytes of a WAV "fmt " chunk. pcmFormat fills consistent values.
struct WavFormat {
    uint16_t formatTag = 1;
    uint16_t channels = 1;
    uint32_t sampleRate = 44100;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 16;
};
WavFormat pcmFormat(int channels, int bits, uint32_t sampleRate = 44100);
Chunk wavFormatChunk(const WavFormat& format);

// Interleaved integer samples at the file's bit depth (for 24 bits between
// -8388608 and 8388607), packed in the given byte order; little-endian 8-bit
// values are stored offset by 128 as WAV has them.
Bytes packSamples(const std::vector<int32_t>& samples, int bits, bool bigEndian);

// AIFF chunks: COMM with an 80-bit extended sample rate, and SSND with its
// offset and block-size fields followed by `offset` filler bytes and the data.
Bytes extended80(double value);
Bytes extended80Raw(uint16_t exponent, uint32_t mantissaHigh);
Chunk aiffCommonChunk(int channels, uint32_t frames, int bits, const Bytes& rate);
Chunk aiffSoundChunk(const Bytes& sampleData, uint32_t offset = 0, uint32_t fillerBytes = 0);

// Complete well-formed files of interleaved samples.
Bytes wavFile(int channels, int bits, const std::vector<int32_t>& samples, uint32_t sampleRate = 44100);
Bytes aiffFile(int channels, int bits, const std::vector<int32_t>& samples, uint32_t sampleRate = 44100);

// A file in a per-process temporary folder, removed when the object dies.
class TempFile {
public:
    explicit TempFile(const std::string& name);
    TempFile(const std::string& name, const Bytes& bytes);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    void write(const Bytes& bytes) const;
    const char* path() const { return fullPath.c_str(); }

private:
    std::string fullPath;
};

} // namespace kqvtest
