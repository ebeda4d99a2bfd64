/*
 * Constructing the voice calls buildSharedTables, and the constructor does nothing else.
 */
#include "voices/909/Bd909.h"

#include "dsp/SharedTables.h"

namespace kqv {

Bd909::Bd909()
{
    buildSharedTables();
}

} // namespace kqv
