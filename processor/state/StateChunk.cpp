#include "processor/state/StateChunk.h"

#include "processor/state/StateTextCheck.h"

#include <cstring>

namespace kqv {
namespace {

constexpr juce::uint32 kWrappedXmlMagic = 0x21324356; // "VC2!"

} // namespace

std::unique_ptr<juce::XmlElement> parseStateText(const char* text, size_t n)
{
    if (text == nullptr)
        return nullptr;
    if (const void* nul = std::memchr(text, 0, n))
        n = size_t(static_cast<const char*>(nul) - text);
    if (!isAcceptableStateText(text, n))
        return nullptr;
    return juce::parseXML(juce::String::fromUTF8(text, int(n)));
}

std::unique_ptr<juce::XmlElement> parseStateChunk(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;
    const auto* bytes = static_cast<const char*>(data);
    if (juce::ByteOrder::littleEndianInt(bytes) != kWrappedXmlMagic)
        return nullptr;
    const juce::uint32 textLength = juce::ByteOrder::littleEndianInt(bytes + 4);
    if (textLength == 0 || textLength > 0x7fffffffu)
        return nullptr;
    const size_t n = std::min(size_t(sizeInBytes - 8), size_t(textLength));
    return parseStateText(bytes + 8, n);
}

} // namespace kqv
