#pragma once
// The pattern snapshot: one set per process of a pattern record, the 256
// host parameter values and the eleven sample paths of one pattern. The
// pattern menu's "Copy Pattern" fills it and "Paste Pattern" puts it into
// the current pattern; the load choosers with preview fill it when they
// open and put it back when they are cancelled. Each use overwrites what the
// other stored. The automation of the pattern travels alongside in the
// engine's automation clipboard.
//
// It starts as a default pattern with the parameters' initial values and no
// sample paths, so a paste before any copy pastes those. Message thread only.

#include "params/EngineParameter.h"
#include "patterns/KitFile.h"
#include "patterns/Pattern.h"

class PluginProcessor;

namespace kqv {

struct PatternSnapshot {
    Pattern pattern;
    float values[kParameterSlotCount];
    char samplePaths[kPartCount][kKitPathSize];
    // The pattern that was current when the snapshot was taken: the pattern
    // a cancelled chooser puts it back into.
    int takenFrom = 0;
};

PatternSnapshot& patternSnapshot();
// Puts the snapshot back to its start content (tests).
void resetPatternSnapshot();

// The current pattern's record, host parameters 0..255 (0 where the
// processor has none), sample paths, and its automation points into the
// automation clipboard. "Copy Pattern" and the sample and kit choosers.
void takeSampleSnapshot(PluginProcessor& processor);

// Everything back into the pattern the snapshot was taken from, even when
// another pattern has become current since (a MIDI note may select one while
// a chooser is open): its record, its samples (reloaded, with their trace
// lines; a part without a path is emptied), its automation points from the
// clipboard, and the parameter values: into the pattern's stored values
// while the parameters are kept per pattern, and into the host parameters
// unless another pattern is current and owns them (the pattern brings its
// stored values back when it is selected again).
void restoreSampleSnapshot(PluginProcessor& processor);

// One part's sample of the snapshot back into the pattern the snapshot was
// taken from (a sample chooser whose chosen file could not be loaded).
void restoreSnapshotSample(PluginProcessor& processor, int part);

// Only the record of the current pattern, and back (the pattern chooser).
void takePatternRecordSnapshot(PluginProcessor& processor);
void restorePatternRecordSnapshot(PluginProcessor& processor);

// "Paste Pattern": the snapshot into the current pattern, as the restore puts
// it back: record, parameter values (host parameters 0..255 without telling
// the host), samples and automation.
void pasteSnapshotIntoCurrentPattern(PluginProcessor& processor);

} // namespace kqv
