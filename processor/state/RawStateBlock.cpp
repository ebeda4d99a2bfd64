#include "processor/state/RawStateBlock.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace kqv {
namespace {

// The framework's encoding: six bits per character, the bytes taken as one
// stream of bits from the least significant bit of the first byte on.
constexpr char kEncodingCharacters[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

// The six bits each byte stands for; -1 for a byte outside the encoding.
constexpr std::array<int8_t, 256> makeValueTable()
{
    std::array<int8_t, 256> values{};
    for (size_t c = 0; c < values.size(); ++c)
        values[c] = -1;
    for (int v = 0; v < 64; ++v)
        values[size_t(static_cast<unsigned char>(kEncodingCharacters[v]))] = int8_t(v);
    return values;
}
constexpr std::array<int8_t, 256> kValueOf = makeValueTable();

size_t encodedCharacterCount(size_t size)
{
    return (size * 8 + 5) / 6;
}

} // namespace

juce::String encodeRawStateBlock(const void* data, size_t size)
{
    // What juce::MemoryBlock::toBase64Encoding writes, byte for byte, three
    // bytes to four characters at a time.
    const auto* bytes = static_cast<const uint8_t*>(data);
    const size_t characters = encodedCharacterCount(size);
    juce::String text(static_cast<juce::uint64>(size));
    const int countLength = text.length();
    text.preallocateBytes(size_t(countLength) + 2 + characters);
    char* out = text.getCharPointer().getAddress() + countLength;
    *out++ = '.';
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const uint32_t bits = uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 | uint32_t(bytes[i + 2]) << 16;
        for (int c = 0; c < 4; ++c)
            *out++ = kEncodingCharacters[(bits >> (6 * c)) & 63];
    }
    uint32_t bits = 0;
    for (size_t k = i; k < size; ++k)
        bits |= uint32_t(bytes[k]) << (8 * (k - i));
    for (size_t c = i / 3 * 4; c < characters; ++c)
        *out++ = kEncodingCharacters[(bits >> (6 * (c - i / 3 * 4))) & 63];
    *out = 0;
    return text;
}

bool decodeRawStateBlock(const juce::String& text, void* destination, size_t size)
{
    if (destination == nullptr)
        return false;
    const juce::String count(static_cast<juce::uint64>(size));
    const size_t countLength = size_t(count.length());
    const char* raw = text.toRawUTF8();
    const size_t rawLength = std::strlen(raw);
    if (rawLength <= countLength || std::memcmp(raw, count.toRawUTF8(), countLength) != 0 || raw[countLength] != '.')
        return false;

    const auto* encoded = reinterpret_cast<const unsigned char*>(raw + countLength + 1);
    const size_t characters = rawLength - countLength - 1;
    if (characters != encodedCharacterCount(size))
        return false;
    for (size_t i = 0; i < characters; ++i)
        if (kValueOf[encoded[i]] < 0)
            return false;

    // What juce::MemoryBlock::fromBase64Encoding gives for such a text; the
    // bits of the last character beyond the last byte are dropped as it
    // drops them.
    auto* out = static_cast<uint8_t*>(destination);
    auto value = [&](size_t i) { return uint32_t(kValueOf[encoded[i]]); };
    // Four characters to three bytes at a time, then what is left.
    size_t written = 0, read = 0;
    for (; written + 3 <= size; written += 3, read += 4) {
        const uint32_t bits = value(read) | value(read + 1) << 6 | value(read + 2) << 12 | value(read + 3) << 18;
        out[written] = uint8_t(bits);
        out[written + 1] = uint8_t(bits >> 8);
        out[written + 2] = uint8_t(bits >> 16);
    }
    uint32_t bits = 0;
    for (size_t i = read; i < characters; ++i)
        bits |= value(i) << (6 * (i - read));
    for (int k = 0; written < size; ++written, ++k)
        out[written] = uint8_t(bits >> (8 * k));
    return true;
}

} // namespace kqv
