#pragma once
// The default skin built into the program: the skin file "Coal-Medium.skn"
// and every image it names, drawn at build time and embedded, so that a
// missing or broken data folder still gives the full front panel. Files are
// found by their path below the data folder, split into its parts.

#include <cstddef>
#include <string>
#include <vector>

namespace kqv {

struct EmbeddedFile {
    const char* data = nullptr;
    size_t size = 0;
    explicit operator bool() const { return data != nullptr; }
};

// {"Coal-Medium.skn"} or {"Coal-Medium", "<image>.png"}; empty when the
// built-in skin has no such file.
EmbeddedFile findEmbeddedSkinFile(const std::vector<std::string>& pathParts);

} // namespace kqv
