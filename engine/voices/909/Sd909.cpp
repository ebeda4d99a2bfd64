#include "voices/909/Sd909.h"

#include "dsp/SharedTables.h"

namespace kqv {

Sd909::Sd909()
{
    buildSharedTables();
}

} // namespace kqv
