#pragma once
// Drum patterns of a ReBirth song file (".rbs"). The file is a sequence of
// big-endian chunks (four-character id, 32-bit length, data, a pad byte when
// the length is odd); "CAT " chunks hold a four-character type and nested
// chunks. The "808 " and "909 " chunks each carry 32 pattern records of 194
// bytes (shuffle switch, length, 16 steps of 12 instrument bytes); the 808
// patterns become patterns 0 to 31 played by the 808 voices, the 909 patterns
// patterns 32 to 63 played by the 909 voices. The song's shuffle amount is
// byte 14 of the "GLOB" chunk of the top-level container; a song without one
// leaves the patterns' amounts as they were. "303 " chunks are kept and not
// converted.
//
// The walk is bounded by the file and by each container: a chunk whose
// length runs past its container ends the walk of that container, only the
// bytes that lie inside it are read, containers nest at most
// kMaxRebirthNesting deep (deeper ones are skipped) and one walk visits at
// most kMaxRebirthChunks chunks, so a hostile file is read in bounded time
// whatever its size (a song has a few dozen chunks). An import writes
// nothing unless its chunk holds at least one whole pattern record.

#include "processor/formats/PatternImportTarget.h"

#include <cstdint>
#include <cstdio>

namespace kqv {

constexpr int kRebirth303RecordSize = 1097;
constexpr int kRebirth303RecordCount = 2;
constexpr int kRebirthDrumChunkSize = 6240;
constexpr int kRebirthPatternRecordSize = 194;
constexpr int kRebirthPatternRecords = 32;
constexpr int kRebirthRecordSteps = 16;
constexpr int kRebirthStepBytes = 12;
constexpr int kRebirth808RecordOffset = 30;
constexpr int kRebirth909RecordOffset = 31;
constexpr int kRebirthShuffleAmountByte = 14; // of the "GLOB" chunk
constexpr int kMaxRebirthNesting = 32;
constexpr int kMaxRebirthChunks = 16384;

// One bass-line chunk, cut to its record size.
struct rbs303_t {
    uint8_t bytes[kRebirth303RecordSize];
};

// The chunks one walk found. Counts include chunks that did not fit; the
// sizes are the bytes actually stored of the last chunk of each kind.
struct RebirthChunks {
    rbs303_t bassLines[kRebirth303RecordCount] = {};
    int bassLineSizes[kRebirth303RecordCount] = {};
    int found303 = 0;
    uint8_t drums808[kRebirthDrumChunkSize] = {};
    int drums808Size = 0;
    int found808 = 0;
    uint8_t drums909[kRebirthDrumChunkSize] = {};
    int drums909Size = 0;
    int found909 = 0;
    // The song's shuffle amount, from the top-level container's "GLOB" chunk.
    bool hasShuffleAmount = false;
    uint8_t shuffleAmount = 0;
    int chunksWalked = 0; // every chunk header read, at any depth
};

// Walks the chunks from the file's current position up to `end` (a byte
// offset), storing what it finds in `chunks`. `depth` counts the containers
// around this walk. Returns 1.
int readRebirthChunks(std::FILE* file, long end, RebirthChunks& chunks, int depth = 0);

// Each walks the whole file and converts its chunk into the target: the
// pattern records (each record's first byte switches the pattern's shuffle
// on or off; the amount is the song's, 0 to 127), the part model selects of
// the imported patterns (808 or 909 for all 11 parts) and the pattern
// selection named by the chunk.
// False, with nothing written, when the file cannot be opened or has no
// chunk of the kind with a whole pattern record.
bool importRebirth808Patterns(PatternImportTarget target, const char* path);
bool importRebirth909Patterns(PatternImportTarget target, const char* path);

} // namespace kqv
