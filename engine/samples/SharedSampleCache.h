#pragma once
// Decoded samples that every instance in a process shares, read-only: the
// factory sample files and the built-in sample sets are decoded once while
// any instance holds them, and freed with the last buffer that holds their
// data (when the last instance goes).
//
// A source (a file's channel, an embedded file) is named by a key. The cache
// keeps only weak references to the data, so it never keeps a sample alive
// by itself; the buffers it hands out are ordinary SampleBuffers whose copies
// share data, and whoever frees the last of them frees the data. Players and
// voices free buffers only off the audio thread.
//
// A user's sample never goes through the cache: each load decodes into new
// buffers of its own.

#include "samples/SampleBuffer.h"

#include <functional>
#include <string>
#include <vector>

namespace kqv {

class SharedSampleCache {
public:
    // Fills `buffers` (in place of what it held) with the decoded buffers.
    // False when the source cannot be read.
    using Decoder = std::function<bool(std::vector<SampleBuffer>& buffers)>;

    // The buffers of the source named `key`: copies that share their data
    // with every copy made while any of them lives. When one of them has no
    // live copy (the first call, or after the last one was freed), `decode`
    // decodes the source afresh; buffers of the same length whose data still
    // lives keep that data. A decode that fails caches nothing and the
    // result is false, with `buffers` untouched. Calls are serialised: `decode` runs
    // under the cache's lock, so two instances never decode one source
    // twice. Not for the audio thread.
    static bool obtain(const std::string& key, std::vector<SampleBuffer>& buffers, const Decoder& decode);

    // Sources whose data a buffer still holds (for tests).
    static int liveSourceCount();
};

} // namespace kqv
