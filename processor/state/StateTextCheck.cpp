/*
 * Decides whether a saved state's text may go on to the XML parser, in one forward pass with no
 * recursion. isAcceptableStateText rejects empty input and a depth limit below one, then
 * Scanner::run checks the byte size and the UTF-8 encoding, passes over an optional XML
 * declaration and any comments, and reads the root's start tag with openTag. content then walks
 * the root's body, calling openTag for each start tag and entity for each '&'. The read position,
 * the nesting depth and one child count per open level are members shared by all these steps, and
 * the walk stops when the root's end tag brings the depth back to zero.
 */
#include "processor/state/StateTextCheck.h"

#include <cstring>
#include <vector>

namespace kqv {
namespace {

// Decodes each sequence and rejects a NUL, a stray continuation byte, a lead byte above F4, an
// overlong form, a surrogate or a code point past 10FFFF.
bool isValidUtf8(const unsigned char* s, size_t n)
{
    size_t i = 0;
    while (i < n) {
        const unsigned c = s[i];
        if (c == 0)
            return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        unsigned codePoint = 0;
        // Lead bytes C0 and C1 are left out because they could only encode values below 0x80.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            codePoint = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            codePoint = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            codePoint = c & 0x07;
        } else {
            return false;
        }
        // The lead byte needs `extra` more bytes after it: with E2 at i and only two bytes left, n
        // - i is 2 and the text ends inside the character.
        if (n - i <= size_t(extra))
            return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned next = s[i + size_t(k)];
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // Indexed by the count of continuation bytes: E0 80 80 decodes to 0, below 0x800, and is
        // refused as overlong.
        const unsigned smallest[4] = {0, 0x80, 0x800, 0x10000};
        if (codePoint < smallest[extra] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += size_t(extra) + 1;
    }
    return true;
}

class Scanner {
public:
    Scanner(const char* text, size_t length, const StateTextLimits& bounds) : s(text), n(length), limits(bounds) {}

    bool run()
    {
        // The size limit is checked first, so the byte-by-byte UTF-8 pass never runs over an
        // oversized text.
        if (n > limits.maximumBytes || !isValidUtf8(reinterpret_cast<const unsigned char*>(s), n))
            return false;
        skipSpace();
        if (startsWith("<?xml")) {
            // The search starts five bytes in, just after "<?xml".
            if (!skipPast("?>", 5))
                return false;
        }
        // Before the root: white space and comments only.
        for (;;) {
            skipSpace();
            if (startsWith("<!--")) {
                // Starting four bytes in means "<!-->" does not close itself; the comment needs a
                // separate "-->".
                if (!skipPast("-->", 4))
                    return false;
                continue;
            }
            break;
        }
        if (!(i < n && s[i] == '<'))
            return false;
        // One counter per level from 0 to maximumDepth; openTag refuses a deeper level before
        // indexing it, so the vector never grows.
        children.assign(size_t(limits.maximumDepth) + 1, 0);
        // A document type declaration before the root also arrives here and fails, since '!'
        // cannot begin a name.
        if (!openTag())
            return false;
        // openTag leaves depth at 0 only when the root closed itself, as in "<a/>".
        if (depth == 0)
            return true; // an empty root
        return content();
    }

private:
    bool startsWith(const char* literal) const
    {
        const size_t length = std::strlen(literal);
        // i never passes n, so n - i cannot wrap around.
        return n - i >= length && std::memcmp(s + i, literal, length) == 0;
    }

    // Moves past the next `end` found at or after i + from.
    bool skipPast(const char* end, size_t from)
    {
        const size_t length = std::strlen(end);
        // j + length <= n keeps memcmp inside the text; when nothing is found, i stays where it
        // was.
        for (size_t j = i + from; j + length <= n; ++j)
            if (std::memcmp(s + j, end, length) == 0) {
                i = j + length;
                return true;
            }
        return false;
    }

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    static bool isNameChar(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
            || c == ':' || c == '.';
    }

    void skipSpace()
    {
        while (i < n && isSpace(s[i]))
            ++i;
    }

    bool readName()
    {
        const size_t start = i;
        while (i < n && isNameChar(s[i]))
            ++i;
        return i > start;
    }

    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    bool startsWithNoCase(const char* literal) const
    {
        const size_t length = std::strlen(literal);
        if (n - i < length)
            return false;
        for (size_t k = 0; k < length; ++k) {
            char c = s[i + k];
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
            if (c != literal[k])
                return false;
        }
        return true;
    }

