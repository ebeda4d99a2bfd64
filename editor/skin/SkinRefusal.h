#pragma once
// The status line's text for what a skin load refused: "<what> refused:
// <name> (<why>)", as "Skin image refused: knobs/a.png (damaged)". Names
// come from untrusted files: one longer than kShownNameCharacters shows its
// start and end around "...", and bytes that are not UTF-8 show as '?'.

#include <juce_core/juce_core.h>

#include <string>

constexpr int kShownNameCharacters = 60;

juce::String skinRefusal(const char* what, const std::string& name, const juce::String& why);

// The name as the status line shows it (see above).
juce::String shownSkinName(const std::string& name);
