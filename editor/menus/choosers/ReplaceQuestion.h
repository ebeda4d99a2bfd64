#pragma once
// The question a save asks before it replaces files: the save dialogs return
// a name to which the item may still add its extension, so the question is
// asked after the dialog, about the names the save will write. A patch or
// kit replaces its companion files too, and the question says so. "No"
// writes nothing.

#include <juce_core/juce_core.h>

namespace kqv {

struct ReplaceQuestion {
    juce::String title;
    juce::String message;
    // Whether there is anything to ask: some file the save writes exists.
    bool isNeeded() const { return message.isNotEmpty(); }
};

constexpr const char* kReplaceQuestionTitle = "Replace existing file?";
constexpr const char* kReplaceYes = "Yes";
constexpr const char* kReplaceNo = "No";

// `files`: the full paths a save writes, the chosen file under its final
// name first, then its companions. No question when none of them exists.
ReplaceQuestion replaceQuestion(const juce::StringArray& files);

} // namespace kqv
