#pragma once
// The result of a costly pure function (pow, exp2, log, sqrt, tanh) for the
// arguments it was last asked for. Voices call such functions every sample
// with controls that mostly stand still; the cache computes the function
// only when an argument changes. Arguments are compared bit for bit, so the
// cached result is exactly what the function returns for them.

#include <cstdint>
#include <cstring>

namespace kqv {

inline uint64_t argumentBits(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

inline uint64_t argumentBits(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

template <typename Result>
class LastResultCache {
public:
    // f(xs...) for one or two float or double arguments.
    template <typename Function, typename... Arguments>
    Result get(Function f, Arguments... xs)
    {
        static_assert(sizeof...(xs) >= 1 && sizeof...(xs) <= 2, "one or two arguments");
        const uint64_t key[2] = {argumentBits(xs)...};
        if (!filled || key[0] != keys[0] || key[1] != keys[1]) {
            keys[0] = key[0];
            keys[1] = key[1];
            result = f(xs...);
            filled = true;
        }
        return result;
    }

private:
    uint64_t keys[2] = {0, 0};
    Result result{};
    bool filled = false;
};

} // namespace kqv
