#pragma once
// Registry of everything the generator makes. Each asset file registers its
// tables and data files with a static Registration object, so adding an
// asset never touches the generator's main program.

#include <functional>
#include <string>
#include <vector>

namespace kqvgen {

// How a table is stored in the engine's generated source.
enum class TableType { Float, Int16, Int32 };

struct TableAsset {
    std::string name;        // C++ identifier of the array in the engine
    TableType type;
    std::string description; // one line, written above the array
    std::function<std::vector<double>()> make;
};

enum class AudioFileFormat { Wav, Aiff };

struct SampleFileAsset {
    std::string relativePath; // below the data folder, '/' separated
    AudioFileFormat format = AudioFileFormat::Wav;
    int sampleRate = 44100;
    int bitsPerSample = 16;   // 16 or 24 bit integers; 32 is floating point (WAV only)
    // One vector per channel, all of the same length, values in -1..1.
    std::function<std::vector<std::vector<double>>()> make;
};

// Sample files whose relative path starts with this folder are built into
// the plug-in itself: the generator's "builtin" command writes them, and the
// "data" command, which makes the installed data folder, leaves them out.
constexpr const char* kEmbeddedFolder = "builtin/";

inline bool isEmbedded(const SampleFileAsset& asset)
{
    return asset.relativePath.compare(0, std::string(kEmbeddedFolder).size(), kEmbeddedFolder) == 0;
}

std::vector<TableAsset>& tableAssets();
std::vector<SampleFileAsset>& sampleFileAssets();

struct TableRegistration {
    explicit TableRegistration(TableAsset asset) { tableAssets().push_back(std::move(asset)); }
};

struct SampleFileRegistration {
    explicit SampleFileRegistration(SampleFileAsset asset) { sampleFileAssets().push_back(std::move(asset)); }
};

} // namespace kqvgen
