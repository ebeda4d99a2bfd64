#include "voices/909/Perc909.h"

#include "dsp/SharedTables.h"

namespace kqv {

Perc909::Perc909()
{
    buildSharedTables();
}

} // namespace kqv
