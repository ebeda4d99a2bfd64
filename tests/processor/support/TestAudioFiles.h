#pragma once
// Sample files written by the tests through the framework's writers, with
// contents that tell sources apart.

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

namespace kqvtest {

using Channels = std::vector<std::vector<float>>;

enum class AudioFileFormat { wav, aiff };

// Channel c of a test source: a constant c + 1 tenths plus a small ramp, so
// that channels and lengths tell the sources apart.
Channels testChannels(int channelCount, int frames);

// Writes the channels to `file` (its folder created), failing the test when
// it cannot.
void writeAudioFile(const juce::File& file, AudioFileFormat format, const Channels& channels, double rate, int bits);

// A mono 16-bit WAV at 44.1 kHz of `frames` frames.
void writeMono(const juce::File& file, int frames);

} // namespace kqvtest
