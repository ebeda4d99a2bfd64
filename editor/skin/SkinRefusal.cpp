#include "editor/skin/SkinRefusal.h"

#include <cstdio>
#include <vector>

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

// A control byte as the status line writes it: \n, \r, \t, else \xNN.
std::string escaped(uint8_t byte)
{
    switch (byte) {
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: break;
    }
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02X", unsigned(byte));
    return text;
}

} // namespace

bool isControlByte(uint8_t byte)
{
    return byte < 0x20 || byte == 0x7F;
}

juce::String shownSkinName(const std::string& name)
{
    // The characters shown: each UTF-8 character, a control byte escaped,
    // and '?' for each byte of a sequence that is not valid UTF-8.
    std::vector<std::string> shown;
    for (size_t i = 0; i < name.size();) {
        const uint8_t first = uint8_t(name[i]);
        if (isControlByte(first)) {
            shown.push_back(escaped(first));
            ++i;
            continue;
        }
        const size_t length = sequenceLength(first);
        bool whole = length > 0 && i + length <= name.size();
        for (size_t k = 1; whole && k < length; ++k)
            whole = (uint8_t(name[i + k]) & 0xC0) == 0x80;
        if (whole && juce::CharPointer_UTF8::isValidString(name.data() + i, int(length))) {
            shown.push_back(name.substr(i, length));
            i += length;
        } else {
            shown.push_back("?");
            ++i;
        }
    }
    if (shown.size() > size_t(kShownNameCharacters)) {
        const size_t kept = size_t(kShownNameCharacters - 3) / 2;
        shown.erase(shown.begin() + std::ptrdiff_t(kept), shown.end() - std::ptrdiff_t(kept));
        shown.insert(shown.begin() + std::ptrdiff_t(kept), "...");
    }
    std::string text;
    for (const std::string& character : shown)
        text += character;
    return juce::String::fromUTF8(text.data(), int(text.size()));
}

bool hasControlBytes(const std::string& name)
{
    for (const char c : name)
        if (isControlByte(uint8_t(c)))
            return true;
    return false;
}

juce::String skinRefusal(const char* what, const std::string& name, const juce::String& why)
{
    return juce::String(what) + " refused: " + shownSkinName(name) + " (" + why + ")";
}
