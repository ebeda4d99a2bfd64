/*
 * Writes sample files for tests. testChannels fills each channel with distinguishable values,
 * writeAudioFile hands them to the framework's WAV or AIFF writer, and writeMono combines the two
 * for a short mono WAV.
 */
#include "support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <memory>

namespace kqvtest {

Channels testChannels(int channelCount, int frames)
{
    Channels out(size_t(channelCount), std::vector<float>(size_t(frames), 0.0f));
    // Example: channel 1 at frame 150 holds 0.2 + 0.0001 × 50 = 0.205. The ramp restarts every 100
    // frames, so channel c stays within 0.0099 of (c + 1) tenths and channels never overlap.
    for (int c = 0; c < channelCount; ++c)
        for (int i = 0; i < frames; ++i)
            out[size_t(c)][size_t(i)] = 0.1f * float(c + 1) + 0.0001f * float(i % 100);
    return out;
}

void writeAudioFile(const juce::File& file, AudioFileFormat format, const Channels& channels, double rate, int bits)
{
    file.getParentDirectory().createDirectory();
    // Removed first so the new stream starts an empty file instead of one still holding an older
    // file's bytes.
    file.deleteFile();
    std::unique_ptr<juce::AudioFormat> audioFormat;
    if (format == AudioFileFormat::wav)
        audioFormat = std::make_unique<juce::WavAudioFormat>();
    else
        audioFormat = std::make_unique<juce::AiffAudioFormat>();
    auto stream = file.createOutputStream();
    ASSERT_NE(stream, nullptr) << file.getFullPathName();
    std::unique_ptr<juce::AudioFormatWriter> writer(audioFormat->createWriterFor(
        stream.get(), rate, unsigned(channels.size()), bits, {}, 0));
    ASSERT_NE(writer, nullptr);
    stream.release(); // the writer owns it now
    std::vector<const float*> pointers;
    for (const auto& c : channels)
        pointers.push_back(c.data());
    // The frame count comes from the first channel, so this needs at least one channel, and every
    // channel is read for that many frames.
    ASSERT_TRUE(writer->writeFromFloatArrays(pointers.data(), int(pointers.size()), int(channels[0].size())));
}

void writeMono(const juce::File& file, int frames)
{
    writeAudioFile(file, AudioFileFormat::wav, testChannels(1, frames), 44100.0, 16);
}

} // namespace kqvtest
