// Sources in the cache are decoded once while any buffer made from them
// lives, freed with the last such buffer, never kept alive by the cache, and
// a source that cannot be read is not remembered.

#include "samples/SharedSampleCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace kqv;

namespace {

// A decoder of `channels` buffers of `length` samples that counts its runs.
struct CountingDecoder {
    int runs = 0;
    int channels = 1;
    int length = 64;
    bool succeeds = true;

    SharedSampleCache::Decoder operator()()
    {
        return [this](std::vector<SampleBuffer>& out) {
            ++runs;
            if (!succeeds)
                return false;
            out.assign(size_t(channels), SampleBuffer());
            for (int c = 0; c < channels; ++c) {
                float* samples = out[size_t(c)].allocate(length);
                samples[0] = float(c + 1);
                out[size_t(c)].sampleRate = 44100;
            }
            return true;
        };
    }
};

TEST(SharedSampleCache, OneDecodeWhileAnyBufferLivesAndFreedWithTheLast)
{
    const std::string key = "test:shared";
    const int before = SharedSampleCache::liveSourceCount();
    CountingDecoder decoder;
    std::vector<SampleBuffer> first, second;
    ASSERT_TRUE(SharedSampleCache::obtain(key, first, decoder()));
    ASSERT_TRUE(SharedSampleCache::obtain(key, second, decoder()));
    EXPECT_EQ(decoder.runs, 1);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].data.get(), first[0].data.get()) << "one copy of the samples";
    EXPECT_EQ(second[0].length, 64);
    EXPECT_EQ(second[0].sampleRate, 44100);
    EXPECT_TRUE(second[0].loaded);
    EXPECT_EQ(SharedSampleCache::liveSourceCount(), before + 1);

    // The cache holds no reference of its own: the data goes with the last
    // buffer, and the next call decodes afresh.
    std::weak_ptr<const float[]> data = first[0].data;
    first.clear();
    EXPECT_FALSE(data.expired());
    second.clear();
    EXPECT_TRUE(data.expired());
    EXPECT_EQ(SharedSampleCache::liveSourceCount(), before);
    std::vector<SampleBuffer> third;
    ASSERT_TRUE(SharedSampleCache::obtain(key, third, decoder()));
    EXPECT_EQ(decoder.runs, 2);
}

TEST(SharedSampleCache, ASourceThatCannotBeReadIsNotRemembered)
{
    CountingDecoder decoder;
    decoder.succeeds = false;
    std::vector<SampleBuffer> buffers(3);
    EXPECT_FALSE(SharedSampleCache::obtain("test:missing", buffers, decoder()));
    EXPECT_EQ(buffers.size(), 3u) << "untouched";
    decoder.succeeds = true;
    EXPECT_TRUE(SharedSampleCache::obtain("test:missing", buffers, decoder()));
    EXPECT_EQ(decoder.runs, 2);
    EXPECT_EQ(buffers.size(), 1u);
}

TEST(SharedSampleCache, ABufferStillInUseKeepsItsDataWhenTheSourceIsDecodedAgain)
{
    // Of a stereo source only the left channel stays in use (as the 909 bass
    // drum keeps the left channel of its body file). The next instance
    // decodes again for the right one, but shares the left data still held.
    CountingDecoder decoder;
    decoder.channels = 2;
    std::vector<SampleBuffer> first;
    ASSERT_TRUE(SharedSampleCache::obtain("test:stereo", first, decoder()));
    const SampleBuffer left = first[0];
    first.clear();

    std::vector<SampleBuffer> again;
    ASSERT_TRUE(SharedSampleCache::obtain("test:stereo", again, decoder()));
    EXPECT_EQ(decoder.runs, 2);
    EXPECT_EQ(again[0].data.get(), left.data.get());
    EXPECT_EQ(again[1].data[0], 2.0f);
}

} // namespace
