#pragma once
// The status line's text for what a skin load refused: "<what> refused:
// <name> (<why>)", as "Skin image refused: knobs/a.png (damaged)". Names
// come from untrusted files: one longer than kShownNameCharacters shows its
// start and end around "...", bytes that are not UTF-8 show as '?', and
// control bytes (below 0x20, and 0x7F) escaped: \n, \r, \t, else \xNN (a NUL
// is \x00).

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>

constexpr int kShownNameCharacters = 60;

// Why a name with control bytes is refused, whatever it names.
constexpr const char* kControlBytesReason = "control characters in the name";

juce::String skinRefusal(const char* what, const std::string& name, const juce::String& why);

// The name as the status line shows it (see above).
juce::String shownSkinName(const std::string& name);

// A byte below 0x20 (NUL included) or 0x7F.
bool isControlByte(uint8_t byte);
// Whether a name holds one: such a skin file or image name is refused.
bool hasControlBytes(const std::string& name);
