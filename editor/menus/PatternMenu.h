#pragma once
// The pattern menu: import and export of one pattern file, copy and paste of
// a whole pattern with its parameter values, samples and automation (through
// the pattern snapshot), and the pattern, part and automation edits of the
// engine. Ids 41 and 44 to 56 are the engine's edit command numbers.

#include "editor/menus/choosers/ChooserRequest.h"
#include "editor/menus/MenuModel.h"
#include "editor/menus/choosers/OptionsFileFlows.h"

class PluginProcessor;

namespace kqv {

class Synth808;

enum PatternMenuId : int {
    kImportPatternItem = 39,
    kExportPatternItem = 40,
    kClearPatternItem = 41,
    kCopyPatternItem = 42,
    kPastePatternItem = 43,
    kShiftPatternLeftItem = 44,
    kShiftPatternRightItem = 45,
    kRandomizePatternItem = 46,
    kRepeatStepsItem = 47,
    kClearPartItem = 48,
    kCopyPartItem = 49,
    kPastePartItem = 50,
    kShiftPartLeftItem = 51,
    kShiftPartRightItem = 52,
    kRandomizePartItem = 53,
    kClearPatternAutomationItem = 54,
    kClearParameterItem = 55,
    kClearAllAutomationItem = 56,
};

// "Clear Parameter " followed by the last-touched parameter's name in
// parentheses, or alone (with its blank) when none was touched.
juce::String clearParameterItemText(const Synth808& engine);

MenuModel buildPatternMenu(const Synth808& engine);

// Carries out the item: an edit command, copy or paste. True for import and
// export, which open a chooser (patternMenuChooser). 0 and unknown ids do
// nothing.
bool handlePatternMenuResult(PluginProcessor& processor, int result);

// The chooser of import (39) and export (40). lastChosenFile: the editor's.
ChooserRequest patternMenuChooser(int result, const PluginProcessor& processor, const juce::String& lastChosenFile);

// Import: the chosen pattern file into the current pattern record (no undo;
// the last chosen file stays as it was). Export: the current pattern record
// into the chosen file, named exactly as chosen; it becomes the last chosen
// file once written. Paths of up to 1023 bytes. A failure is reported in the
// status and changes nothing else.
FileFlowOutcome importPatternFile(PluginProcessor& processor, const juce::File& chosen);
FileFlowOutcome exportPatternFile(PluginProcessor& processor, const juce::File& chosen);

} // namespace kqv
