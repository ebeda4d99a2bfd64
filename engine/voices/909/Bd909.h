#pragma once
// The 909 bass drum synthesis voice. The engine builds it and the step trigger triggers it, but
// it is never rendered: the 909 part sounds come from the 909 sample players
// and the other 909 voices. It has construction, trigger and destruction only.

#include "dsp/Generator.h"

namespace kqv {

class Bd909 : public Generator {
public:
    Bd909();
};

} // namespace kqv
