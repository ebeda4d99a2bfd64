#pragma once
// A pattern record with guard bytes on both sides, to see writes outside it.

#include "patterns/Pattern.h"

#include <cstdint>
#include <cstring>

namespace kqvtest {

struct GuardedPattern {
    uint8_t before[64];
    kqv::Pattern pattern;
    uint8_t after[64];

    explicit GuardedPattern(const kqv::Pattern& p) : pattern(p)
    {
        std::memset(before, 0xA5, sizeof(before));
        std::memset(after, 0x5A, sizeof(after));
    }
    bool guardsIntact() const
    {
        for (uint8_t b : before)
            if (b != 0xA5)
                return false;
        for (uint8_t b : after)
            if (b != 0x5A)
                return false;
        return true;
    }
};

} // namespace kqvtest
