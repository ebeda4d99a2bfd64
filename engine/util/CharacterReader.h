#pragma once
// A text in memory read one character at a time, as a stdio stream would be
// read: the file readers read a file whole first (bounded, see
// util/filesafety/RegularFile.h) and then parse it from here.

#include <cstdio>
#include <string>

namespace kqv {

class CharacterReader {
public:
    explicit CharacterReader(const std::string& text) : text(text) {}

    // The next character as an unsigned char, or EOF at the end.
    int get()
    {
        if (at >= text.size()) {
            metEnd = true;
            return EOF;
        }
        return static_cast<unsigned char>(text[at++]);
    }
    // Gives back the character get() returned last (not EOF).
    void unget()
    {
        if (at > 0)
            --at;
    }
    // Whether a get() met the end, as feof() tells.
    bool atEnd() const { return metEnd; }
    void rewind()
    {
        at = 0;
        metEnd = false;
    }

private:
    const std::string& text;
    size_t at = 0;
    bool metEnd = false;
};

} // namespace kqv
