#pragma once
// A fresh temporary folder per test for the files an import reads, and
// the marking of patterns an import writes into.

#include "patterns/Pattern.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kqvtest {

using Bytes = std::vector<uint8_t>;

// Gives every field and step byte of a pattern a value no import writes,
// so that whatever an import leaves untouched shows.
inline void markEveryByte(kqv::Pattern& pattern)
{
    pattern.length = 9;
    pattern.shuffle = 44;
    pattern.scale = 3;
    pattern.shuffleOn = 1;
    pattern.flam = 99;
    pattern.spare = 17;
    for (kqv::PatternStep& step : pattern.steps) {
        std::memset(step.rows, 0x66, sizeof step.rows);
        step.spare = 0x77;
    }
}

class ImportFileFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kqv_import_XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        ASSERT_NE(mkdtemp(buffer.data()), nullptr);
        folder = buffer.data();
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::string writeFile(const std::string& name, const Bytes& bytes) const
    {
        const std::string path = (folder / name).string();
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }

    std::string missingFile() const { return (folder / "missing").string(); }

    std::filesystem::path folder;
};

} // namespace kqvtest
