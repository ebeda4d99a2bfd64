/*
 * Checks the parameter name table and the text formatter. getParameterName gives a fixed name, or
 * an empty string, for each index. parameterTextSource names the parameter whose stored value
 * picks another parameter's wording. getParameterText renders a value, together with that source
 * value, into the caller's buffer. The tests pin exact names and texts, then sweep every index
 * with in-range and non-finite values. Each text must be non-empty, shorter than
 * kParameterTextSize, and never written past the size it is given.
 */
#include "params/EngineParameter.h"
#include "params/ParameterNames.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace kqv;

namespace {

// Formats into a buffer of exactly kParameterTextSize bytes and copies it up to the first NUL, so
// every expected text in these tests must be shorter than that size; source defaults to 0 for
// parameters whose wording reads nothing else.
std::string textOf(int index, float value, float source = 0.0f)
{
    char buffer[kParameterTextSize];
    getParameterText(index, value, source, buffer, sizeof(buffer));
    return buffer;
}

} // namespace

TEST(ParameterNames, EmptyEntriesSpotChecksAndLength)
{
    // Indices with no name give an empty string rather than null, so STREQ can compare them; this
    // covers negatives, the first index past the table and the int extremes.
    for (int index : {58, 83, 90, 94, 130, 144, 150, 154, -1, 166, 255, INT_MIN, INT_MAX})
        EXPECT_STREQ(getParameterName(index), "") << index;

    const std::vector<std::pair<int, const char*>> names = {
        {0, "LT/LC switch"}, {5, "Accent level"},  {19, "HC/MA level"},  {33, "Master Volume"},
        {35, "PCF Resonance"}, {45, "CR tuning"},  {54, "CB/CR select"}, {57, "CH select"},
        {59, "BD fx"},       {80, "CH mute"},      {82, "CH tuning"},    {95, "RS tuning"},
        {96, "CP tuning"},   {107, "CH offset"},   {111, "HT length"},   {112, "HC length"},
        {129, "CH attack"},  {131, "BD pan"},      {142, "Master Tune"}, {143, "Master Decay"},
        {155, "BD decay 1"}, {164, "OH decay 10"}, {165, "CH decay 11"},
    };
    for (const auto& [index, name] : names)
        EXPECT_STREQ(getParameterName(index), name) << index;

    // Only the valid range is scanned. The longest name must equal kLongestParameterName exactly,
    // so adding a longer name means raising that constant.
    size_t longest = 0;
    int named = 0;
    for (int i = 0; i < kEngineParameterCount; ++i) {
        const size_t length = std::strlen(getParameterName(i));
        longest = std::max(longest, length);
        named += length > 0 ? 1 : 0;
    }
    EXPECT_EQ(longest, size_t(kLongestParameterName));
    // The expected count is the table size less its empty entries, written as separate subtracted
    // groups; a new empty slot or a new name changes this sum.
    EXPECT_EQ(named, kEngineParameterCount - 1 - 12 - 1 - 11);
}

TEST(ParameterNames, TextSources)
{
    // Select parameters and the filter mode read their own stored value, while tone and snappy
    // read their part's select; the other indices checked here have no source and give -1, as do
    // out-of-range indices.
    EXPECT_EQ(parameterTextSource(kPCFmode), kPCFmode);
    EXPECT_EQ(parameterTextSource(kBDselect), kBDselect);
    EXPECT_EQ(parameterTextSource(kCHselect), kCHselect);
    EXPECT_EQ(parameterTextSource(kBDtone), kBDselect);
    EXPECT_EQ(parameterTextSource(kSDtone), kSDselect);
    EXPECT_EQ(parameterTextSource(kSDsnappy), kSDselect);
    for (int index : {-1, 0, 6, 31, 33, 58, 100, 166})
        EXPECT_EQ(parameterTextSource(index), -1) << index;
}

