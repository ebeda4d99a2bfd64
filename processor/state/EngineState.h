#pragma once
// The engine's part of the plug-in state: what a state document takes from
// the engine and gives back to it (model switches, pattern-write flag,
// current pattern, raw blocks, older per-pattern elements, kit paths).
// No framework calls: the processor adds the host parameters, its own
// settings and the sample loading around these.
//
// The audio thread waits while the processor copies engine memory, so a
// capture only copies into storage made ready beforehand, and the kit paths,
// which the audio thread never reads, travel under their own lock.

#include "processor/state/PluginStateData.h"

namespace kqv {

// Sizes and allocates what captureEngineState fills, and writes every page
// of it once, so that the capture neither allocates nor waits for the
// system to map fresh pages. Any thread.
void prepareEngineCapture(PluginStateData& state);

// The engine's fields as a document records them, into storage that
// prepareEngineCapture made ready (a block without it is left out); also
// marks the engine section present. Kit paths: captureKitPaths.
void captureEngineState(const Synth808& engine, PluginStateData& state);

// The current pattern's stored values as the next audio block stores them:
// while values are kept per pattern (`perPattern`, the processor's switch,
// which each block hands to the engine) and the current pattern's are
// applied, a block copies the host parameters into them, so a state saved
// before that block records the host's values (state.parameterValues, the
// counted ones) there. Without it a host that sets parameters and saves at
// once would get the older stored values back on restore.
void storePendingHostValues(const Synth808& engine, bool perPattern, PluginStateData& state);

// Every pattern's kit paths, each kit marked present, under the kit paths'
// own lock.
void captureKitPaths(const KitPathTable& kitPaths, PluginStateData& state);

// Writes into the engine what `state` carries, in the order a restore takes
// it: model switches; then, with the engine section, the pattern-write
// flag, the per-pattern parameter block, the current pattern (as the next
// pattern, and as the current one when patterns switch immediately), the
// pattern and automation blocks and the older per-pattern elements. Blocks
// the state lacks leave the engine's as they are. Kit paths: applyKitPaths.
void applyEngineState(const PluginStateData& state, Synth808& engine);

// The kit paths `state` carries (the older single kit into pattern 0 first,
// then each kit present), under the kit paths' own lock. Nothing without the
// engine section.
void applyKitPaths(const PluginStateData& state, KitPathTable& kitPaths);

// Makes the engine memory that applyEngineState writes present and writable
// (util/WritablePages.h), so that the restore, which the audio thread waits
// for, does not also wait for the system. Changes no byte; any thread.
void prepareEngineForState(Synth808& engine);

} // namespace kqv
