#pragma once
// The journal of a set's save (FileReplacement.h): what it records of every
// file of the set, so that recovery (ReplacementLeftovers.h) can tell each
// file it finds, byte for byte, as that save's or not.
//
// For each target: its plain name in the folder, whether it had an old
// file, and the size and SHA-256 digest of its new content and of its old
// file, where there was one. The text is fields ended by a NUL: a format
// mark, the save's digits, the count of targets, then per target "o" (it
// had an old file) or "a" (it had none), its name, the new content's size
// and digest, the old file's size and digest (both empty for "a"); then
// "end" and a checksum of all before it. Sizes are decimal, digests 64
// lower-case hex digits; there is one text for each journal.
//
// Journals that earlier versions wrote ("kqv-set 3") name their targets
// but record nothing of their bytes: they are read for their names only,
// so that what they stand for keeps those names from loading.

#include "util/Sha256.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kqv {

// What a file held, as a journal records it.
struct RecordedContent {
    uint64_t size = 0;
    Sha256Digest digest{};

    bool operator==(const RecordedContent& o) const { return size == o.size && digest == o.digest; }
    bool operator!=(const RecordedContent& o) const { return !(*this == o); }
};

RecordedContent recordedContentOf(const std::string& bytes);

// A file of a set is read to be checked against its record only up to this
// size, well past the largest file of a patch (256 KiB of automation); a
// larger one never matches, so a journal cannot make recovery read much.
constexpr uint64_t kMaxCheckedFileBytes = uint64_t(1) << 20;

// One target of a set, as its journal records it.
struct JournalEntry {
    JournalEntry() = default;
    JournalEntry(std::string name, bool hadOldFile, RecordedContent newContent = {}, RecordedContent oldContent = {})
        : name(std::move(name)), hadOldFile(hadOldFile), newContent(newContent), oldContent(oldContent)
    {
    }

    std::string name; // plain entry name in the folder, not shaped like a leftover's
    bool hadOldFile = false;
    RecordedContent newContent; // what the save places under it
    RecordedContent oldContent; // what it held before, when it had an old file

    bool operator==(const JournalEntry& o) const
    {
        return name == o.name && hadOldFile == o.hadOldFile && newContent == o.newContent
               && (!hadOldFile || oldContent == o.oldContent);
    }
    bool operator!=(const JournalEntry& o) const { return !(*this == o); }
};

constexpr int kMaxJournalEntries = 16;
// The most bytes a journal of kMaxJournalEntries names of 255 bytes takes,
// with room to spare: a larger one is no journal.
constexpr size_t kMaxJournalBytes = 16 * 1024;

std::string journalText(const std::string& id, const std::vector<JournalEntry>& entries);
// False for text that is not a whole journal of `id` with 1 to
// kMaxJournalEntries plain, distinct names.
bool parseJournal(const std::string& text, const std::string& id, std::vector<JournalEntry>& entries);
// A whole journal of `id` in the format of earlier versions: its names and
// whether each had an old file (no contents).
bool parseJournalWithoutContents(const std::string& text, const std::string& id, std::vector<JournalEntry>& entries);

} // namespace kqv