TEST(ParameterNames, ValueTexts)
{
    struct Case {
        int index;
        float value;
        float source; // effective value of the parameter the text reads
        const char* text;
    };
    // The decay and attack cases fit 100 ms + 3300 ms × x, shown in ms below one second and in
    // seconds from there: 0.25 gives 925.0 ms, and 0.3 gives 1090 ms, printed as 1.1 s. Tunings
    // map x to (x − 0.5) × 24 semitones, so 0.45 gives −1.20 and 0.75 gives +6.00. Volume reads
    // 20·log10(x) + 6 dB, so 0.5 gives −6.02 + 6 = −0.02 dB, and zero or below reads −inf. A
    // source of 2.0 or 2.5 turns the tone and snappy texts into the sample wordings.
    const Case cases[] = {
        // Switches: the tom switches test "below 0.5", RS and CP "above 0.5".
        {0, 0.5f, 0, " LoTom "},
        {0, 0.49f, 0, " LoConga "},
        {1, 0.0f, 0, " MidConga "},
        {2, 1.0f, 0, " HiTom "},
        {3, 0.5f, 0, " Claves "},
        {3, 0.51f, 0, " RimShot "},
        {4, 1.0f, 0, "Clap"},
        {4, 0.5f, 0, " Maracas "},
        // Percentages.
        {kAClevel, 0.0f, 0, "Level: 0.0%"},
        {kBDlevel, 0.755f, 0, "Level: 75.5%"},
        {kCPlevel, 1.0f, 0, "Level: 100.0%"},
        {kCHlevel, 0.25f, 0, "Level: 25.0%"},
        {kBDtone, 0.5f, 0.0f, "Tone: 50.0%"},
        {kSDtone, 0.25f, 0.125f, "Tone: 25.0%"},
        {kSDsnappy, 0.5f, 0.1875f, "Snappy: 50.0%"},
        {kBDtone, 0.5f, 2.5f, "Sample offset: 50.0%"},
        {kSDtone, 0.125f, 2.0f, "Sample offset: 12.5%"},
        {kSDsnappy, 0.5f, 2.0f, "Sample filter: 50.0%"},
        {kPCFamount, 0.5f, 0, "Amount: 50.0%"},
        {kPCFresonance, 0.5f, 0, "Reso: 50.0%"},
        {kPCFmangle, 0.25f, 0, "Distort: 25.0%"},
        {kDrive, 0.5f, 0, "50.0%"},
        {kCYtuning, 0.5f, 0, "50.0%"},
        {kFlamAmount, 1.0f, 0, "100.0%"},
        {100, 0.3f, 0, "30.0%"},
        {165, 0.0f, 0, "0.0%"},
        {-1, 0.5f, 0, "50.0%"},
        {166, 0.5f, 0, "50.0%"},
        // Times.
        {kBDdecay, 0.25f, 0, "Decay: 925.0 ms"},
        {kBDdecay, 0.3f, 0, "Decay:   1.1 s"},
        {kCYdecay, 0.0f, 0, "Decay: 100.0 ms"},
        {kCHdecay, 1.0f, 0, "Decay:   3.4 s"},
        {kPCFdecay, 0.1f, 0, "Decay: 430.0 ms"},
        {kPCFattack, 0.0f, 0, "Attack: 100.0 ms"},
        {kPCFattack, 1.0f, 0, "Attack:   3.4 s"},
        // Tunings; between -1 and -11 semitones the octave reads one too high.
        {kLTtuning, 0.5f, 0, "Tune: C-3 (+0.00 sm)"},
        {kBDtune, 0.0f, 0, "Tune: C-2 (-12.00 sm)"},
        {kCHtuning, 1.0f, 0, "Tune: C-4 (+12.00 sm)"},
        {kCYtone, 0.25f, 0, "Tune: F#3 (-6.00 sm)"},
        {kMTtuning, 0.75f, 0, "Tune: F#3 (+6.00 sm)"},
        {kCBtuning, 0.45f, 0, "Tune: B-3 (-1.20 sm)"},
        {kSDtune, 0.55f, 0, "Tune: C#3 (+1.20 sm)"},
        {kCrashTuning, 0.0f, 0, "Tune: C-2 (-12.00 sm)"},
        {kRideTune, 0.5f, 0, "Tune: C-3 (+0.00 sm)"},
        {kOHtuning, 0.5f + 7.0f / 24.0f, 0, "Tune: G-3 (+7.00 sm)"},
        {kHTtuning, 0.5f + 11.0f / 24.0f, 0, "Tune: B-3 (+11.00 sm)"},
        // Filter switch and mode; the mode follows the stored value, not x.
        {kPCFenable, 0.5f, 0, "Enable: Off"},
        {kPCFenable, 1.0f, 0, "Enable: On"},
        {kPCFmode, 1.0f, 0.25f, "PCF: BP"},
        {kPCFmode, 1.0f, 0.49f, "PCF: BP"},
        {kPCFmode, 0.0f, 0.5f, "PCF: LP"},
        {kPCFmode, 0.0f, 7.0f, "PCF: LP"},
        {kPCFmode, 1.0f, -3.0f, "PCF: BP"},
        // Volume and cutoff.
        {kMasterVolume, 0.0f, 0, "Volume:  0% (-inf dB)"},
        {kMasterVolume, 1.0f, 0, "Volume: 100% (+6.00dB)"},
        {kMasterVolume, 0.5f, 0, "Volume: 50% (-0.02dB)"},
        {kMasterVolume, -0.5f, 0, "Volume: -50% (-inf dB)"},
        {kPCFcutoff, 0.0f, 0, "Cutoff:    38 Hz"},
        {kPCFcutoff, 1.0f, 0, "Cutoff: 20377 Hz"},
        // Models follow the stored select value, not x.
        {kBDselect, 0.9f, 0.0f, "808"},
        {kSDselect, 0.9f, 0.0625f, "909"},
        {kBDselect, 0.0f, 0.125f, "606"},
        {kCPselect, 0.0f, 0.1875f, "SPL"},
        {kCBselect, 0.0f, 0.3125f, "SPL"},
        {kCHselect, 0.0f, 0.5f, "SPL"},
        {kOHselect, 0.0f, -1.0f, "808"},
        // Routing switches.
        {kBDfx, 1.0f, 0, "On"},
        {kCHfx, 0.5f, 0, "Off"},
        {kBDmute, 0.75f, 0, "Muted"},
        {kCHmute, 0.0f, 0, "Active"},
    };
    // Each case passes its own source, so the mode and model rows show the text following source
    // and ignoring value: kPCFmode with value 1.0 but source 0.5 reads LP. Indices without special
    // wording, including -1 and 166, fall back to a bare percentage.
    for (const auto& c : cases)
        EXPECT_EQ(textOf(c.index, c.value, c.source), c.text) << "index " << c.index << " value " << c.value;
}

