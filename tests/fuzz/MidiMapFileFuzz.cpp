// Fuzz target of the MIDI map reader: the input is read as a ".map" file
// into maps that hold other values; every entry must be -1 or above, and
// writing the maps and reading them back must give the same maps.

#include "support/FuzzFile.h"

#include "processor/formats/MidiMapFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = kqvfuzz::writeInputFile(data, size, ".map");
    int controllers[kqv::kMidiMapSize];
    int keys[kqv::kMidiMapSize];
    for (int i = 0; i < kqv::kMidiMapSize; ++i)
        controllers[i] = keys[i] = -7;
    if (!kqv::parseMidiMapFile(controllers, keys, path.c_str()))
        return 0;
    for (int i = 0; i < kqv::kMidiMapSize; ++i)
        if (controllers[i] < -1 || keys[i] < -1)
            std::abort();

    const std::string copyPath = path + ".copy";
    if (!kqv::writeMidiMapFile(controllers, keys, copyPath.c_str()))
        std::abort();
    int controllersBack[kqv::kMidiMapSize];
    int keysBack[kqv::kMidiMapSize];
    if (!kqv::parseMidiMapFile(controllersBack, keysBack, copyPath.c_str()))
        std::abort();
    if (std::memcmp(controllers, controllersBack, sizeof controllers) != 0 ||
        std::memcmp(keys, keysBack, sizeof keys) != 0)
        std::abort();
    std::remove(copyPath.c_str());
    return 0;
}
