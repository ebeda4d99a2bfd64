/*
 * Maps engine parameter indices to display names and turns a parameter's 0..1 value into a short
 * status text. getParameterText first tries a switch over the parameters that have their own text,
 * then index families checked with isOneOf and ranges, and otherwise writes a plain percentage.
 * Some texts read a second value, named by parameterTextSource, instead of the value passed in.
 * The local helpers keep float-to-int and double-to-float conversions defined for NaN, infinities
 * and out-of-range values, so any input gives a bounded text.
 */
#include "params/ParameterNames.h"

#include "params/EngineParameter.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace kqv {

namespace {

// Indexed directly by engine parameter; each number comment gives the index of the first entry on
// its line, and "" fills indices without a name, which getParameterName returns as they are.
const char* const kParameterNames[kEngineParameterCount] = {
    // 0
    "LT/LC switch", "MT/MC switch", "HT/HC switch", "RS/CL switch", "CP/MA switch",
    // 5
    "Accent level", "BD level", "BD tone", "BD decay", "SD level", "SD tone", "SD snappy",
    // 12
    "LT/LC level", "LT/LC tuning", "MT/MC level", "MT/MC tuning", "HT/HC level", "HT/HC tuning",
    "RS/CL level", "HC/MA level",
    // 20
    "CB level", "CB tuning", "CY level", "CY tone", "CY decay", "OH level", "OH decay", "CH level",
    // 28
    "PCF Amount", "PCF Switch", "PCF Attack", "PCF Decay", "PCF Mode", "Master Volume",
    "PCF Cutoff", "PCF Resonance", "PCF Mangle", "PCF Drive",
    // 38
    "CY tuning", "BD tuning", "SD tuning", "LT/LC decay", "MT/MC decay", "HT/HC decay",
    "CH decay", "CR tuning", "RD tuning",
    // 47
    "BD select", "SD select", "LT select", "MT select", "HT select", "RS select", "CP select",
    "CB/CR select", "CY select", "OH select", "CH select",
    // 58
    "",
    // 59
    "BD fx", "SD fx", "LT fx", "MT fx", "HT fx", "RS fx", "CP fx", "CB/CR fx", "CY fx", "OH fx",
    "CH fx",
    // 70
    "BD mute", "SD mute", "LT mute", "MT mute", "HT mute", "RS mute", "CP mute", "CB/CR mute",
    "CY mute", "OH mute", "CH mute",
    // 81
    "OH tuning", "CH tuning",
    // 83
    "", "", "", "", "", "", "", "", "", "", "", "",
    // 95
    "RS tuning", "CP tuning",
    // 97
    "BD offset", "SD offset", "LT offset", "MT offset", "HT offset", "RS offset", "CP offset",
    "CB offset", "CY offset", "OH offset", "CH offset",
    // 108
    "BD length", "SD length", "LT length", "HT length", "HC length", "RS length", "CP length",
    "CB length", "CY length", "OH length", "CH length",
    // 119
    "BD attack", "SD attack", "LT attack", "MT attack", "HT attack", "RS attack", "CP attack",
    "CB attack", "CY attack", "OH attack", "CH attack",
    // 130
    "",
    // 131
    "BD pan", "SD pan", "LT pan", "MT pan", "HT pan", "RS pan", "CP pan", "CB pan", "CY pan",
    "OH pan", "CH pan",
    // 142
    "Master Tune", "Master Decay",
    // 144
    "", "", "", "", "", "", "", "", "", "", "",
    // 155
    "BD decay 1", "SD decay 2", "LT decay 3", "MT decay 4", "HT decay 5", "RS decay 6",
    "CP decay 7", "CB decay 8", "CY decay 9", "OH decay 10", "CH decay 11",
};

// Two characters per semitone, starting at C, so the note index 0 to 11 from writeTuneText picks
// its name; naturals carry a dash to keep the width.
const char* const kNoteNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-",
                                    "F#", "G-", "G#", "A-", "A#", "B-"};

// Truncation toward zero that saturates instead of being undefined for NaN
// (0) and for values outside the int range.
int truncateToInt(double v)
{
    // NaN compares false with everything, so it has to be caught first; otherwise both bound tests
    // would fail and int(v) would be undefined.
    if (std::isnan(v))
        return 0;
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    // Reached only for values strictly inside the int range, where the conversion is defined and
    // truncates toward zero: -2.7 gives -2.
    return int(v);
}

// Rounds to single precision; finite values beyond the float range become
// infinities, as IEEE rounding gives, without an out-of-range conversion.
float toFloat(double v)
{
    // Checked in double before narrowing, because converting a finite double beyond the float
    // range is undefined.
    if (v > double(FLT_MAX))
        return INFINITY;
    if (v < -double(FLT_MAX))
        return -INFINITY;
    return float(v);
}

