#pragma once
// Gives a 909 bass drum the generated body cycle and click, so it sounds
// before (or without) the factory sample files.

namespace kqv {

class BassDrum909;

// Copies the generated body cycle and click into two new buffers (44.1 kHz)
// and hands them to the voice, which owns them. Allocates: not for the
// audio thread.
void loadDefaultBassDrum909Tables(BassDrum909& voice);

} // namespace kqv
