#pragma once
// The engine's part of the plug-in state: what a state document takes from
// the engine and gives back to it (model switches, pattern-write flag,
// current pattern, raw blocks, older per-pattern elements and kit paths).
// No framework calls: the processor adds the host parameters, its own
// settings and the sample loading around these.

#include "processor/state/PluginStateData.h"

namespace kqv {

// The engine's fields as a document records them; also marks the engine
// section present and every kit present.
void captureEngineState(const Synth808& engine, PluginStateData& state);

// Writes into the engine what `state` carries, in the order a restore takes
// it: model switches; then, with the engine section, the pattern-write
// flag, the per-pattern parameter block, the current pattern (as the next
// pattern, and as the current one when patterns switch immediately), the
// pattern and automation blocks, the older per-pattern elements and the kit
// paths (single kit into pattern 0 first). Blocks the state lacks leave the
// engine's as they are.
void applyEngineState(const PluginStateData& state, Synth808& engine);

// Makes the engine memory that applyEngineState writes present and writable
// (util/WritablePages.h), so that the restore, which the audio thread waits
// for, does not also wait for the system. Changes no byte; any thread.
void prepareEngineForState(Synth808& engine);

} // namespace kqv
