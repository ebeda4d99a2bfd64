#include "editor/skin/formats/SkinWords.h"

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
    if (tooLong)
        text.clear();
    return text;
}

} // namespace kqv
