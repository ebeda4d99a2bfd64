// Where the front panel's menu controls, the instrument selectors and the
// alternative panel open the editor's menus and its sample chooser. Menus,
// choosers and message boxes open asynchronously; their results arrive in
// callbacks that first check that the editor still exists.

#include "editor/PluginEditor.h"

void PluginEditor::showOptionsMenu() {}

void PluginEditor::showPatternMenu() {}

void PluginEditor::showPartMenu(int part, bool straightToChooser)
{
    juce::ignoreUnused(part, straightToChooser);
}

void PluginEditor::chooseSample(int part)
{
    juce::ignoreUnused(part);
}