    // An entity reference at s[i] == '&': the five named ones, or a decimal
    // or hexadecimal character reference to a character other than NUL.
    bool entity()
    {
        ++i;
        // Named entities are matched without regard to case, so "&AMP;" passes as well as "&amp;".
        for (const char* name : {"amp;", "quot;", "apos;", "lt;", "gt;"})
            if (startsWithNoCase(name)) {
                i += std::strlen(name);
                return true;
            }
        if (!(i < n && s[i] == '#'))
            return false;
        ++i;
        const bool hex = i < n && (s[i] == 'x' || s[i] == 'X');
        if (hex)
            ++i;
        unsigned long long value = 0;
        int digits = 0;
        // At most 8 hexadecimal or 12 decimal digits, so the value fits an unsigned long long well
        // before the range check below; "&#x110000;" has six digits and is refused there.
        while (i < n && s[i] != ';') {
            const int d = hex ? hexValue(s[i]) : ((s[i] >= '0' && s[i] <= '9') ? s[i] - '0' : -1);
            if (d < 0 || ++digits > (hex ? 8 : 12))
                return false;
            value = value * (hex ? 16u : 10u) + unsigned(d);
            ++i;
        }
        // A reference with no digits, as "&#;", or one cut off by the end of the text fails.
        if (i >= n || digits == 0)
            return false;
        ++i; // ';'
        // "&#65;" and "&#x41;" both pass; "&#0;" and a surrogate such as "&#xD800;" fail.
        return value >= 1 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
    }

    // A start tag at s[i] == '<'; counts it as a child of the current
    // element and, unless it closes itself, enters it.
    bool openTag()
    {
        // The element is counted against its parent before its name is read; children[0] counts
        // the root itself.
        if (++children[size_t(depth)] > limits.maximumChildren)
            return false;
        ++i;
        if (!readName())
            return false;
        int attributes = 0;
        for (;;) {
            skipSpace();
            if (i >= n)
                return false;
            if (s[i] == '/') {
                if (i + 1 < n && s[i + 1] == '>') {
                    i += 2;
                    return true;
                }
                return false;
            }
            if (s[i] == '>') {
                ++i;
                // The limit is checked before children[depth] is reset, so the index stays inside
                // the vector of maximumDepth + 1 counters.
                if (++depth > limits.maximumDepth)
                    return false;
                children[size_t(depth)] = 0;
                return true;
            }
            if (!readName())
                return false;
            if (++attributes > limits.maximumAttributes)
                return false;
            skipSpace();
            if (!(i < n && s[i] == '='))
                return false;
            ++i;
            skipSpace();
            // A value may be quoted with either kind of quote and ends only at the same kind; the
            // other kind may appear inside.
            if (!(i < n && (s[i] == '"' || s[i] == '\'')))
                return false;
            const char quote = s[i++];
            for (;;) {
                if (i >= n)
                    return false;
                if (s[i] == quote) {
                    ++i;
                    break;
                }
                // Inside a value every '&' must begin a well-formed entity.
                if (s[i] == '&') {
                    if (!entity())
                        return false;
                } else {
                    ++i;
                }
            }
        }
    }

    // Inside the root: text, entities, comments, CDATA sections, start and
    // end tags, until the root's end tag.
    bool content()
    {
        while (i < n) {
            const char c = s[i];
            if (c == '&') {
                if (!entity())
                    return false;
                continue;
            }
            // Text bytes, including '>' and ']', pass one by one; their encoding was already
            // checked in run.
            if (c != '<') {
                ++i;
                continue;
            }
            if (startsWith("<!--")) {
                if (!skipPast("-->", 4))
                    return false;
                continue;
            }
            if (startsWith("<![CDATA[")) {
                // Nine bytes in is just after "<![CDATA[", so the section's contents are passed
                // over unread.
                if (!skipPast("]]>", 9))
                    return false;
                continue;
            }
            // An end tag lowers the depth without comparing its name with the open element's;
            // everything up to the next '>' is passed over.
            if (i + 1 < n && s[i + 1] == '/') {
                if (!skipPast(">", 2))
                    return false;
                if (--depth == 0)
                    return true; // the root has ended; what follows is never read
                continue;
            }
            // Any other '<', such as "<!DOCTYPE" or "<?pi", fails here because a tag name must
            // begin with a name character.
            if (!openTag())
                return false;
        }
        return false; // the root never ends
    }

    const char* s;
    size_t n;
    const StateTextLimits& limits;
    // The read position; it never passes n.
    size_t i = 0;
    // The count of open elements: 0 before the root's start tag and again after its end tag.
    int depth = 0;
    std::vector<int> children;
};

} // namespace

bool isAcceptableStateText(const char* text, size_t n, const StateTextLimits& limits)
{
    // A depth limit below 1 could not hold even the root.
    if (text == nullptr || n == 0 || limits.maximumDepth < 1)
        return false;
    return Scanner(text, n, limits).run();
}

} // namespace kqv
