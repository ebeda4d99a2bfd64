/*
 * Gives each test object its own folder under the test framework's temporary directory, named from
 * the process id and a per-process counter so that objects and concurrent test programs get
 * different folders. The destructor removes the folder. GeneratedDataFolder runs the generator on
 * the folder after the base constructor has created it.
 */
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#ifdef _WIN32
#include <process.h>
// Maps getpid to _getpid on Windows, so the naming code is the same on every platform.
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace kqvtest {
namespace {

// Shared by every TempFolder in the process; fetch_add hands each constructor a distinct number,
// even across threads.
std::atomic<int> folderCounter{0};

std::string quoted(const std::string& s)
{
    // Quoting keeps a space in the generator or folder path from splitting the shell command's
    // arguments.
    return "\"" + s + "\"";
}

} // namespace

TempFolder::TempFolder()
{
    const std::filesystem::path p = std::filesystem::path(::testing::TempDir())
                                    / ("kqv_folder_" + std::to_string(::getpid()) + "_"
                                       + std::to_string(folderCounter.fetch_add(1)));
    // Clears any leftover folder of the same name from an earlier run, so the folder starts empty.
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    root = p.string();
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(root, ignored);
}

std::string TempFolder::file(const std::string& relative) const
{
    return root + "/" + relative;
}

void TempFolder::write(const std::string& relative, const Bytes& bytes) const
{
    const std::filesystem::path target = std::filesystem::path(file(relative));
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

GeneratedDataFolder::GeneratedDataFolder()
{
    const std::string command = quoted(KQV_GENERATOR) + " data " + quoted(path());
    // Only exit status zero counts. A missing generator or a failing shell leaves ok() false
    // without throwing.
    generated = std::system(command.c_str()) == 0;
}

} // namespace kqvtest
