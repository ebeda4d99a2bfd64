#pragma once
// Reading position in the bytes of a text file, with the scanf-like steps the
// file readers need. Numbers are read in the C locale whatever the process
// locale is. No step reads outside the buffer; each one advances by at most
// what it examined, so a parser that makes progress on every round ends.

#include <cstddef>
#include <string>

namespace kqv {

class TextCursor {
public:
    TextCursor(const char* data, size_t size) : data_(data), size_(data == nullptr ? 0 : size) {}
    explicit TextCursor(const std::string& text) : TextCursor(text.data(), text.size()) {}

    bool atEnd() const { return position_ >= size_; }
    size_t position() const { return position_; }

    // The next byte (0..255) without taking it, or -1 at the end.
    int peek() const { return atEnd() ? -1 : static_cast<unsigned char>(data_[position_]); }
    // Takes the next byte; -1 at the end.
    int get();

    static bool isSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

    // Skips space, tab, line feed, vertical tab, form feed and carriage return.
    void skipWhitespace();
    // Skips past the next line feed, or to the end.
    void skipLine();
    // Takes `c` when it is the next byte.
    bool take(int c);

    // scanf's "%d": skips whitespace, reads an optional sign and decimal
    // digits. Values beyond the int range saturate. False when no digit
    // follows; only the whitespace is taken then.
    bool readInt(int& value);

    // scanf's "%f" in the C locale: skips whitespace, reads an optional sign,
    // then decimal digits with an optional fraction and exponent, or "inf",
    // "infinity", "nan". False when no number follows (only the whitespace is
    // taken) or when it lies beyond the float range (the number is taken).
    bool readFloat(float& value);

    // scanf's "%<maxLength>s": skips whitespace and takes at most maxLength
    // bytes up to the next whitespace. Empty at the end.
    std::string readToken(size_t maxLength);

private:
    const char* data_;
    size_t size_;
    size_t position_ = 0;
};

} // namespace kqv
