#pragma once
// Raw engine memory in the state document: the framework's memory-block
// text, the byte count in decimal, a full stop, then the framework's own
// 64-character encoding of the bytes.

#include <juce_core/juce_core.h>

#include <cstddef>

namespace kqv {

juce::String encodeRawStateBlock(const void* data, size_t size);

// Decodes `text` into `destination` when it holds exactly `size` bytes: the
// count must be `size` written plainly, followed by exactly the number of
// encoding characters that many bytes take. Anything else returns false and
// leaves `destination` untouched; nothing is allocated before the count is
// known to be right.
bool decodeRawStateBlock(const juce::String& text, void* destination, size_t size);

} // namespace kqv
