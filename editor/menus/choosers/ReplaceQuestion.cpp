/*
 * Builds the question a save asks before it replaces files. Each path that is absolute and exists
 * is named by its last part. Every path after the first is a companion, named whether or not it
 * exists. With no existing file the message stays empty, and isNeeded() is false.
 */
#include "editor/menus/choosers/ReplaceQuestion.h"

#include "editor/menus/MenuModel.h"

namespace kqv {
namespace {

// "a", "a and b", "a, b and c".
juce::String listed(const juce::StringArray& names)
{
    // Joins names with ", " between them and " and " before the last: {a, b, c} gives "a, b and
    // c".
    juce::String text;
    for (int i = 0; i < names.size(); ++i) {
        if (i > 0)
            text << (i == names.size() - 1 ? " and " : ", ");
        text << names[i];
    }
    return text;
}

} // namespace

ReplaceQuestion replaceQuestion(const juce::StringArray& files)
{
    juce::StringArray existing, companions;
    for (int i = 0; i < files.size(); ++i) {
        // A relative path never counts as existing, and exists() is true for a folder as well as a
        // file.
        if (juce::File::isAbsolutePath(files[i]) && juce::File(files[i]).exists())
            existing.add(lastPathPart(files[i]));
        if (i > 0)
            companions.add(lastPathPart(files[i]));
    }
    ReplaceQuestion q;
    if (existing.isEmpty())
        return q;
    q.title = kReplaceQuestionTitle;
    q.message << listed(existing) << (existing.size() == 1 ? " already exists." : " already exist.");
    if (companions.isEmpty()) {
        q.message << "\nDo you want to replace it?";
        return q;
    }
    // For example, {Groove.kqv, Groove.kqvp} with Groove.kqv existing gives "Groove.kqv already
    // exists. Saving Groove.kqv also replaces its companion file Groove.kqvp. Do you want to
    // replace them?"
    q.message << "\nSaving " << lastPathPart(files[0]) << " also replaces its companion "
              << (companions.size() == 1 ? "file " : "files ") << listed(companions) << "."
              << "\nDo you want to replace them?";
    return q;
}

} // namespace kqv
