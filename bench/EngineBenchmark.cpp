// Engine benchmark: renders the engine's voices on one thread and prints, for
// each case, seconds of audio rendered per second of CPU.

#include "dsp/SharedTables.h"

#include <cstdio>

int main()
{
    kqv::buildSharedTables();
    std::printf("KQV1x engine benchmark: no cases yet\n");
    return 0;
}
