/*
 * Turns a set, index and pair into the generated file name of a built-in sample, then searches the
 * embedded resource list for that exact name. fileNameOf both checks the index and builds the
 * name. findBuiltInSample returns an empty EmbeddedFile for an index the set lacks, a name not in
 * the list, or a resource with no data.
 */
#include "processor/samples/BuiltInSamples.h"

#include "KqvBuiltInSamples.h"

#include <cstdio>
#include <cstring>

namespace kqv {
namespace {

// The generator's file name of a built-in sample; false when there is none.
bool fileNameOf(BuiltInSet set, int index, int pair, char (&name)[32])
{
    switch (set) {
    case BuiltInSet::tr909:
        // Index 1 of the 909 set has no file.
        return index >= 0 && index <= 12 && index != 1
            && std::snprintf(name, sizeof name, "set909_%02d.wav", index) > 0;
    case BuiltInSet::tr505:
        return index >= 0 && index <= 15 && std::snprintf(name, sizeof name, "set505_%02d.wav", index) > 0;
    case BuiltInSet::tr707:
        return index >= 0 && index <= 14 && std::snprintf(name, sizeof name, "set707_%02d.wav", index) > 0;
    case BuiltInSet::tr727:
        // Index 27 reuses the file of 26. Only index 24 is an AIFF file.
        if (index == 27)
            index = 26;
        return index >= 15 && index <= 29
            && std::snprintf(name, sizeof name, "set727_%02d.%s", index, index == 24 ? "aiff" : "wav") > 0;
    case BuiltInSet::bassDrum909:
        return (index == 0 || index == 1)
            && std::snprintf(name, sizeof name, "%s", index == 0 ? "bd909_body.wav" : "bd909_click.wav") > 0;
    case BuiltInSet::layers:
        if (index == 14 && pair == 3)
            pair = 2;
        return index >= 0 && index <= 18 && index != 9 && pair >= 0 && pair <= 7
            && std::snprintf(name, sizeof name, "layer%02d_%d.wav", index, pair) > 0;
    }
    return false;
}

} // namespace

EmbeddedFile findBuiltInSample(BuiltInSet set, int index, int pair)
{
    char name[32];
    if (!fileNameOf(set, index, pair, name))
        return {};
    // Searches linearly by exact file name, and the first matching entry wins.
    for (int i = 0; i < KqvBuiltInSamples::namedResourceListSize; ++i) {
        if (std::strcmp(KqvBuiltInSamples::originalFilenames[i], name) != 0)
            continue;
        int size = 0;
        const char* data = KqvBuiltInSamples::getNamedResource(KqvBuiltInSamples::namedResourceList[i], size);
        if (data == nullptr || size <= 0)
            return {};
        return {data, size_t(size)};
    }
    return {};
}

} // namespace kqv
