#include "processor/state/RawStateBlock.h"

#include <cstring>

namespace kqv {
namespace {

bool isEncodingCharacter(juce::juce_wchar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '.';
}

} // namespace

juce::String encodeRawStateBlock(const void* data, size_t size)
{
    return juce::MemoryBlock(data, size).toBase64Encoding();
}

bool decodeRawStateBlock(const juce::String& text, void* destination, size_t size)
{
    if (destination == nullptr)
        return false;
    const juce::String count(static_cast<juce::uint64>(size));
    const int countLength = count.length();
    if (!text.startsWith(count) || text.length() <= countLength || text[countLength] != '.')
        return false;

    const size_t expectedCharacters = (size * 8 + 5) / 6;
    size_t characters = 0;
    for (auto p = text.getCharPointer() + (countLength + 1); !p.isEmpty(); ++p) {
        if (!isEncodingCharacter(*p) || ++characters > expectedCharacters)
            return false;
    }
    if (characters != expectedCharacters)
        return false;

    juce::MemoryBlock block;
    if (!block.fromBase64Encoding(text) || block.getSize() != size)
        return false;
    std::memcpy(destination, block.getData(), size);
    return true;
}

} // namespace kqv
