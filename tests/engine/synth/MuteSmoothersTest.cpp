// The mute smoothers skip their arithmetic once every smoother has settled
// into its two-value cycle. Against eleven plain smoothers stepped every
// sample, they must give the same gains, bit for bit, through target changes
// (mutes switched at settled and unsettled moments), values set from outside
// and a change of the step factor.

#include "synth/MuteSmoothers.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kqv;

namespace {

struct Event {
    int at;     // sample number
    int part;   // -1: the step factor changes to `value`
    double value;
    bool setValue = false; // the smoother's value is set instead of its target
};

TEST(MuteSmoothers, GiveThePlainSmoothersGainsBitForBit)
{
    // Changes come after the smoothers settled (about 3300 steps), while
    // they move, and in one step together.
    const Event events[] = {
        {5000, 3, 0.0},  {5001, 4, 0.0},   {5400, 3, 1.0},       {12000, 0, 0.0},      {12000, 10, 0.0},
        {12001, 0, 1.0}, {20000, -1, 0.02}, {26000, 7, 0.25, true}, {26500, 7, 0.0, true}, {34000, 2, 0.5},
    };
    MuteSmoothers bank;
    ExpSmoother plain[kPartCount];
    double target[kPartCount];
    for (double& t : target)
        t = 1.0;
    double c = 0.01;
    int cycledSteps = 0;
    size_t next = 0;
    for (int i = 0; i < 40000; ++i) {
        for (; next < std::size(events) && events[next].at == i; ++next) {
            const Event& e = events[next];
            if (e.part < 0) {
                c = e.value;
            } else if (e.setValue) {
                bank.setValue(e.part, e.value);
                plain[e.part].value = e.value;
            } else {
                bank.targetsChange();
                target[e.part] = e.value;
            }
        }
        const double factor = plain[0].stepFactor(c, 1.0);
        const float* gain = bank.next(target, factor);
        for (int k = 0; k < kPartCount; ++k) {
            const float expected = float(plain[k].nextWithFactor(target[k], factor));
            ASSERT_EQ(0, std::memcmp(&expected, &gain[k], sizeof expected)) << "sample " << i << " part " << k;
        }
        cycledSteps += bank.isCycling() ? 1 : 0;
    }
    // The shortcut is taken most of the time.
    EXPECT_GT(cycledSteps, 20000);
    for (int k = 0; k < kPartCount; ++k)
        EXPECT_EQ(plain[k].value, bank.value(k));
}

} // namespace
