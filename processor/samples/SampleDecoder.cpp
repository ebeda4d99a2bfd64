/*
 * Decodes sample sources into a left and right channel buffer. Both entry points get an
 * AudioFormatReader from the format manager. One reads through a RegularFileStream around a file
 * opened by openRegularFile, the other through a memory stream that reads the caller's block
 * without copying it. Both then hand the reader to decodeSample. decodeSample checks length and
 * rate, reads at most two channels into new buffers and zeroes non-finite values. Only after all
 * that succeeds does it move the buffers into the result.
 */
#include "processor/samples/SampleDecoder.h"

#include "util/filesafety/RegularFile.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace kqv {
namespace {

void zeroNonFinite(float* samples, int n)
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(samples[i]))
            samples[i] = 0.0f;
}

// A new buffer of `frames` zeros; `samples` receives its data to fill.
std::unique_ptr<SampleBuffer> newChannel(int frames, double rate, float*& samples)
{
    auto buffer = std::make_unique<SampleBuffer>();
    samples = buffer->allocate(frames);
    // The buffer keeps the rate rounded to a whole number (22050.4 gives 22050), while
    // DecodedSample keeps the exact double.
    buffer->sampleRate = int32_t(std::lround(rate));
    buffer->frameCount = frames;
    return buffer;
}

// A sample file as the audio formats read it, opened only when it is a
// regular file: a FIFO would block the thread that loads it until someone
// writes to it, a device may never end.
class RegularFileStream : public juce::InputStream {
public:
    explicit RegularFileStream(std::FILE* file) : file(file)
    {
        // If seeking to the end fails, length stays 0, so the stream reports itself as exhausted
        // from the start.
        if (std::fseek(file, 0, SEEK_END) == 0)
            length = std::ftell(file);
        // Rewinds so that reading starts at byte 0 whatever the seek did.
        std::rewind(file);
    }
    // The stream owns the FILE and closes it when destroyed.
    ~RegularFileStream() override { std::fclose(file); }

    juce::int64 getTotalLength() override { return length; }
    bool isExhausted() override { return position >= length; }
    juce::int64 getPosition() override { return position; }

    int read(void* destination, int bytes) override
    {
        if (bytes <= 0)
            return 0;
        const size_t got = std::fread(destination, 1, size_t(bytes), file);
        // position only advances by the bytes actually read, so a short read near the end keeps it
        // exact.
        position += juce::int64(got);
        return int(got);
    }

    bool setPosition(juce::int64 to) override
    {
        // position changes only after a seek succeeds.
        if (to < 0 || std::fseek(file, long(to), SEEK_SET) != 0)
            return false;
        position = to;
        return true;
    }

private:
    std::FILE* file;
    juce::int64 length = 0, position = 0;
};

} // namespace

bool decodeSample(juce::AudioFormatReader& reader, DecodedSample& out)
{
    const int sourceChannels = int(reader.numChannels);
    const int64_t frames = reader.lengthInSamples;
    const double rate = reader.sampleRate;
    // Checked before anything is allocated, so a header claiming a huge length allocates nothing.
    // For example, 13230001 frames is refused.
    if (sourceChannels < 1 || frames < 1 || frames > kMaxDecodedFrames)
        return false;
    if (!std::isfinite(rate) || rate <= 0.0 || rate > kMaxSourceRate)
        return false;

    // A bad_alloc from either buffer is caught. Buffers already made are freed as the locals
    // unwind, and out is left untouched.
    try {
        // frames fits in int here, because it is at most 13230000.
        const int n = int(frames);
        // Channels past the second are never read.
        const int readChannels = sourceChannels >= 2 ? 2 : 1;
        std::unique_ptr<SampleBuffer> channels[2];
        float* destinations[2] = {};
        for (int c = 0; c < readChannels; ++c)
            channels[c] = newChannel(n, rate, destinations[c]);
        // On a failed read the new buffers are dropped with the locals, and out keeps its old
        // contents.
        if (!reader.read(destinations, readChannels, 0, n))
            return false;
        for (int c = 0; c < readChannels; ++c)
            zeroNonFinite(destinations[c], n);
        // A mono source plays its one channel on both sides: the right
        // buffer shares the left one's data.
        if (readChannels == 1)
            channels[1] = std::make_unique<SampleBuffer>(*channels[0]);

        out.channels[0] = std::move(channels[0]);
        out.channels[1] = std::move(channels[1]);
        // Keeps the unrounded rate, while each buffer holds the rounded one.
        out.sampleRate = rate;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool decodeSampleFile(juce::AudioFormatManager& formats, const juce::File& file, DecodedSample& out)
{
    std::FILE* opened = openRegularFile(file.getFullPathName().toRawUTF8());
    if (opened == nullptr)
        return false;
    std::unique_ptr<juce::AudioFormatReader> reader(
        formats.createReaderFor(std::make_unique<RegularFileStream>(opened)));
    return reader != nullptr && decodeSample(*reader, out);
}

bool decodeSampleMemory(juce::AudioFormatManager& formats, const void* data, size_t size, DecodedSample& out)
{
    if (data == nullptr || size == 0)
        return false;
    // false: the stream reads the caller's block in place. It is destroyed with the reader before
    // this function returns.
    auto stream = std::make_unique<juce::MemoryInputStream>(data, size, false);
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(std::move(stream)));
    return reader != nullptr && decodeSample(*reader, out);
}

} // namespace kqv
