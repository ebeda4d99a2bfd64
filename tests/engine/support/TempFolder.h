#pragma once
// Temporary folders for tests that need files on disk: an empty folder, or a
// data folder filled by the project's generator.

#include "support/AudioFileBytes.h"

#include <string>

namespace kqvtest {

// A new empty folder, removed with everything in it when the object dies.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path, without a trailing separator.
    const std::string& path() const { return root; }
    // path() + "/" + relative.
    std::string file(const std::string& relative) const;
    // Writes bytes to a file below the folder, creating its parent folders.
    void write(const std::string& relative, const Bytes& bytes) const;

private:
    std::string root;
};

// A temporary data folder written by `kqv_generator data`. ok() tells
// whether the generator ran; samplesFolder() is the engine's sample folder
// ("<folder>/Samples/").
class GeneratedDataFolder : public TempFolder {
public:
    GeneratedDataFolder();
    bool ok() const { return generated; }
    std::string samplesFolder() const { return path() + "/Samples/"; }

private:
    bool generated = false;
};

} // namespace kqvtest
