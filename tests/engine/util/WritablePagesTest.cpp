// Making pages writable keeps every byte: of the range, of the pages it
// shares with its neighbours, and of a range the process forked with. Kept
// ranges are writable without a fault right after a fork.

#include "util/WritablePages.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<uint8_t> pattern(size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = uint8_t(i * 31 + 7);
    return bytes;
}

TEST(WritablePages, KeepEveryByte)
{
    std::vector<uint8_t> bytes = pattern(5 * 4096 + 123);
    const std::vector<uint8_t> before = bytes;
    kqv::makePagesWritable(bytes.data() + 100, 3 * 4096 + 7); // ends and starts inside pages
    kqv::makePagesWritable(nullptr, 4096);
    kqv::makePagesWritable(bytes.data(), 0);
    EXPECT_EQ(bytes, before);

    // After a fork, in the parent and in the child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        kqv::makePagesWritable(bytes.data(), bytes.size());
        _exit(bytes == before ? 0 : 1);
    }
    kqv::makePagesWritable(bytes.data(), bytes.size());
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(bytes, before);
}

long minorFaultsOfThisThread()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Page faults while one byte of every page of `bytes` is written.
long faultsWriting(std::vector<uint8_t>& bytes)
{
    const long before = minorFaultsOfThisThread();
    for (size_t i = 0; i < bytes.size(); i += 4096)
        bytes[i] = uint8_t(bytes[i] + 1);
    return minorFaultsOfThisThread() - before;
}

bool forkAChildThatEndsAtOnce()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child;
}

TEST(WritablePages, KeptRangesAreWritableAgainRightAfterAFork)
{
    constexpr size_t kPages = 64;
    std::vector<uint8_t> kept = pattern(kPages * 4096);
    std::vector<uint8_t> other = pattern(kPages * 4096);
    std::vector<uint8_t> expected = kept;
    if (!kqv::makePagesWritable(kept.data(), kept.size()))
        GTEST_SKIP() << "the system cannot make pages writable ahead";
    {
        kqv::PagesKeptWritable keep;
        keep.add(kept.data(), kept.size());
        ASSERT_TRUE(forkAChildThatEndsAtOnce());
        EXPECT_LT(faultsWriting(kept), long(kPages / 8));
        EXPECT_GE(faultsWriting(other), long(kPages / 2)) << "a range not kept pays for its pages";
    }
    for (size_t i = 0; i < expected.size(); i += 4096)
        expected[i] = uint8_t(expected[i] + 1);
    EXPECT_EQ(kept, expected);

    // Once the keeper is gone, the range is no longer kept.
    ASSERT_TRUE(forkAChildThatEndsAtOnce());
    EXPECT_GE(faultsWriting(kept), long(kPages / 2));
}

} // namespace