TEST(ParameterNames, TextsOfValuesInRangeFitTheBuffer)
{
    // Sweeps two indices past each end of the table, 201 evenly spaced values from 0 to 1, and
    // select-like sources, so every wording and the fallback are reached.
    for (int index = -2; index <= kEngineParameterCount + 1; ++index) {
        for (int k = 0; k <= 200; ++k) {
            for (float source : {0.0f, 0.0625f, 0.125f, 0.1875f, 0.5f, 1.0f}) {
                const float x = float(k) / 200.0f;
                char buffer[128];
                // The formatter is told the whole 128 bytes, so this checks that the texts
                // themselves stay shorter than kParameterTextSize, not just that the output gets
                // cut. The 'x' fill means an unterminated result measures 128 and fails.
                std::memset(buffer, 'x', sizeof(buffer));
                getParameterText(index, x, source, buffer, sizeof(buffer));
                const size_t length = strnlen(buffer, sizeof(buffer));
                ASSERT_LT(length, size_t(kParameterTextSize)) << index << " " << x << ": " << buffer;
                // Every index, out-of-range ones included, must produce some text.
                ASSERT_GT(length, 0u) << index << " " << x;
            }
        }
    }
}

TEST(ParameterNames, WildValuesGiveBoundedTexts)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The list holds NaN of both signs, infinities, values beyond the int range such as 3e9, the
    // float extremes and the denormal 1e-40. These reach the casts and rounding inside the
    // formatter, and each is also used as the source.
    const float wild[] = {nan, -nan, inf, -inf, 1e30f, -1e30f, std::numeric_limits<float>::max(),
                          -std::numeric_limits<float>::max(), 3e9f, -3e9f, 1e-40f};
    for (int index = -1; index <= kEngineParameterCount; ++index) {
        for (float value : wild) {
            for (float source : wild) {
                // Canaries on both sides of the buffer catch any write outside it.
                char guarded[kParameterTextSize + 32];
                std::memset(guarded, '#', sizeof(guarded));
                // out sits 16 bytes into guarded, leaving 16 canary bytes before it and 16 after
                // its kParameterTextSize bytes.
                char* out = guarded + 16;
                getParameterText(index, value, source, out, kParameterTextSize);
                ASSERT_LT(strnlen(out, kParameterTextSize), size_t(kParameterTextSize));
                for (int i = 0; i < 16; ++i) {
                    ASSERT_EQ(guarded[i], '#');
                    ASSERT_EQ(guarded[16 + kParameterTextSize + i], '#');
                }
            }
        }
    }

    // Finite wild values still read sensibly where the text has room.
    // Saturated octave and note; the semitones are cut at the buffer's end.
    EXPECT_EQ(textOf(kBDtune, 1e30f).rfind("Tune: G-178956973 (+2", 0), 0u);
    // A NaN tuning still prints the note as C-3, while the semitone figure shows nan.
    EXPECT_EQ(textOf(kBDtune, std::numeric_limits<float>::quiet_NaN()), "Tune: C-3 (+nan sm)");
    EXPECT_EQ(textOf(kPCFcutoff, 1e30f), "Cutoff:   inf Hz");
    // An infinite select source reads as the sample model and a NaN one as 808, like the negative
    // source in ValueTexts.
    EXPECT_EQ(textOf(kBDselect, 0.0f, std::numeric_limits<float>::infinity()), "SPL");
    EXPECT_EQ(textOf(kBDselect, 0.0f, std::numeric_limits<float>::quiet_NaN()), "808");
}

