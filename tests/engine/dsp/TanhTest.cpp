// The engine's tanh against a long double reference: correctly rounded
// nearly everywhere, odd, saturating to exactly +-1, NaN kept.

#include "dsp/Tanh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

using kqv::tanhFloat;

namespace {

float fromBits(uint32_t u)
{
    float f;
    // memcpy reads the bit pattern without breaking aliasing rules.
    std::memcpy(&f, &u, sizeof f);
    return f;
}

int64_t bitsOf(float f)
{
    // The result is widened to 64 bits, so subtracting two patterns cannot overflow; for floats of
    // one sign the difference counts units in the last place.
    int32_t i;
    std::memcpy(&i, &f, sizeof f);
    return i;
}

} // namespace

TEST(Tanh, IsCorrectlyRoundedAlmostEverywhereAndNeverOffByMoreThanOneUnit)
{
    // Every 61st positive float up to 16, from the smallest subnormal on.
    long checked = 0;
    long missed = 0;
    // Stepping 61 patterns at a time covers subnormals through 16 without testing every float.
    for (uint32_t u = 1; u < 0x41800000u; u += 61) {
        const float x = fromBits(u);
        const float want = float(std::tanh(static_cast<long double>(x)));
        const float got = tanhFloat(x);
        ++checked;
        if (got != want) {
            ++missed;
            // A miss may only be the neighbouring float.
            ASSERT_LE(std::llabs(bitsOf(got) - bitsOf(want)), 1) << "x = " << x;
        }
        ASSERT_EQ(tanhFloat(-x), -got) << "x = " << x;
    }
    // Misses must stay below one in a million of the floats checked.
    EXPECT_LT(double(missed), 1e-6 * double(checked)) << missed << " of " << checked;
}

TEST(Tanh, EdgeValues)
{
    // 9.0109139 is the first input checked to saturate to exactly 1; the float just below it must
    // stay under 1.
    EXPECT_EQ(tanhFloat(9.0109139f), 1.0f);
    EXPECT_LT(tanhFloat(9.0109129f), 1.0f);
    EXPECT_EQ(tanhFloat(-1e30f), -1.0f);
    EXPECT_EQ(tanhFloat(std::numeric_limits<float>::infinity()), 1.0f);
    EXPECT_EQ(tanhFloat(-std::numeric_limits<float>::infinity()), -1.0f);
    EXPECT_TRUE(std::isnan(tanhFloat(std::numeric_limits<float>::quiet_NaN())));
    // A tiny input comes back unchanged, and -0 keeps its sign.
    EXPECT_EQ(tanhFloat(1e-30f), 1e-30f);
    EXPECT_TRUE(std::signbit(tanhFloat(-0.0f)));
    EXPECT_EQ(tanhFloat(0.0625f), float(std::tanh(0.0625L)));
}
