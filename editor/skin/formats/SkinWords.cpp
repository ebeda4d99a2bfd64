/*
 * Reads skin text tokens through a TextCursor: a bare word, the rest of a quoted name, and the
 * SKIN_SCALE number. Word and quoted reads consume the whole token and keep only a bounded prefix,
 * so the cursor stays in step with the text.
 */
#include "editor/skin/formats/SkinWords.h"

#include "editor/skin/formats/SkinSettings.h"

namespace kqv {

std::string readWord(TextCursor& cursor, size_t keep)
{
    cursor.skipWhitespace();
    std::string word;
    while (!cursor.atEnd() && !TextCursor::isSpace(cursor.peek())) {
        const int c = cursor.get();
        if (word.size() < keep)
            word.push_back(char(c));
    }
    return word;
}

std::string readQuotedRest(TextCursor& cursor, size_t keep, bool& tooLong)
{
    tooLong = false;
    std::string text;
    for (int c = cursor.get(); c != -1 && c != '"'; c = cursor.get()) {
        if (text.size() < keep)
            text.push_back(char(c));
        else
            tooLong = true;
    }
    return text;
}

bool readSkinScale(TextCursor& cursor, float& scale)
{
    cursor.skipWhitespace();
    const size_t start = cursor.position();
    float value = 0.0f;
    if (cursor.readFloat(value)) {
        scale = usableSkinScale(value);
        return true;
    }
    // If the failed read did not move the cursor, no number followed; a read that moved but failed
    // still returns true.
    if (cursor.position() == start)
        return false;
    scale = 1.0f; // a number beyond the float range
    return true;
}

} // namespace kqv
