#include "processor/formats/RebirthSongImport.h"

#include "util/filesafety/RegularFile.h"
#include "util/Trace.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace kqv {
namespace {

constexpr uint32_t fourCC(const char (&id)[5])
{
    return uint32_t(uint8_t(id[0])) << 24 | uint32_t(uint8_t(id[1])) << 16 | uint32_t(uint8_t(id[2])) << 8 |
           uint32_t(uint8_t(id[3]));
}

constexpr uint32_t kContainerId = fourCC("CAT ");
constexpr uint32_t k303Id = fourCC("303 ");
constexpr uint32_t k808Id = fourCC("808 ");
constexpr uint32_t k909Id = fourCC("909 ");
constexpr uint32_t kSongSettingsId = fourCC("GLOB");

uint32_t readBigEndian32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

int saturatingIncrement(int count)
{
    return count < INT_MAX ? count + 1 : count;
}

// Reads up to `wanted` bytes at the file's position into `buffer` (at most
// `capacity`); returns how many arrived.
int readInto(std::FILE* file, uint8_t* buffer, int capacity, int64_t wanted)
{
    const size_t count = size_t(std::min<int64_t>(wanted, capacity));
    return int(std::fread(buffer, 1, count, file));
}

// Where each kind of drum chunk goes and what it sets.
struct DrumChunkKind {
    int recordOffset;  // byte of record 0 in the chunk
    int firstPattern;  // engine pattern of record 0
    float modelSelect; // value of every part's model select
    bool remapRows;    // 909 step order and flam codes
};

constexpr DrumChunkKind k808Kind{kRebirth808RecordOffset, 0, 0.0f, false};
constexpr DrumChunkKind k909Kind{kRebirth909RecordOffset, 32, 1.0f / 16.0f, true};

// Engine rows of the 12 step bytes of a 909 record.
constexpr int k909RowOfByte[kRebirthStepBytes] = {AC, BD, SD, LT, MT, HT, RS, CP, CH, OH, CB, CY};

// Applies one 194-byte record to a pattern: length (0 means 1, at most 32),
// the shuffle switch (any value but 0 is on) and, when the song has one, its
// shuffle amount (at most 127), and every step below the record's length. A
// record holds 16 steps; steps beyond them that the length asks for are
// written empty.
void convertRecord(const uint8_t* record, const DrumChunkKind& kind, const RebirthChunks& song, Pattern& pattern)
{
    const int recordLength = record[1];
    const int steps = std::min(recordLength, kMaxPatternSteps);
    pattern.length = int8_t(std::max(steps, 1));
    pattern.shuffleOn = int8_t(record[0] != 0 ? 1 : 0);
    if (song.hasShuffleAmount)
        pattern.shuffle = int8_t(std::min<int>(song.shuffleAmount, 127));
    for (int s = 0; s < steps; ++s) {
        uint8_t* rows = pattern.steps[s].rows;
        std::memset(rows, 0, kRowCount);
        if (s >= kRebirthRecordSteps)
            continue;
        const uint8_t* bytes = record + 2 + kRebirthStepBytes * s;
        for (int b = 0; b < kRebirthStepBytes; ++b)
            rows[kind.remapRows ? k909RowOfByte[b] : b] = bytes[b];
        if (kind.remapRows)
            for (int row = BD; row <= CH; ++row)
                if (rows[row] == 3)
                    rows[row] = 1 | kStepFlamFlag;
    }
}

bool targetIsComplete(const PatternImportTarget& target)
{
    return target.patterns != nullptr && target.parameters != nullptr && target.patternParameters != nullptr;
}

// Walks the whole file; false when it cannot be opened.
bool readSongFile(const char* path, RebirthChunks& chunks)
{
    if (path == nullptr)
        return false;
    std::FILE* file = openRegularFile(path);
    if (file == nullptr)
        return false;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long length = std::ftell(file);
        if (length > 0 && std::fseek(file, 0, SEEK_SET) == 0)
            readRebirthChunks(file, length, chunks);
    }
    std::fclose(file);
    return true;
}

