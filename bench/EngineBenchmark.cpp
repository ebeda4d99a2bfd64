// Engine benchmark: the engine's memory and construction time, then for each
// case seconds of audio rendered per second of CPU time (see
// EngineBenchmarkCases.h for the cases).
//
//   kqv_bench [--seconds S] [--case NAME] [--hash] [--dump DIR]
//   kqv_bench [seconds] [case]
//
// --case takes a case name (busy-909) or a group (busy). --hash adds a hash of
// each case's output, --dump writes it to DIR/<case>-<rate>-<block>.f32 (raw
// 32-bit float, stereo interleaved): both come from a second render outside
// the timing, for bit-exact comparison of two builds.

#include "EngineBenchmarkCases.h"

#include "util/Trace.h"

int main(int argc, char** argv)
{
    kqv::setTraceSink({});
    kqvbench::EngineBenchmarkOptions options;
    if (!kqvbench::parseEngineBenchmarkOptions(argc, argv, options))
        return 2;
    kqvbench::printEngineInstanceFigures();
    kqvbench::runEngineBenchmark(options);
    return 0;
}
