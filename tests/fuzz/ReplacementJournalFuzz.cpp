// Fuzz target of the journal reader of interrupted saves, which reads what
// any folder may hold: the input is read as a journal of fixed digits, in
// the present format and in that of earlier versions. What either accepts
// has 1 to kMaxJournalEntries plain, distinct entry names of the folder,
// none of them shaped like a leftover's; what the present format accepts is
// the very text the writer gives for those entries (one text, one journal).

#include "util/filesafety/ReplacementJournal.h"
#include "util/filesafety/ReplacementLeftovers.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void checkNames(const std::vector<kqv::JournalEntry>& entries)
{
    if (entries.empty() || entries.size() > size_t(kqv::kMaxJournalEntries))
        std::abort();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!kqv::isPlainEntryName(entries[i].name) || kqv::isLeftoverShapedName(entries[i].name))
            std::abort();
        for (size_t j = 0; j < i; ++j)
            if (entries[j].name == entries[i].name)
                std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string id = "0123456789abcdef";
    std::vector<kqv::JournalEntry> entries;
    if (kqv::parseJournal(text, id, entries)) {
        checkNames(entries);
        if (kqv::journalText(id, entries) != text)
            std::abort();
    }
    if (kqv::parseJournalWithoutContents(text, id, entries))
        checkNames(entries);
    return 0;
}
