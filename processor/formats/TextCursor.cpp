/*
 * Advances one shared position through a sized character buffer, consuming bytes, whitespace,
 * lines, expected characters, integers, floats and bounded tokens.
 */
#include "processor/formats/TextCursor.h"

#include <charconv>
#include <climits>
#include <system_error>

namespace kqv {

int TextCursor::get()
{
    if (atEnd())
        return -1;
    // The unsigned char cast returns bytes above 127 as 128..255, so they never match the -1 end
    // marker.
    return static_cast<unsigned char>(data_[position_++]);
}

void TextCursor::skipWhitespace()
{
    while (!atEnd() && isSpace(peek()))
        ++position_;
}

void TextCursor::skipLine()
{
    // The newline is consumed too, leaving the cursor at the next line's start.
    while (!atEnd())
        if (get() == '\n')
            return;
}

bool TextCursor::take(int c)
{
    if (atEnd() || peek() != c)
        return false;
    ++position_;
    return true;
}

bool TextCursor::readInt(int& value)
{
    skipWhitespace();
    size_t at = position_;
    bool negative = false;
    if (at < size_ && (data_[at] == '+' || data_[at] == '-')) {
        negative = data_[at] == '-';
        ++at;
    }
    if (at >= size_ || data_[at] < '0' || data_[at] > '9')
        return false;
    const long long limit = static_cast<long long>(INT_MAX) + 1;
    long long magnitude = 0;
    while (at < size_ && data_[at] >= '0' && data_[at] <= '9') {
        // Accumulation stops past INT_MAX+1, so long digit runs cannot overflow yet are still
        // consumed; 99999999999 clamps to INT_MAX.
        if (magnitude <= limit)
            magnitude = magnitude * 10 + (data_[at] - '0');
        ++at;
    }
    position_ = at;
    const long long signedValue = negative ? -magnitude : magnitude;
    value = signedValue > INT_MAX ? INT_MAX : (signedValue < INT_MIN ? INT_MIN : int(signedValue));
    return true;
}

bool TextCursor::readFloat(float& value)
{
    skipWhitespace();
    const char* first = data_ + position_;
    const char* last = data_ + size_;
    // from_chars takes a minus sign but no plus sign.
    const char* number = first;
    // A plus followed by another sign is left in place, so "+-1" fails as invalid.
    if (number < last && *number == '+' && number + 1 < last && number[1] != '-' && number[1] != '+')
        ++number;
    float parsed = 0.0f;
    const auto result = std::from_chars(number, last, parsed, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument)
        return false;
    // Out-of-range digits are consumed before the failure is returned.
    position_ = size_t(result.ptr - data_);
    if (result.ec != std::errc())
        return false; // beyond the float range
    value = parsed;
    return true;
}

std::string TextCursor::readToken(size_t maxLength)
{
    skipWhitespace();
    const size_t start = position_;
    while (!atEnd() && position_ - start < maxLength && !isSpace(peek()))
        ++position_;
    return std::string(data_ + start, position_ - start);
}

} // namespace kqv
