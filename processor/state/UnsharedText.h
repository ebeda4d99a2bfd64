#pragma once
// Texts that cross threads: the pattern names and the sample folder are
// read and written by the editor and by the host's state calls, which may
// come from another thread. A copy of a framework string shares its buffer
// with the original, and the last of them to go frees it; these copies have
// buffers of their own, made while the lock that guards the original is
// held, so a buffer is only ever used by the thread that holds it.

#include <juce_core/juce_core.h>

namespace kqv {

inline juce::String unsharedCopy(const juce::String& text)
{
    return juce::String(text.getCharPointer());
}

inline juce::File unsharedCopy(const juce::File& file)
{
    return file == juce::File() ? juce::File() : juce::File(unsharedCopy(file.getFullPathName()));
}

} // namespace kqv
