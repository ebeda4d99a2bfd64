// kqv_patches: writes the factory patches into the data folder's patch
// folder.
//   kqv_patches <folder>
// Patch files already in the folder (".kqv", ".kqvp", ".pcm", ".pcf") are
// removed first, so a renamed or dropped patch leaves nothing behind.

#include "FactoryPatch.h"
#include "FactoryPatchWriter.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

bool isPatchFile(const fs::path& path)
{
    const std::string extension = path.extension().string();
    return extension == ".kqv" || extension == ".kqvp" || extension == ".pcm" || extension == ".pcf";
}

bool clearPatchFiles(const fs::path& folder)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec)
        return false;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && isPatchFile(entry.path()))
            fs::remove(entry.path(), ec);
    return !ec;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kqv_patches <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    if (!clearPatchFiles(folder)) {
        std::fprintf(stderr, "kqv_patches: cannot prepare %s\n", folder.c_str());
        return 1;
    }
    std::set<std::string> names;
    int failures = 0;
    for (const kqvpatch::FactoryPatch& patch : kqvpatch::factoryPatches()) {
        std::string error;
        if (!names.insert(patch.name).second)
            error = "the name is given twice\n";
        else
            kqvpatch::writeFactoryPatch(patch, folder, error);
        if (!error.empty()) {
            std::fprintf(stderr, "kqv_patches: %s:\n%s", patch.name, error.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
