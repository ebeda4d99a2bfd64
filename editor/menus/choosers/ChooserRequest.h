#pragma once
// What a file chooser of the menus looks like, for the editor that shows it:
//   juce::FileChooser chooser(r.title, r.start, r.filters, r.nativeDialog, false,
//                             r.editorAsParent ? editor : nullptr);
//   chooser.launchAsync(r.flags, callback, preview of r.preview or nullptr);
// The callback hands the chosen files to the menu's flow function.

#include <juce_gui_basics/juce_gui_basics.h>

namespace kqv {

enum class PreviewKind { none, patch, pattern, kit, sample };

struct ChooserRequest {
    juce::String title;
    juce::File start;
    juce::String filters;
    int flags = 0;             // juce::FileBrowserComponent flags
    bool nativeDialog = false; // the system's dialog, else the framework's own
    bool editorAsParent = false;
    PreviewKind preview = PreviewKind::none;
};

// Flags of the three kinds of chooser. A save chooser does not ask about an
// existing file itself: the name it returns may still get an extension, so
// the editor asks afterwards, about the final names (ReplaceQuestion.h).
constexpr int kOpenFilesWithPreviewFlags = juce::FileBrowserComponent::openMode
                                           | juce::FileBrowserComponent::canSelectFiles
                                           | juce::FileBrowserComponent::canSelectMultipleItems;
constexpr int kOpenOneFileFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
constexpr int kSaveFileFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles;

} // namespace kqv
