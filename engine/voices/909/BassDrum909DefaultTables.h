#pragma once
// Gives a 909 bass drum the generated body cycle and click, so it sounds
// before (or without) the factory sample files.

namespace kqv {

class BassDrum909;

// Hands the voice two new buffers (44.1 kHz) that read the generated body
// cycle and click in place. Allocates: not for the audio thread.
void loadDefaultBassDrum909Tables(BassDrum909& voice);

} // namespace kqv
