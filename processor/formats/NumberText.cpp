/*
 * Formats numbers with std::to_chars, which ignores the locale, into stack buffers appended to the
 * text.
 */
#include "processor/formats/NumberText.h"

#include <charconv>

namespace kqv {

void appendInteger(std::string& text, int value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, result.ptr);
}

void appendFixed(std::string& text, double value, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    // With 17 decimals the worst case is a sign, 309 digits, a point and the decimals: 328 bytes,
    // within the buffer.
    if (decimals > 17)
        decimals = 17;
    // The largest double has 309 integer digits.
    char buffer[360];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec == std::errc())
        text.append(buffer, result.ptr);
}

} // namespace kqv
