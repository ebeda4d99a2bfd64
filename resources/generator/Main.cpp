// kqv_generator: makes the project's built-in data.
//   kqv_generator tables <out.cpp> <out.h>   synthesis tables for the engine
//   kqv_generator data <folder>              files of the data folder
//   kqv_generator builtin <folder>           sample files built into the plug-in
//                                            (written below <folder>/builtin/)

#include "AssetRegistry.h"
#include "AudioFileWriter.h"
#include "TableSourceWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Reads any existing file whole and returns true without writing when its bytes already equal
// text, so an unchanged file keeps its timestamp; a missing or unreadable file falls through to a
// fresh write.
bool writeTextIfChanged(const std::string& path, const std::string& text)
{
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (old == text)
                return true;
        }
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    // Closing first makes a failed final flush show in the stream state, so the result reports the
    // whole write.
    return bool(out);
}

int makeTables(const std::string& cppPath, const std::string& headerPath)
{
    auto tables = kqvgen::tableAssets();
    // Sorting by name makes the generated text independent of the order tableAssets returns the
    // tables in.
    std::sort(tables.begin(), tables.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    // The header is written first, and the || short-circuits, so a header failure skips the
    // source.
    if (!writeTextIfChanged(headerPath, kqvgen::tableHeaderText(tables))
        || !writeTextIfChanged(cppPath, kqvgen::tableSourceText(tables))) {
        std::fprintf(stderr, "kqv_generator: cannot write tables\n");
        return 1;
    }
    return 0;
}

// Writes only the assets whose isEmbedded matches embedded, and stops at the first failed write,
// leaving later assets unwritten.
int makeSampleFiles(const std::string& folder, bool embedded)
{
    namespace fs = std::filesystem;
    for (const auto& asset : kqvgen::sampleFileAssets()) {
        if (kqvgen::isEmbedded(asset) != embedded)
            continue;
        const fs::path path = fs::path(folder) / asset.relativePath;
        std::error_code ec;
        // The error is ignored here; a folder that could not be made surfaces as writeAudioFile
        // failing.
        fs::create_directories(path.parent_path(), ec);
        if (!kqvgen::writeAudioFile(path.string(), asset.format, asset.make(), asset.sampleRate, asset.bitsPerSample)) {
            std::fprintf(stderr, "kqv_generator: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}

} // namespace

// Exit codes: 0 on success, 1 when a write fails, 2 for an unknown command or a wrong argument
// count.
int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "tables" && argc == 4)
        return makeTables(argv[2], argv[3]);
    if (command == "data" && argc == 3)
        return makeSampleFiles(argv[2], false);
    if (command == "builtin" && argc == 3)
        return makeSampleFiles(argv[2], true);
    std::fprintf(stderr, "usage: kqv_generator tables <out.cpp> <out.h> | data <folder> | builtin <folder>\n");
    return 2;
}
