#pragma once
// The binary chunk a host keeps for the plug-in: the framework's wrapped XML
// ("VC2!", the text's byte count as a little-endian 32-bit number, the
// UTF-8 text). Parsing takes only text that passes the state text check.

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

namespace kqv {

// The document in a chunk, or nullptr when the chunk is not a wrapped XML
// text, or its text is refused or does not parse.
std::unique_ptr<juce::XmlElement> parseStateChunk(const void* data, int sizeInBytes);

// The same for bare XML text of n bytes; the text ends at its first NUL.
std::unique_ptr<juce::XmlElement> parseStateText(const char* text, size_t n);

// The document wrapped as juce::AudioProcessor::copyXmlToBinary wraps it,
// byte for byte: "VC2!", the text's length, the text as
// juce::XmlElement::writeTo writes it on a single line with its header, and
// a terminating zero. Written in runs rather than character by character, so
// that the large memory-block attributes cost little.
void writeStateChunk(const juce::XmlElement& document, juce::MemoryBlock& destination);

} // namespace kqv
