/*
 * Supplies one process-wide generator, built on first call and shared afterwards.
 */
#include "util/EngineRandom.h"

namespace kqv {

EngineRandom& processRandom()
{
    static EngineRandom random;
    return random;
}

} // namespace kqv
