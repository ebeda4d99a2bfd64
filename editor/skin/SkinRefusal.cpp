#include "editor/skin/SkinRefusal.h"

namespace {

// The bytes of the UTF-8 sequence a first byte starts; 0 for a byte that
// starts none.
size_t sequenceLength(uint8_t first)
{
    if (first < 0x80)
        return 1;
    if ((first >> 5) == 0x06)
        return 2;
    if ((first >> 4) == 0x0E)
        return 3;
    if ((first >> 3) == 0x1E)
        return 4;
    return 0;
}

} // namespace

juce::String shownSkinName(const std::string& name)
{
    // Each byte of a sequence that is not valid UTF-8 becomes '?'.
    std::string valid;
    valid.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        const size_t length = sequenceLength(uint8_t(name[i]));
        bool whole = length > 0 && i + length <= name.size();
        for (size_t k = 1; whole && k < length; ++k)
            whole = (uint8_t(name[i + k]) & 0xC0) == 0x80;
        if (whole && juce::CharPointer_UTF8::isValidString(name.data() + i, int(length))) {
            valid.append(name, i, length);
            i += length;
        } else {
            valid.push_back('?');
            ++i;
        }
    }
    const juce::String shown = juce::String::fromUTF8(valid.data(), int(valid.size()));
    if (shown.length() <= kShownNameCharacters)
        return shown;
    const int kept = (kShownNameCharacters - 3) / 2;
    return shown.substring(0, kept) + "..." + shown.substring(shown.length() - kept);
}

juce::String skinRefusal(const char* what, const std::string& name, const juce::String& why)
{
    return juce::String(what) + " refused: " + shownSkinName(name) + " (" + why + ")";
}
