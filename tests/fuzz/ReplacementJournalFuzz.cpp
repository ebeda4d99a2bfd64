// Fuzz target of the journal reader of interrupted saves, which reads what
// any folder may hold: the input is read as a journal of fixed digits.
// What it accepts has plain entry names of the folder, none of them a
// leftover's, a count within the limit, and is the very text the writer
// gives for those entries (one text, one journal).

#include "util/filesafety/ReplacementLeftovers.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string id = "0123456789abcdef";
    std::vector<kqv::JournalEntry> entries;
    if (!kqv::parseJournal(text, id, entries))
        return 0;
    if (entries.empty() || entries.size() > size_t(kqv::kMaxJournalEntries))
        std::abort();
    for (const kqv::JournalEntry& e : entries)
        if (!kqv::isPlainEntryName(e.name) || e.name.rfind(".kqv~", 0) == 0)
            std::abort();
    if (kqv::journalText(id, entries) != text)
        std::abort();
    return 0;
}
