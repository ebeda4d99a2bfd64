#pragma once
// Files for the import tests, made byte by byte: ReBirth songs (big-endian
// chunks and the drum machines' pattern records) and TR-909 pattern dumps
// (SysEx packets of nibbles).

#include "processor/formats/RebirthSongImport.h"
#include "processor/formats/Tr909SysexImport.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace kqvtest {

using Bytes = std::vector<uint8_t>;

using kqv::kRebirth808RecordOffset;
using kqv::kRebirth909RecordOffset;
using kqv::kRebirthPatternRecords;
using kqv::kRebirthPatternRecordSize;
using kqv::kRebirthRecordSteps;
using kqv::kRebirthShuffleAmountByte;
using kqv::kRebirthStepBytes;
using kqv::kTr909Banks;
using kqv::kTr909ImageSize;
using kqv::kTr909PacketDataBytes;
using kqv::kTr909PatternsPerBank;

// ---- A small big-endian chunk writer --------------------------------------

inline void putBigEndian32(Bytes& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

// One chunk: id, length (the body's unless declared), body, and a pad byte
// after an odd body unless pad is false.
inline Bytes chunk(const std::string& id, const Bytes& body, std::optional<uint32_t> declared = std::nullopt,
            bool pad = true)
{
    Bytes out(id.begin(), id.end());
    out.resize(4, ' ');
    putBigEndian32(out, declared.value_or(uint32_t(body.size())));
    out.insert(out.end(), body.begin(), body.end());
    if (pad && (body.size() & 1))
        out.push_back(0);
    return out;
}

inline Bytes concat(const std::vector<Bytes>& parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A "CAT " container of the given type around the chunks.
inline Bytes container(const std::string& type, const std::vector<Bytes>& chunks,
                std::optional<uint32_t> declared = std::nullopt)
{
    Bytes body(type.begin(), type.end());
    const Bytes inner = concat(chunks);
    body.insert(body.end(), inner.begin(), inner.end());
    return chunk("CAT ", body, declared);
}

struct Record {
    uint8_t shuffleSwitch = 0; // 0 off, 1 on
    uint8_t length = 16;
    uint8_t steps[kRebirthRecordSteps][kRebirthStepBytes] = {};
};

// The body of an "808 " (record offset 30) or "909 " chunk (offset 31): byte 1
// names the pattern to select, then the 32 records.
inline Bytes drumBody(int recordOffset, uint8_t select, const std::vector<Record>& records)
{
    Bytes body(size_t(recordOffset + kRebirthPatternRecordSize * kRebirthPatternRecords), 0);
    body[0] = 1;
    body[1] = select;
    for (size_t i = 0; i < records.size() && i < size_t(kRebirthPatternRecords); ++i) {
        uint8_t* r = body.data() + recordOffset + kRebirthPatternRecordSize * int(i);
        r[0] = records[i].shuffleSwitch;
        r[1] = records[i].length;
        std::memcpy(r + 2, records[i].steps, sizeof records[i].steps);
    }
    return body;
}

inline Bytes drums808(uint8_t select, const std::vector<Record>& records)
{
    return chunk("808 ", drumBody(kRebirth808RecordOffset, select, records));
}
inline Bytes drums909(uint8_t select, const std::vector<Record>& records)
{
    return chunk("909 ", drumBody(kRebirth909RecordOffset, select, records));
}

constexpr uint8_t kSongShuffle = 71;

// The song settings chunk: byte 14 holds the song's shuffle amount, the
// bytes around it something else.
inline Bytes songSettings(uint8_t shuffleAmount, size_t size = 511)
{
    Bytes body(size, 2);
    if (size > size_t(kRebirthShuffleAmountByte))
        body[size_t(kRebirthShuffleAmountByte)] = shuffleAmount;
    return chunk("GLOB", body);
}

// A song laid out as the program writes them: header and song settings
// chunks, a device container with mixer, two bass lines and the drum chunks,
// and a track list.
inline Bytes song(const std::vector<Bytes>& drumChunks, uint8_t shuffleAmount = kSongShuffle)
{
    std::vector<Bytes> devices = {chunk("MIXR", Bytes(64, 0x40)), chunk("PCF ", Bytes(13, 7)),
                                  chunk("303 ", Bytes(1097, 0x30)), chunk("303 ", Bytes(1097, 0x31))};
    devices.insert(devices.end(), drumChunks.begin(), drumChunks.end());
    return container("RB40", {chunk("HEAD", Bytes(256, 1)), songSettings(shuffleAmount),
                              container("DEVL", devices), container("TRKL", {chunk("TRAK", Bytes(31, 3))})});
}

// Records whose every byte tells where it came from: shuffle on in the odd
// ones, length 1..16, and step bytes that differ per record, step and
// instrument (all below 3, so no 909 flam mapping applies).
inline std::vector<Record> numberedRecords()
{
    std::vector<Record> records(kRebirthPatternRecords);
    for (int i = 0; i < kRebirthPatternRecords; ++i) {
        records[size_t(i)].shuffleSwitch = uint8_t(i & 1);
        records[size_t(i)].length = uint8_t(i % 16 + 1);
        for (int s = 0; s < kRebirthRecordSteps; ++s)
            for (int b = 0; b < kRebirthStepBytes; ++b)
                records[size_t(i)].steps[s][b] = uint8_t((i + s + b) % 3);
    }
    return records;
}


// ---- TR-909 pattern dumps -----------------------------------------------------

constexpr int kTr909DumpPatterns = 128;
using Image = std::vector<uint8_t>;

// One dump packet: F0 41 52 01, a byte the reader passes over, the 256 data
// bytes of image[from...] as nibbles (low first), a checksum byte, F7.
inline Bytes packet(const Image& image, int from)
{
    Bytes out = {0xF0, 0x41, 0x52, 0x01, 0x00};
    uint8_t sum = 0;
    for (int d = 0; d < kTr909PacketDataBytes; ++d) {
        const uint8_t byte = image[size_t(from + d)];
        out.push_back(byte & 0x0F);
        out.push_back(byte >> 4);
        sum = uint8_t(sum + (byte & 0x0F) + (byte >> 4));
    }
    out.push_back(uint8_t(-sum & 0x7F));
    out.push_back(0xF7);
    return out;
}

inline const Bytes kShortMessage = {0xF0, 0x41, 0x54, 0xF7};

// The first `packets` packets of an image, each followed by the short
// message when `withMessages` is set (16 packets so: 8368 bytes).
inline Bytes dump(const Image& image, int packets = 16, bool withMessages = true)
{
    Bytes out;
    for (int p = 0; p < packets; ++p) {
        const Bytes one = packet(image, (p % 16) * kTr909PacketDataBytes);
        out.insert(out.end(), one.begin(), one.end());
        if (withMessages)
            out.insert(out.end(), kShortMessage.begin(), kShortMessage.end());
    }
    return out;
}

// An image whose every pattern is told apart: bank b, pattern j has length
// j + 1, scale code b, shuffle (j + b) & 15, a bass drum (code 2) on step j,
// a clap on step 15 - j and an accent on step b.
inline Image markedImage()
{
    Image image(kTr909ImageSize, 0);
    for (int b = 0; b < kTr909Banks; ++b)
        for (int j = 0; j < kTr909PatternsPerBank; ++j) {
            image[size_t(3968 + 8 * j + 2 * b)] = uint8_t(j | b << 4);
            image[size_t(3969 + 8 * j + 2 * b)] = uint8_t(((j + b) & 15) | 0xA0);
            image[size_t(1024 * b + 16 * j + j)] = 0x01;
            image[size_t(1024 * b + 256 + 16 * j + (15 - j))] = 0x08;
            image[size_t(3072 + 256 * b + 16 * j + b)] = 0x01;
        }
    return image;
}

} // namespace kqvtest
