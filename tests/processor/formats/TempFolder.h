/*
 * Makes a uniquely named folder under the system temp directory for one test, offers paths and
 * whole-file writes and reads inside it, and removes the folder with its contents when destroyed.
 */
#pragma once
// A fresh folder for one test's files, removed with everything in it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kqvtest {

class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern is copied into a writable,
        // NUL-ended buffer.
        std::string pattern = (std::filesystem::temp_directory_path() / "kqv_formats_XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) != nullptr)
            dir_ = buffer.data();
        // If mkdtemp fails, dir_ stays empty, the test fails and the destructor removes nothing.
        EXPECT_FALSE(dir_.empty());
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!dir_.empty())
            std::filesystem::remove_all(dir_, ignored);
    }
    // Copying is deleted so that two objects never remove the same folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    std::string write(const std::string& name, const std::string& content) const
    {
        const std::string p = path(name);
        std::ofstream out(p, std::ios::binary);
        out << content;
        return p;
    }

    static std::string read(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static bool exists(const std::string& p) { return std::filesystem::exists(p); }

private:
    std::filesystem::path dir_;
};

} // namespace kqvtest
