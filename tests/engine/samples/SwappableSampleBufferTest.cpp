/*
 * Checks that a swappable sample buffer always hands out a readable buffer, empty at first and
 * after a null replacement; that a replaced buffer stays readable until the next replacement; and
 * that failed file loads keep the current one.
 */
#include "samples/SwappableSampleBuffer.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kqv;

namespace {
// Builds a heap buffer of `count` samples all set to `value`, so each replacement can be told
// apart by its length and samples.
std::unique_ptr<SampleBuffer> filled(int count, float value)
{
    auto b = std::make_unique<SampleBuffer>();
    float* samples = b->allocate(count);
    for (int i = 0; i < count; ++i)
        samples[i] = value;
    return b;
}
} // namespace

TEST(SwappableSampleBuffer, ReplacedBufferStaysReadableUntilTheNextReplacement)
{
    SwappableSampleBuffer slot;
    ASSERT_NE(slot.current(), nullptr);
    EXPECT_EQ(slot.current()->length, 0);

    slot.replace(filled(8, 0.5f));
    const SampleBuffer* playing = slot.current(); // what a tick holds
    slot.replace(filled(4, -0.25f));
    // A tick that loaded the old pointer can still finish reading it.
    EXPECT_EQ(playing->length, 8);
    EXPECT_EQ(playing->data[7], 0.5f);
    EXPECT_EQ(slot.current()->length, 4);
    EXPECT_EQ(slot.current()->data[0], -0.25f);

    slot.replace(nullptr); // an empty buffer, never a null one
    ASSERT_NE(slot.current(), nullptr);
    EXPECT_EQ(slot.current()->length, 0);
}

TEST(SwappableSampleBuffer, FailedLoadKeepsWhatWasThere)
{
    SwappableSampleBuffer slot;
    slot.replace(filled(3, 0.75f));
    const SampleBuffer* before = slot.current();
    EXPECT_FALSE(slot.loadFile("/nonexistent/sample.wav", 0));
    EXPECT_FALSE(slot.loadFile(nullptr, 0));
    EXPECT_EQ(slot.current(), before);
    EXPECT_EQ(slot.current()->length, 3);
}
