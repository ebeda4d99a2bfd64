#pragma once
// Pattern memory dump of a Roland TR-909 saved as a system-exclusive file
// (".syx"). The dump is a run of 519-byte packets
//   F0 41 52 01 xx, 512 nibbles (low first) = 256 data bytes, xx, F7
// whose data, in order, make a 4096-byte image of the 909's pattern memory:
// three banks of 16 patterns of 16 steps, which become patterns 0 to 47.
// The short message F0 41 54 F7 may sit between packets; other Roland
// messages are passed over; an F0 not followed by 41 spoils the dump.

#include "patterns/Pattern.h"

#include <cstdint>

namespace kqv {

constexpr int kTr909SysexReadSize = 8368; // bytes of the file that are scanned
constexpr int kTr909ImageSize = 4096;
constexpr int kTr909PacketSize = 519;
constexpr int kTr909PacketDataBytes = 256;
constexpr int kTr909Banks = 3;
constexpr int kTr909PatternsPerBank = 16;
constexpr int kTr909Steps = 16;

// Scans `size` bytes of a dump and appends the data of every packet to
// `image` (kTr909ImageSize bytes; data beyond it are dropped). A packet
// that runs past the bytes given is malformed unless `moreFollows` says the
// bytes were cut from a longer file, in which case it is ignored. Returns
// the number of bytes stored in the image, or -1 when the dump is malformed.
int unpackTr909Sysex(const uint8_t* raw, int size, bool moreFollows, uint8_t* image);

// Writes patterns 0 to 47 (bank b, pattern j to pattern 16 b + j) from a
// pattern memory image: length, time scale, shuffle and steps 0 to 15. The
// shuffle switch, flam, spare bytes and steps 16 to 31 are kept.
void convertTr909Patterns(const uint8_t* image, Pattern* patterns);

// Reads the first kTr909SysexReadSize bytes of the file, unpacks its packets
// into a zeroed image and converts it. False, with no pattern changed, when
// the file cannot be opened, the dump is malformed or it holds no packet.
bool importTr909Sysex(Pattern* patterns, const char* path);

} // namespace kqv
