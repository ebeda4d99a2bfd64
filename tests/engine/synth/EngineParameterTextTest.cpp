/*
 * Checks the engine's parameter names and texts. Names come from a static call, fit a buffer of
 * kLongestParameterName plus one, are empty for the indices tested below, and are cut and
 * terminated in a short buffer. Texts are compared against a case table, and a sweep of NaN,
 * infinite and huge values checks that no text writes past the size it is given.
 */
#include "synth/Synth808.h"

#include "params/ParameterNames.h"
#include "support/TraceSilencer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

using namespace kqv;

namespace {

TEST(EngineParameterText, NamesNeedNoEngineAndFitTheirBuffer)
{
    // Each pass fills the buffer with '#' first, so a name left unterminated would show as a
    // length above the limit.
    char name[kLongestParameterName + 1];
    size_t longest = 0;
    for (int index = 0; index < kEngineParameterCount; ++index) {
        std::memset(name, '#', sizeof name);
        Synth808::getParameterName(index, name);
        longest = std::max(longest, std::strlen(name));
    }
    // This is an equality, not a bound, so the constant must match the length of some actual name.
    EXPECT_EQ(longest, size_t(kLongestParameterName));

    for (int index : {58, 90, 130, 150, -1, 166}) {
        Synth808::getParameterName(index, name);
        EXPECT_STREQ(name, "") << index;
    }
    Synth808::getParameterName(164, name);
    EXPECT_STREQ(name, "OH decay 10");

    // The size of the four-byte array limits the copy, so the name of parameter 33 keeps three
    // characters and its terminator.
    char small[4];
    Synth808::getParameterName(33, small);
    EXPECT_STREQ(small, "Mas");
    Synth808::getParameterName(33, nullptr, 16); // no crash
}

// Texts of the engine: plain ones read the value passed, the filter mode and
// the model selects read the stored value of the current pattern while
// per-pattern values are on, else the current value.
TEST(EngineParameterText, TextsReadTheEffectiveStoredValue)
{
    kqvtest::TraceSilencer quiet;
    auto engine = std::make_unique<Synth808>();
    // Pattern 4 is made current so that the values written to patternParameters[4] are the stored
    // ones the texts read.
    engine->selectPattern(4);

    struct Case {
        int index;
        float value;
        int usePatternParameters;
        float stored;  // the current pattern's stored value of the text's source
        float current; // the current value of the source
        const char* text;
    };
    // Plain texts read the value passed: the kBDtone case stores 2.0 yet shows 50.0% for the
    // passed 0.5. The kBDselect case passes 0.9 but names the model for its stored 0.125. Decay
    // switches from milliseconds to seconds between 0.25 and 0.3.
    const Case cases[] = {
        {0, 0.5f, 1, 0, 0, " LoTom "},
        {3, 0.5f, 1, 0, 0, " Claves "},
        {8, 0.25f, 1, 0, 0, "Decay: 925.0 ms"},
        {8, 0.3f, 1, 0, 0, "Decay:   1.1 s"},
        {33, 0.0f, 1, 0, 0, "Volume:  0% (-inf dB)"},
        {33, 1.0f, 1, 0, 0, "Volume: 100% (+6.00dB)"},
        {13, 0.25f, 1, 0, 0, "Tune: F#3 (-6.00 sm)"},
        {kPCFmode, 0.9f, 1, 0.3f, 0.9f, "PCF: BP"},
        {kPCFmode, 0.0f, 1, 0.6f, 0.0f, "PCF: LP"},
        {kPCFmode, 0.0f, 0, 0.0f, 0.7f, "PCF: LP"},
        {kBDselect, 0.9f, 1, 0.125f, 0.0f, "606"},
        {kCHselect, 0.0f, 1, 0.0625f, 0.0f, "909"},
        {kSDselect, 0.0f, 1, 0.3125f, 0.0f, "SPL"},
        {kSDselect, 0.0f, 0, 0.3125f, 0.1875f, "SPL"},
        {kSDselect, 0.5f, 0, 0.3125f, 0.0f, "808"},
        {kBDtone, 0.5f, 1, 2.0f, 0.0f, "Sample offset: 50.0%"},
        {kSDsnappy, 0.25f, 1, 0.125f, 0.0f, "Snappy: 25.0%"},
    };
    for (const Case& c : cases) {
        // A negative source means the text has no stored value, so the setup below is skipped.
        const int source = parameterTextSource(c.index);
        engine->usePatternParameters = c.usePatternParameters;
        if (source >= 0) {
            engine->patternParameters[4][source] = c.stored;
            engine->patternParameters[0][source] = 0.99f; // another pattern's value is never read
            engine->parameters[source].value = c.current;
        }
        char text[kParameterTextSize];
        engine->getParameterText(c.index, c.value, text);
        EXPECT_STREQ(text, c.text) << "index " << c.index << " value " << c.value;
    }
}

TEST(EngineParameterText, WildValuesStayInTheBuffer)
{
    kqvtest::TraceSilencer quiet;
    auto engine = std::make_unique<Synth808>();
    const float wild[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), 1e30f, -3e9f};
    for (int index = -1; index <= kEngineParameterCount; ++index)
        for (float v : wild) {
            // std::max keeps the store at index 0 when the source is negative, so the array is
            // never indexed below zero.
            engine->patternParameters[0][std::max(0, parameterTextSource(index))] = v;
            char guarded[kParameterTextSize + 8];
            std::memset(guarded, '#', sizeof guarded);
            // The size passed is eight bytes short of the buffer, so any write beyond it lands on
            // the '#' guard bytes.
            engine->getParameterText(index, v, guarded, kParameterTextSize);
            // strnlen below the size proves that a terminator lies inside the allowed bytes.
            ASSERT_LT(strnlen(guarded, kParameterTextSize), size_t(kParameterTextSize));
            for (size_t i = kParameterTextSize; i < sizeof guarded; ++i)
                ASSERT_EQ(guarded[i], '#');
        }
}

} // namespace
