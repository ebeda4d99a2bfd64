#include "samples/SharedSampleCache.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace kqv {
namespace {

// What the cache keeps of one buffer: its fields without the data, and a
// weak reference to the data.
struct CachedBuffer {
    SampleBuffer shape;
    std::weak_ptr<const float[]> data;
    bool hasData = false;
};

struct Cache {
    std::mutex lock;
    std::unordered_map<std::string, std::vector<CachedBuffer>> sources;
};

Cache& cache()
{
    static Cache instance;
    return instance;
}

// Copies of the cached buffers sharing their data; false when a buffer's
// data has been freed.
bool copiesOf(const std::vector<CachedBuffer>& cached, std::vector<SampleBuffer>& out)
{
    std::vector<SampleBuffer> copies;
    copies.reserve(cached.size());
    for (const CachedBuffer& c : cached) {
        copies.push_back(c.shape);
        if (c.hasData && !(copies.back().data = c.data.lock()))
            return false;
    }
    out = std::move(copies);
    return true;
}

// A source decoded again because some of its buffers had gone: the buffers
// whose data still lives keep that data, so no sample is held twice.
void keepLiveData(const std::vector<CachedBuffer>& cached, std::vector<SampleBuffer>& decoded)
{
    for (size_t i = 0; i < cached.size() && i < decoded.size(); ++i) {
        if (!cached[i].hasData || cached[i].shape.length != decoded[i].length)
            continue;
        if (auto live = cached[i].data.lock())
            decoded[i].data = std::move(live);
    }
}

bool anyDataLives(const std::vector<CachedBuffer>& cached)
{
    return std::any_of(cached.begin(), cached.end(),
                       [](const CachedBuffer& c) { return c.hasData && !c.data.expired(); });
}

} // namespace

bool SharedSampleCache::obtain(const std::string& key, std::vector<SampleBuffer>& buffers, const Decoder& decode)
{
    Cache& c = cache();
    std::lock_guard<std::mutex> guard(c.lock);
    auto found = c.sources.find(key);
    if (found != c.sources.end() && copiesOf(found->second, buffers))
        return true;

    std::vector<SampleBuffer> decoded;
    if (!decode || !decode(decoded)) {
        if (found != c.sources.end())
            c.sources.erase(found);
        return false;
    }
    if (found != c.sources.end())
        keepLiveData(found->second, decoded);
    std::vector<CachedBuffer> cached(decoded.size());
    for (size_t i = 0; i < decoded.size(); ++i) {
        cached[i].shape = decoded[i];
        cached[i].shape.data.reset();
        cached[i].data = decoded[i].data;
        cached[i].hasData = decoded[i].data != nullptr;
    }
    // Sources whose last buffer has gone are forgotten.
    for (auto it = c.sources.begin(); it != c.sources.end();)
        it = anyDataLives(it->second) ? std::next(it) : c.sources.erase(it);
    c.sources[key] = std::move(cached);
    buffers = std::move(decoded);
    return true;
}

int SharedSampleCache::liveSourceCount()
{
    Cache& c = cache();
    std::lock_guard<std::mutex> guard(c.lock);
    return int(std::count_if(c.sources.begin(), c.sources.end(),
                             [](const auto& source) { return anyDataLives(source.second); }));
}

} // namespace kqv