int clampInt(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

bool isOneOf(int index, std::initializer_list<int> list)
{
    for (int i : list)
        if (i == index)
            return true;
    return false;
}

// Decay and attack times: 0.1 s at 0 to 3.4 s at 1, in ms below one second.
void writeTimeText(const char* label, float x, char* out, size_t outSize)
{
    // Linear blend from 0.1 at x = 0 to 3.4 at x = 1: x = 0 gives 100.0 ms, x = 0.25 gives 0.075 +
    // 0.85 = 0.925 s shown as 925.0 ms, and x = 0.5 gives 1.75 s.
    const double shortPart = (1.0 - double(x)) * double(0.1f);
    const float longPart = x * 3.4f;
    const float t = toFloat(shortPart + double(longPart));
    if (t < 1.0f)
        std::snprintf(out, outSize, "%s: %5.1f ms", label, double(t * 1000.0f));
    else
        std::snprintf(out, outSize, "%s: %5.1f s", label, double(t));
}

// Tunings: 0 to 1 spans -12 to +12 semitones around C-3.
void writeTuneText(float x, char* out, size_t outSize)
{
    // f is the offset in semitones, -12 at x = 0 to +12 at x = 1. For x = 0.75, f = 6.0, octave =
    // 6 / 12 + 3 = 3 and note index 6, giving "Tune: F#3 (+6.00 sm)". Integer division truncates
    // toward zero, so f = -6.0 also gives octave 3.
    const float f = toFloat(double(x - 0.5f) * 24.0);
    const int octave = truncateToInt(f) / 12 + 3;
    // The nudge away from zero before truncating lets a value that float rounding leaves a hair
    // short of a whole semitone, such as 5.9999, still count as 6. For negative f the nudge goes
    // downward, so -6.0 truncates to -6.
    const int n = truncateToInt(x < 0.5f ? f - 0.001 : f + 0.001);
    // % keeps the sign of n, so a negative n gives -11..-1, and adding 12 maps it back onto 0..11:
    // n = -6 gives -6, then 6.
    int i = n % 12;
    if (i < 0)
        i += 12;
    if (i > 11)
        i = 11;
    std::snprintf(out, outSize, "Tune: %s%d (%+4.2f sm)", kNoteNames[i], octave, double(f));
}

void writeVolumeText(float x, char* out, size_t outSize)
{
    // written is the length the full text would have. A negative value, or one of at least
    // outSize, means the text failed or was cut; nothing is then appended at out + written, which
    // would lie past the buffer.
    const int written = std::snprintf(out, outSize, "Volume: %2.0f%%", double(x) * 100.0);
    if (written < 0 || size_t(written) >= outSize)
        return;
    char* rest = out + written;
    const size_t restSize = outSize - size_t(written);
    if (x > 0.0f) {
        // Decibels with a +6 offset: x = 1 gives +6.00dB and x = 0.5 about -0.02dB. Zero and
        // negative x take the other branch, where log10 would give -inf or NaN.
        const float db = toFloat(20.0 * double(std::log10(x)) + 6.0);
        std::snprintf(rest, restSize, " (%+.2fdB)", double(db));
    } else {
        std::snprintf(rest, restSize, " (-inf dB)");
    }
}

void writeCutoffText(float x, char* out, size_t outSize)
{
    const double v = x;
    // Exponential of a cubic in x: the exponent runs from about 3.63 at x = 0 to about 9.92 at x =
    // 1, so roughly 38 Hz to 20 kHz.
    const double hz = std::exp(3.55382348974682 * v * v * v - 5.10927176843211 * v * v +
                               7.84564704666656 * v + 3.63197300287164);
    std::snprintf(out, outSize, "Cutoff: %5.0f Hz", hz);
}

void writeModelText(float selectValue, char* out, size_t outSize)
{
    static const char* const kModelNames[4] = {"808", "909", "606", "SPL"};
    // The select value times 16, truncated and clamped to the four names. 0.1 gives 1.6, so index
    // 1. Values of 0.25 and above give 4 or more and stay at index 3, and NaN gives 0.
    const int m = clampInt(truncateToInt(selectValue * 16.0f), 0, 3);
    std::snprintf(out, outSize, "%s", kModelNames[m]);
}

void writePercent(const char* format, float x, char* out, size_t outSize)
{
    const float p = x * 100.0f;
    std::snprintf(out, outSize, format, double(p));
}

} // namespace

const char* getParameterName(int index)
{
    // Any index outside 0..165 gets the empty name instead of reading past the array.
    if (index < 0 || index >= kEngineParameterCount)
        return "";
    return kParameterNames[index];
}

int parameterTextSource(int index)
{
    // The filter mode text reads its own stored value, BD tone reads the BD select, and SD tone
    // and snappy read the SD select. Each select reads itself. These are exactly the indices where
    // getParameterText uses sourceValue.
    switch (index) {
    case kPCFmode:
        return kPCFmode;
    case kBDtone:
        return kBDselect;
    case kSDtone:
    case kSDsnappy:
        return kSDselect;
    default:
        break;
    }
    if (index >= kBDselect && index <= kCHselect)
        return index;
    return -1;
}

