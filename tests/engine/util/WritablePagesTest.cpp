// Making pages writable keeps every byte: of the range, of the pages it
// shares with its neighbours, and of a range the process forked with.

#include "util/WritablePages.h"

#include <gtest/gtest.h>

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

} // namespace
