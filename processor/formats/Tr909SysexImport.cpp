/*
 * Turns a TR-909 pattern memory dump into patterns in two stages. unpackTr909Sysex finds the
 * packets in the raw bytes and joins their nibble pairs into a 4096-byte memory image.
 * convertTr909Patterns then reads headers, step bytes and accent bytes out of that image at fixed
 * offsets. importTr909Sysex reads a bounded prefix of the file and converts only after at least
 * one byte was unpacked, so a failed import leaves the patterns as they were.
 */
#include "processor/formats/Tr909SysexImport.h"

#include "util/filesafety/RegularFile.h"

#include <cstdio>
#include <cstring>

namespace kqv {
namespace {

constexpr uint8_t kSysexStart = 0xF0;
constexpr uint8_t kSysexEnd = 0xF7;
constexpr uint8_t kRolandId = 0x41;

// Byte offsets inside the pattern memory image.
constexpr int kBankStride = 1024;
constexpr int kSecondStepBytes = 256; // HT, RS, CP, hi-hat, CB, CY after BD..MT
constexpr int kAccentBase = 3072;
constexpr int kAccentBankStride = 256;
constexpr int kHeaderBase = 3968;

// Time scale of each header scale code.
constexpr int8_t kScaleOfCode[4] = {2, 3, 0, 1};

// Step code of a two-bit field: low bit alone 2, high bit alone 1, both 1
// with the flam flag.
uint8_t stepCode(unsigned field)
{
    static constexpr uint8_t codes[4] = {0, 2, 1, 1 | kStepFlamFlag};
    return codes[field & 3u];
}

} // namespace

int unpackTr909Sysex(const uint8_t* raw, int size, bool moreFollows, uint8_t* image)
{
    if (raw == nullptr || image == nullptr)
        return -1;
    // A byte past the end is no byte at all; a message cut there is
    // malformed unless the cut is the reader's and not the file's.
    const auto at = [&](int from, int offset) { return size - from > offset ? int(raw[from + offset]) : -1; };
    int stored = 0;
    int j = 0;
    while (j < size) {
        if (raw[j] != kSysexStart) {
            ++j;
            continue;
        }
        if (size - j < 2)
            return moreFollows ? stored : -1;
        if (raw[j + 1] != kRolandId)
            return -1;
        // After F0 41, the bytes 52 01 mark a data packet; at() keeps these checks inside the
        // buffer when fewer than four bytes remain.
        if (at(j, 2) == 0x52 && at(j, 3) == 0x01) {
            if (size - j < kTr909PacketSize)
                return moreFollows ? stored : -1;
            if (raw[j + kTr909PacketSize - 1] != kSysexEnd)
                return -1;
            const uint8_t* nibbles = raw + j + 5;
            // Each data byte comes from two nibbles, low first: nibbles 0x0A then 0x03 give 0x3A.
            // Storing stops at the image size, so later packets are still checked but their data
            // are dropped.
            for (int d = 0; d < kTr909PacketDataBytes && stored < kTr909ImageSize; ++d)
                image[stored++] = uint8_t((nibbles[2 * d + 1] & 0x0F) << 4 | (nibbles[2 * d] & 0x0F));
            j += kTr909PacketSize;
        } else if (at(j, 2) == 0x54 && at(j, 3) == kSysexEnd) {
            j += 4;
        } else {
            ++j;
        }
    }
    return stored;
}

void convertTr909Patterns(const uint8_t* image, Pattern* patterns)
{
    if (image == nullptr || patterns == nullptr)
        return;
    for (int b = 0; b < kTr909Banks; ++b) {
        for (int j = 0; j < kTr909PatternsPerBank; ++j) {
            Pattern& pattern = patterns[kTr909PatternsPerBank * b + j];
            // Headers sit in eight-byte rows, one row per pattern and two bytes per bank: bank 1,
            // pattern 2 reads byte 3986 and its shuffle at 3987.
            const uint8_t header = image[kHeaderBase + 8 * j + 2 * b];
            const uint8_t shuffle = image[kHeaderBase + 8 * j + 2 * b + 1];
            // The low nibble is the length minus one: header 0x2F gives length 16 and scale code
            // 2, which maps to time scale 0.
            pattern.length = int8_t((header & 15) + 1);
            pattern.scale = kScaleOfCode[(header >> 4) & 3];
            pattern.shuffle = int8_t(shuffle & 15);
            for (int t = 0; t < kTr909Steps; ++t) {
                const int index = kBankStride * b + 16 * j + t;
                const unsigned x = image[index];
                const unsigned y = image[index + kSecondStepBytes];
                const unsigned a = image[kAccentBase + kAccentBankStride * b + 16 * j + t];
                uint8_t* rows = pattern.steps[t].rows;
                rows[AC] = uint8_t(a & 1);
                rows[BD] = stepCode(x);
                rows[SD] = stepCode(x >> 2);
                rows[LT] = stepCode(x >> 4);
                rows[MT] = stepCode(x >> 6);
                rows[HT] = stepCode(y);
                rows[RS] = uint8_t((y >> 2) & 1);
                rows[CP] = uint8_t((y >> 3) & 1);
                rows[CB] = uint8_t((y >> 6) & 1);
                rows[CY] = uint8_t((y >> 7) & 1);
                // Hi-hat bits 3 make an open hat, 1 a closed hat with code 2, and 2 a closed hat
                // with code 1.
                const unsigned hihat = (y >> 4) & 3;
                rows[OH] = hihat == 3 ? 1 : 0;
                rows[CH] = hihat == 1 ? 2 : (hihat == 2 ? 1 : 0);
                rows[PCFRow] = 0;
            }
        }
    }
}

bool importTr909Sysex(Pattern* patterns, const char* path)
{
    if (patterns == nullptr || path == nullptr)
        return false;
    std::FILE* file = openRegularFile(path);
    if (file == nullptr)
        return false;
    static_assert(kTr909SysexReadSize + kTr909ImageSize < 16384, "small enough for the stack");
    uint8_t raw[kTr909SysexReadSize];
    const int size = int(std::fread(raw, 1, sizeof raw, file));
    // A full read cannot tell whether the file ends there, so one more byte is probed; unpack then
    // knows whether a cut packet is the file's fault.
    const bool moreFollows = size == kTr909SysexReadSize && std::fgetc(file) != EOF;
    std::fclose(file);

    uint8_t image[kTr909ImageSize];
    // Zeroed, so any part no packet filled converts as empty steps with length 1.
    std::memset(image, 0, sizeof image);
    if (unpackTr909Sysex(raw, size, moreFollows, image) <= 0)
        return false;
    convertTr909Patterns(image, patterns);
    return true;
}

} // namespace kqv