bool importDrumChunk(PatternImportTarget& target, const char* path, const DrumChunkKind& kind)
{
    if (!targetIsComplete(target))
        return false;
    auto chunks = std::make_unique<RebirthChunks>();
    if (!readSongFile(path, *chunks))
        return false;
    const bool is909 = kind.remapRows;
    const int found = is909 ? chunks->found909 : chunks->found808;
    const uint8_t* data = is909 ? chunks->drums909 : chunks->drums808;
    const int size = is909 ? chunks->drums909Size : chunks->drums808Size;
    if (found == 0 || size < kind.recordOffset)
        return false;
    const int records = std::min((size - kind.recordOffset) / kRebirthPatternRecordSize, kRebirthPatternRecords);
    if (records == 0)
        return false;

    const int selected = is909 ? 32 + (data[1] & 31) : std::min<int>(data[1], 127);

    // The file is read whole before the engine is touched; the change then
    // converts each record into its pattern (a record keeps some of the
    // pattern's fields) and sets the model selects. Room for every
    // automation point the selects may record (the PCF row in write mode)
    // is made before, so the change itself allocates nothing.
    std::vector<AutomationPoint> recorded;
    recorded.reserve(size_t(records) * kPartCount);
    commitChanges(target.commit, [&] {
        for (int i = 0; i < records; ++i) {
            target.selectPattern(kind.firstPattern + i);
            for (int part = 0; part < kPartCount; ++part)
                target.setParameter(kBDselect + part, kind.modelSelect, recorded);
            target.selectPattern(selected);
            convertRecord(data + kind.recordOffset + kRebirthPatternRecordSize * i, kind, *chunks,
                          target.patterns[kind.firstPattern + i]);
        }
        target.automation.recordAll(recorded.data(), int(recorded.size()));
    });
    return true;
}

} // namespace

int readRebirthChunks(std::FILE* file, long end, RebirthChunks& chunks, int depth)
{
    if (file == nullptr)
        return 1;
    int64_t position = std::ftell(file);
    if (position < 0)
        return 1;
    while (position < end && end - position >= 8 && chunks.chunksWalked < kMaxRebirthChunks) {
        uint8_t header[8];
        if (std::fread(header, 1, sizeof header, file) != sizeof header)
            break;
        ++chunks.chunksWalked;
        const uint32_t id = readBigEndian32(header);
        const uint32_t length = readBigEndian32(header + 4);
        trace("KQV: RB Import: fo: %d id: %d size: %d\n", int(std::min<int64_t>(position, INT_MAX)),
              int32_t(id), int32_t(length));
        const int64_t dataStart = position + 8;
        const int64_t inside = std::min<int64_t>(length, end - dataStart); // data bytes within the walk

        if (id == kContainerId) {
            uint8_t type[4];
            if (depth < kMaxRebirthNesting && inside >= 4 && std::fread(type, 1, sizeof type, file) == sizeof type)
                readRebirthChunks(file, long(dataStart + inside), chunks, depth + 1);
        } else if (id == k303Id) {
            trace("reading...\n");
            if (chunks.found303 < kRebirth303RecordCount) {
                const int slot = chunks.found303;
                chunks.bassLineSizes[slot] = readInto(file, chunks.bassLines[slot].bytes, kRebirth303RecordSize, inside);
            }
            chunks.found303 = saturatingIncrement(chunks.found303);
            trace("303 chunk, found303 = %d,  sizeof(rbs303_t) = %d\n", chunks.found303, int(sizeof(rbs303_t)));
        } else if (id == k808Id) {
            chunks.drums808Size = readInto(file, chunks.drums808, kRebirthDrumChunkSize, inside);
            chunks.found808 = saturatingIncrement(chunks.found808);
            trace("808 chunk\n");
        } else if (id == k909Id) {
            chunks.drums909Size = readInto(file, chunks.drums909, kRebirthDrumChunkSize, inside);
            chunks.found909 = saturatingIncrement(chunks.found909);
            trace("909 chunk\n");
        } else if (id == kSongSettingsId && depth == 1) {
            // Song settings sit directly in the file's container.
            uint8_t settings[kRebirthShuffleAmountByte + 1];
            if (readInto(file, settings, int(sizeof settings), inside) == int(sizeof settings)) {
                chunks.hasShuffleAmount = true;
                chunks.shuffleAmount = settings[kRebirthShuffleAmountByte];
            }
        }

        position = dataStart + int64_t(length) + int64_t(length & 1u);
        if (position >= end || std::fseek(file, long(position), SEEK_SET) != 0)
            break;
    }
    return 1;
}

bool importRebirth808Patterns(PatternImportTarget target, const char* path)
{
    return importDrumChunk(target, path, k808Kind);
}

bool importRebirth909Patterns(PatternImportTarget target, const char* path)
{
    return importDrumChunk(target, path, k909Kind);
}

} // namespace kqv
