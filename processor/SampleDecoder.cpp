/*
 * Decodes an audio file or a block of memory into a stereo pair of float channel buffers. Both
 * entry points make a reader through the format manager and pass it to decodeSample. decodeSample
 * checks the length and rate against limits, reads up to two channels, copies a mono source into
 * the right channel and zeroes non-finite samples. `out` is written only at the end of a
 * successful decode, so a failure leaves it as it was.
 */
#include "processor/SampleDecoder.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace kqv {
namespace {

// Sets each NaN or infinite value among the buffer's `length` samples to zero.
void zeroNonFinite(SampleBuffer& buffer)
{
    float* data = buffer.data.get();
    for (int32_t i = 0; i < buffer.length; ++i)
        if (!std::isfinite(data[i]))
            data[i] = 0.0f;
}

std::unique_ptr<SampleBuffer> newChannel(int frames, double rate)
{
    auto buffer = std::make_unique<SampleBuffer>();
    buffer->allocate(frames);
    // The rate is rounded to the nearest integer: 44100.4 becomes 44100.
    buffer->sampleRate = int32_t(std::lround(rate));
    buffer->frameCount = frames;
    return buffer;
}

} // namespace

bool decodeSample(juce::AudioFormatReader& reader, DecodedSample& out)
{
    const int sourceChannels = int(reader.numChannels);
    const int64_t frames = reader.lengthInSamples;
    const double rate = reader.sampleRate;
    if (sourceChannels < 1 || frames < 1 || frames > kMaxDecodedFrames)
        return false;
    if (!std::isfinite(rate) || rate <= 0.0 || rate > kMaxSourceRate)
        return false;

    try {
        const int n = int(frames);
        std::unique_ptr<SampleBuffer> left = newChannel(n, rate);
        std::unique_ptr<SampleBuffer> right = newChannel(n, rate);
        // Only the first two channels of a wider source are read; a mono source fills the left
        // buffer alone, and it is copied to the right below.
        const int readChannels = sourceChannels >= 2 ? 2 : 1;
        float* const destinations[2] = {left->data.get(), right->data.get()};
        if (!reader.read(destinations, readChannels, 0, n))
            return false;
        if (readChannels == 1)
            std::copy(left->data.get(), left->data.get() + n, right->data.get());
        zeroNonFinite(*left);
        zeroNonFinite(*right);

        out.channels[0] = std::move(left);
        out.channels[1] = std::move(right);
        out.sourceChannels = sourceChannels;
        out.sampleRate = rate;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool decodeSampleFile(juce::AudioFormatManager& formats, const juce::File& file, DecodedSample& out)
{
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    return reader != nullptr && decodeSample(*reader, out);
}

bool decodeSampleMemory(juce::AudioFormatManager& formats, const void* data, size_t size, DecodedSample& out)
{
    if (data == nullptr || size == 0)
        return false;
    // With false the stream keeps no copy of its own, so `data` must stay valid while the reader
    // reads in this call.
    auto stream = std::make_unique<juce::MemoryInputStream>(data, size, false);
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(std::move(stream)));
    return reader != nullptr && decodeSample(*reader, out);
}

} // namespace kqv
