#include "processor/state/RawStateBlock.h"

#include <cstdint>
#include <cstring>

namespace kqv {
namespace {

// The framework's encoding: six bits per character, the bytes taken as one
// stream of bits from the least significant bit of the first byte on.
constexpr char kEncodingCharacters[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

// The six bits a character stands for; -1 for a character outside the encoding.
int valueOf(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 1;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 27;
    if (c >= '0' && c <= '9')
        return c - '0' + 53;
    if (c == '.')
        return 0;
    if (c == '+')
        return 63;
    return -1;
}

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
    auto out = text.getCharPointer() + countLength;
    out.write('.');
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const uint32_t bits = uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 | uint32_t(bytes[i + 2]) << 16;
        for (int c = 0; c < 4; ++c)
            out.write(juce::juce_wchar(kEncodingCharacters[(bits >> (6 * c)) & 63]));
    }
    uint32_t bits = 0;
    for (size_t k = i; k < size; ++k)
        bits |= uint32_t(bytes[k]) << (8 * (k - i));
    for (size_t c = i / 3 * 4; c < characters; ++c)
        out.write(juce::juce_wchar(kEncodingCharacters[(bits >> (6 * (c - i / 3 * 4))) & 63]));
    out.writeNull();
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
        if (valueOf(encoded[i]) < 0)
            return false;

    // What juce::MemoryBlock::fromBase64Encoding gives for such a text; the
    // bits of the last character beyond the last byte are dropped as it
    // drops them.
    auto* out = static_cast<uint8_t*>(destination);
    size_t written = 0;
    uint32_t bits = 0;
    int bitCount = 0;
    for (size_t i = 0; i < characters && written < size; ++i) {
        bits |= uint32_t(valueOf(encoded[i])) << bitCount;
        bitCount += 6;
        while (bitCount >= 8 && written < size) {
            out[written++] = uint8_t(bits & 0xFF);
            bits >>= 8;
            bitCount -= 8;
        }
    }
    return true;
}

} // namespace kqv
