#include "editor/skin/SkinRefusal.h"

juce::String shownSkinName(const std::string& name)
{
    // Each byte of a sequence that is not valid UTF-8 becomes '?'.
    std::string valid;
    valid.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        const auto byte = uint8_t(name[i]);
        const size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x06 ? 2 : (byte >> 4) == 0x0E ? 3 : (byte >> 3) == 0x1E ? 4 : 0;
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