void getParameterText(int index, float value, float sourceValue, char* out, size_t outSize)
{
    if (out == nullptr || outSize == 0)
        return;
    // Starts as an empty string, so the buffer holds a terminated text even if a write below
    // fails.
    out[0] = '\0';
    const float x = value;

    // Parameters with their own text return from here; all others fall through to the family
    // checks below.
    switch (index) {
    case kLTSwitch:
        std::snprintf(out, outSize, "%s", x < 0.5f ? " LoConga " : " LoTom ");
        return;
    case kMTSwitch:
        std::snprintf(out, outSize, "%s", x < 0.5f ? " MidConga " : " MidTom ");
        return;
    case kHTSwitch:
        std::snprintf(out, outSize, "%s", x < 0.5f ? " HiConga " : " HiTom ");
        return;
    case kRSSwitch:
        std::snprintf(out, outSize, "%s", x > 0.5f ? " RimShot " : " Claves ");
        return;
    case kCPSwitch:
        std::snprintf(out, outSize, "%s", x > 0.5f ? "Clap" : " Maracas ");
        return;
    case kBDtone:
    case kSDtone:
        // The sample labels show when the select value, truncated, equals 2;
        // select values stay within 0..1, so in practice they never do.
        writePercent(truncateToInt(sourceValue) == 2 ? "Sample offset: %3.1f%%" : "Tone: %3.1f%%", x,
                     out, outSize);
        return;
    case kSDsnappy:
        writePercent(truncateToInt(sourceValue) == 2 ? "Sample filter: %3.1f%%" : "Snappy: %3.1f%%", x,
                     out, outSize);
        return;
    case kPCFattack:
        writeTimeText("Attack", x, out, outSize);
        return;
    case kPCFamount:
        writePercent("Amount: %3.1f%%", x, out, outSize);
        return;
    case kPCFenable:
        std::snprintf(out, outSize, "Enable: %s", x > 0.5f ? "On" : "Off");
        return;
    case kPCFmode: {
        // Reads sourceValue, not value: twice the stored mode, truncated and clamped. So 0.3 gives
        // 0 (BP), and 0.5 or more gives 1 (LP).
        const int k = clampInt(truncateToInt(sourceValue + sourceValue), 0, 1);
        std::snprintf(out, outSize, "%s", k == 0 ? "PCF: BP" : "PCF: LP");
        return;
    }
    case kMasterVolume:
        writeVolumeText(x, out, outSize);
        return;
    case kPCFcutoff:
        writeCutoffText(x, out, outSize);
        return;
    case kPCFresonance:
        writePercent("Reso: %3.1f%%", x, out, outSize);
        return;
    case kPCFmangle:
        writePercent("Distort: %3.1f%%", x, out, outSize);
        return;
    default:
        break;
    }

    // The families are tried in this order. An index in none of them, including any outside
    // 0..165, gets the plain percentage at the end.
    if (isOneOf(index, {kAClevel, kBDlevel, kSDlevel, kLTlevel, kMTlevel, kHTlevel, kRSlevel,
                        kCPlevel, kCBlevel, kCYlevel, kOHlevel, kCHlevel})) {
        writePercent("Level: %3.1f%%", x, out, outSize);
    } else if (isOneOf(index, {kBDdecay, kCYdecay, kOHdecay, kPCFdecay, kLTdecay, kMTdecay,
                               kHTdecay, kCHdecay})) {
        writeTimeText("Decay", x, out, outSize);
    } else if (isOneOf(index, {kLTtuning, kMTtuning, kHTtuning, kCBtuning, kCYtone, kBDtune,
                               kSDtune, kCrashTuning, kRideTune, kOHtuning, kCHtuning})) {
        // kCYtone is listed among the tunings, so the cymbal tone shows as a note and semitones,
        // not as a percentage.
        writeTuneText(x, out, outSize);
    } else if (index >= kBDselect && index <= kCHselect) {
        // Names the stored select value passed as sourceValue; the value argument is not read
        // here.
        writeModelText(sourceValue, out, outSize);
    } else if (index >= kBDfx && index <= kCHfx) {
        // Fx switches and mutes change state only above 0.5: exactly 0.5 shows Off or Active.
        std::snprintf(out, outSize, "%s", x > 0.5f ? "On" : "Off");
    } else if (index >= kBDmute && index <= kCHmute) {
        std::snprintf(out, outSize, "%s", x > 0.5f ? "Muted" : "Active");
    } else {
        // PCF Drive, CY tuning, index 58 and every index without its own text.
        writePercent("%3.1f%%", x, out, outSize);
    }
}

} // namespace kqv