TEST(ParameterNames, SmallBuffersAreCutAndTerminated)
{
    char buffer[16];
    std::memset(buffer, '#', sizeof(buffer));
    // A zero size must leave the buffer untouched, not even writing a terminator.
    getParameterText(kPCFcutoff, 0.5f, 0.0f, buffer, 0); // nothing written
    EXPECT_EQ(buffer[0], '#');
    // Size 1 holds only the terminator.
    getParameterText(kMasterVolume, 1.0f, 0.0f, buffer, 1);
    EXPECT_STREQ(buffer, "");
    // Size 8 keeps the first 7 characters plus the NUL.
    getParameterText(kMasterVolume, 1.0f, 0.0f, buffer, 8);
    EXPECT_STREQ(buffer, "Volume:");
    getParameterText(kMasterVolume, 1.0f, 0.0f, buffer, 13); // cut between the two parts
    EXPECT_STREQ(buffer, "Volume: 100%");
    // Cut inside the decibel part, 15 characters remain.
    getParameterText(kMasterVolume, 1.0f, 0.0f, buffer, 16);
    EXPECT_STREQ(buffer, "Volume: 100% (+");
    // A null buffer with a nonzero size must be ignored.
    getParameterText(kMasterVolume, 1.0f, 0.0f, nullptr, 32); // no crash
}
