#pragma once
// Decoding of a sample file or an encoded block of memory through the
// framework's audio formats into new sample buffers, bounded in length and
// rate, so that a hostile or broken source can neither allocate without limit
// nor leave a half-written buffer behind.

#include "samples/SampleBuffer.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <memory>

namespace kqv {

// Longest source decoded: five minutes at 44.1 kHz (a little over two
// minutes at 96 kHz); longer sources are refused.
constexpr int64_t kMaxDecodedFrames = int64_t(44100) * 60 * 5;
// Sources that claim a rate above this are refused.
constexpr double kMaxSourceRate = 768000.0;

struct DecodedSample {
    // Left and right: a mono source gives both one shared block of data, a source
    // with more than two channels gives its first two.
    std::unique_ptr<SampleBuffer> channels[2];
    double sampleRate = 0.0;
};

// Reads the whole source. False, with `out` untouched, when the source has no
// channel, a length that is not positive or above kMaxDecodedFrames, a rate
// that is not finite or not within (0, kMaxSourceRate], when it cannot be read
// or memory runs out. Values that are not finite become 0.
bool decodeSample(juce::AudioFormatReader& reader, DecodedSample& out);

// Asks the format manager for a reader of the file or the memory block (the
// block is not copied and must outlive the call) and decodes it. False when no
// registered format reads it. A file is read only when it is a regular file
// (links followed): a FIFO, device or socket is refused unopened.
bool decodeSampleFile(juce::AudioFormatManager& formats, const juce::File& file, DecodedSample& out);
bool decodeSampleMemory(juce::AudioFormatManager& formats, const void* data, size_t size, DecodedSample& out);

} // namespace kqv
