#pragma once
// Writes uncompressed PCM WAV and AIFF files (16 or 24 bits) and 32-bit
// floating-point WAV files from channels of doubles in -1..1. Values outside
// that range are clipped.

#include "AssetRegistry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kqvgen {

std::vector<uint8_t> encodeAudioFile(AudioFileFormat format, const std::vector<std::vector<double>>& channels,
                                     int sampleRate, int bitsPerSample);

bool writeAudioFile(const std::string& path, AudioFileFormat format,
                    const std::vector<std::vector<double>>& channels, int sampleRate, int bitsPerSample);

} // namespace kqvgen
