#pragma once
// Readers that take a path are fuzzed through one temporary file per process.

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace kqvfuzz {

inline const std::string& writeInputFile(const uint8_t* data, size_t size, const char* extension)
{
    static const std::string path = [&] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir ? dir : "/tmp") + "/kqv-fuzz-" + std::to_string(getpid()) + extension;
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
