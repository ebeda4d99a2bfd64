/*
 * Writes and parses a journal as NUL-ended fields closed by a 16-hex-digit checksum. journalText
 * writes the fields and then the checksum of all the text before it. parseJournal and
 * parseJournalWithoutContents both go through parseEntries, which uses splitJournal to check the
 * format mark, id, target count, field count, "end" and checksum. It then reads each target with
 * parseTarget and, in the present format, parseContent. Parsed entries reach the caller only when
 * every target parses; otherwise the vector is left empty.
 */
#include "util/filesafety/ReplacementJournal.h"

#include "util/filesafety/Folder.h"
#include "util/filesafety/ReplacementLeftovers.h"

#include <cstdio>
#include <utility>

namespace kqv {
namespace {

constexpr char kJournalMagic[] = "kqv-set 4";
constexpr char kEarlierJournalMagic[] = "kqv-set 3";
constexpr char kJournalEnd[] = "end";
// Fields of a target: its kind and name, and in the present format the
// size and digest of its new content and of its old file.
constexpr size_t kFieldsPerTarget = 6;
// The earlier format holds only the kind and the name.
constexpr size_t kEarlierFieldsPerTarget = 2;

uint64_t checksum(const std::string& text)
{
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const char c : text) {
        hash ^= uint8_t(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string checksumText(const std::string& text)
{
    char digits[17];
    // Sixteen hex digits plus the terminating NUL fill the 17-byte buffer.
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(checksum(text)));
    return digits;
}

// A decimal number without sign or leading zero, at most `limit`.
bool parseDecimal(const std::string& text, uint64_t limit, uint64_t& value)
{
    // UINT64_MAX has 20 digits. Refusing a leading zero gives each value exactly one text.
    if (text.empty() || text.size() > 20 || (text.size() > 1 && text[0] == '0'))
        return false;
    value = 0;
    for (const char c : text) {
        const uint64_t digit = uint64_t(c - '0');
        // value * 10 + digit stays within limit exactly when value <= (limit - digit) / 10. With
        // limit 16, value 1 and digit 7: (16 - 7) / 10 = 0 < 1, so "17" is refused.
        if (c < '0' || c > '9' || digit > limit || value > (limit - digit) / 10)
            return false;
        value = value * 10 + digit;
    }
    return true;
}

bool parseDigest(const std::string& text, Sha256Digest& digest)
{
    if (text.size() != 2 * digest.size())
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const int nibble = c >= '0' && c <= '9' ? c - '0' : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1);
        if (nibble < 0)
            return false;
        // An even position sets the high nibble and an odd one ORs in the low nibble. Only
        // lower-case hex is accepted.
        digest[i / 2] = uint8_t(i % 2 == 0 ? nibble << 4 : digest[i / 2] | nibble);
    }
    return true;
}

bool parseContent(const std::string& size, const std::string& digest, RecordedContent& content)
{
    return parseDecimal(size, UINT64_MAX, content.size) && parseDigest(digest, content.digest);
}

// The fields of a whole journal of `id` in the format `magic`, closed by
// its checksum, with every target's fields; false for any other text.
bool splitJournal(const std::string& text, const std::string& id, const char* magic, size_t perTarget,
                  std::vector<std::string>& fields, size_t& count)
{
    if (text.size() > kMaxJournalBytes)
        return false;
    size_t start = 0;
    // Every field must end in a NUL. Bytes after the last NUL leave start short of the end and are
    // refused.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\0') {
            fields.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    uint64_t targets = 0;
    // Three header fields, perTarget per target, then "end" and the checksum. One target in the
    // present format gives 3 + 6 + 2 = 11 fields. The minimum of 5 keeps fields[2] and
    // fields.size() - 2 in range.
    if (start != text.size() || fields.size() < 5 || fields[0] != magic || fields[1] != id
        || !parseDecimal(fields[2], kMaxJournalEntries, targets) || targets < 1
        || fields.size() != 3 + perTarget * targets + 2 || fields[fields.size() - 2] != kJournalEnd)
        return false;
    count = size_t(targets);
    // This drops the checksum field and its NUL, 17 bytes, leaving exactly the text journalText
    // summed.
    const size_t checked = text.size() - fields.back().size() - 1;
    return fields.back() == checksumText(text.substr(0, checked));
}

// A target's kind and name; false unless they are "o" or "a" and a plain
// name not yet in `entries`.
bool parseTarget(const std::string& kind, const std::string& name, const std::vector<JournalEntry>& entries,
                 JournalEntry& entry)
{
    // A leftover-shaped name is refused so that no target can be taken for a leftover.
    if ((kind != "o" && kind != "a") || !isPlainEntryName(name) || isLeftoverShapedName(name))
        return false;
    for (const JournalEntry& other : entries)
        if (other.name == name)
            return false;
    entry.name = name;
    entry.hadOldFile = kind == "o";
    return true;
}

// The targets of a whole journal of `id`: in the present format, with
// their contents, or in the earlier one, without.
bool parseEntries(const std::string& text, const std::string& id, bool withContents, std::vector<JournalEntry>& entries)
{
    entries.clear();
    const size_t perTarget = withContents ? kFieldsPerTarget : kEarlierFieldsPerTarget;
    std::vector<std::string> fields;
    size_t count = 0;
    if (!splitJournal(text, id, withContents ? kJournalMagic : kEarlierJournalMagic, perTarget, fields, count))
        return false;
    std::vector<JournalEntry> read;
    for (size_t i = 0; i < count; ++i) {
        // f points at this target's first field; its following fields come in the order
        // journalText writes them.
        const std::string* f = &fields[3 + perTarget * i];
        JournalEntry e;
        if (!parseTarget(f[0], f[1], read, e))
            return false;
        // For an "a" target, both old-content fields must be empty, as journalText writes them.
        const bool contentsRead = !withContents
                                  || (parseContent(f[2], f[3], e.newContent)
                                      && (e.hadOldFile ? parseContent(f[4], f[5], e.oldContent)
                                                       : f[4].empty() && f[5].empty()));
        if (!contentsRead)
            return false;
        read.push_back(e);
    }
    // The output is replaced only after every target has parsed.
    entries = std::move(read);
    return true;
}

} // namespace

RecordedContent recordedContentOf(const std::string& bytes)
{
    return {uint64_t(bytes.size()), sha256(bytes)};
}

std::string journalText(const std::string& id, const std::vector<JournalEntry>& entries)
{
    std::string text;
    const auto field = [&text](const std::string& value) {
        text += value;
        text += '\0';
    };
    field(kJournalMagic);
    field(id);
    // The parsers accept only counts from 1 to kMaxJournalEntries.
    field(std::to_string(entries.size()));
    for (const JournalEntry& e : entries) {
        field(e.hadOldFile ? "o" : "a");
        field(e.name);
        field(std::to_string(e.newContent.size));
        field(hexOf(e.newContent.digest));
        field(e.hadOldFile ? std::to_string(e.oldContent.size) : "");
        field(e.hadOldFile ? hexOf(e.oldContent.digest) : "");
    }
    field(kJournalEnd);
    // The checksum covers every field above, including "end" and its NUL.
    field(checksumText(text));
    return text;
}

bool parseJournal(const std::string& text, const std::string& id, std::vector<JournalEntry>& entries)
{
    return parseEntries(text, id, true, entries);
}

bool parseJournalWithoutContents(const std::string& text, const std::string& id, std::vector<JournalEntry>& entries)
{
    return parseEntries(text, id, false, entries);
}

} // namespace kqv
