#pragma once
// A voice that the step trigger starts with the PCF row's code on every step.
// It has no tick and nothing reads its state, so it never changes the sound.

#include "dsp/Generator.h"

#include <cstdint>

namespace kqv {

class SideChain : public Generator {
public:
    SideChain();

    int32_t stage = -1;
    int32_t phase = 0;
    float guard = 1e-8f;
    float rate = 44100.0f;
};

} // namespace kqv
