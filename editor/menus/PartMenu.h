#pragma once
// The part menu of one part (0..10, BD to CH): which model plays it (505,
// 606, 707, 727, 808, 909 or the part's own sample player, whose item names
// the part's sample), the sample chooser, and the files of the sample
// folder (a MenuFileList: its "more" entry opens the sample chooser at the
// sample list's folder).

#include "editor/menus/MenuFileList.h"
#include "editor/menus/MenuModel.h"

#include "patterns/KitFile.h"

class PluginProcessor;

namespace kqv {

class Synth808;

enum PartMenuId : int {
    kPart606Item = 2,
    kPart808Item = 6,
    kPart909Item = 7,
    kPartSamplerItem = 8,
    kPartChooseSampleItem = 9,
    kPart505Item = 10,
    kPart707Item = 11,
    kPart727Item = 12,
    kFirstSampleItem = 1000,
};

// The current pattern's kit paths, as the part menu reads them (copied from
// the engine between two blocks).
using KitRow = char[kPartCount][kKitPathSize];

// The part's sample path in the current pattern when it holds a separator
// ('\' or '/'), else "" (the path the sample chooser of the part should
// start at from now on, when not empty).
juce::String partSamplePath(const KitRow& kit, int part);

// "PCM Sampler (" + the text after the sample path's last separator + ")",
// or "PCM Sampler" for a path without one (and for none).
juce::String samplerItemText(const KitRow& kit, int part);

// samples: what the menu lists of the sample list (samplesList).
MenuModel buildPartMenu(const KitRow& kit, int part, const MenuFileList& samples);

struct PartMenuOutcome {
    // "Load / Preview Sample" or the "more" entry: the sample chooser of the
    // part, started at chooserStart where that is set (the "more" entry: the
    // sample list's folder).
    bool opensChooser = false;
    juce::File chooserStart;
    juce::String status;
};

// A model item sets the part's select parameter, telling the host; a sample
// entry loads the file into the part in the current pattern, makes the part
// play its sample player and the file's folder the sample folder (a file
// that cannot be loaded changes nothing and is reported). `samples` are
// those the menu showed: an entry is the file it showed, whatever the list
// holds now. 0, unknown ids and entries the menu did not show do nothing.
PartMenuOutcome handlePartMenuResult(PluginProcessor& processor, int part, int result, const MenuFileList& samples);

} // namespace kqv
