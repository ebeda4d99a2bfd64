#pragma once
// Readers that take a path are fuzzed through one temporary file per
// process, removed when the process exits.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace kqvfuzz {

inline std::string& inputFilePath()
{
    static std::string path;
    return path;
}

inline void removeInputFile()
{
    if (!inputFilePath().empty())
        std::remove(inputFilePath().c_str());
}

inline const std::string& writeInputFile(const uint8_t* data, size_t size, const char* extension)
{
    static const std::string& path = [&]() -> const std::string& {
        const char* dir = std::getenv("TMPDIR");
        inputFilePath() = std::string(dir ? dir : "/tmp") + "/kqv-fuzz-" + std::to_string(getpid()) + extension;
        std::atexit(removeInputFile);
        return inputFilePath();
    }();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f != nullptr) {
        if (size > 0)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

} // namespace kqvfuzz
