#pragma once
// The engine benchmark's cases, shared by the engine benchmark (kqv_bench)
// and the processor benchmark, which prints the same figures after its own.
//
// Each case renders a new engine on one thread and reports seconds of audio
// rendered per second of CPU time:
//
//   idle       a stopped engine with default levels
//   busy-808 … busy-727
//              all eleven parts on every step, accents, flam, shuffle and the
//              filter effect on, every part playing the one model (808, 909,
//              606, kit, 505, 707, 727), set through the pattern parameters
//              as a user's pattern would
//   busy-mix   the same pattern with the parts spread over all models
//   automated  busy-mix with a full automation table, rendered in 32-sample
//              stretches as MIDI events cut a block
//
// each at 44.1 and 96 kHz with blocks of 64 and 512 samples. The rendered
// output of a case is the same on every run, so its hash (or the dumped
// samples) tells whether a change to the engine changed what it plays.

#include <string>

namespace kqvbench {

struct EngineBenchmarkOptions {
    double audioSeconds = 20.0; // audio rendered per case
    std::string onlyCase;       // empty: every case; else the case name or its prefix before '-'
    bool printHashes = false;   // a 64-bit FNV-1a hash of each case's main output
    std::string dumpFolder;     // non-empty: each case's main output as raw float32 stereo files
};

// Reads "--seconds S", "--case NAME", "--hash", "--dump DIR", and the older
// positional form "[seconds] [case]". False, with a message on stderr, on
// anything else.
bool parseEngineBenchmarkOptions(int argc, char** argv, EngineBenchmarkOptions& options);

// Prints the engine's object size, the heap it takes (every block, mapped
// ones included), the resident memory it adds (what it has written: large
// buffers it never writes cost nothing) and its construction time.
void printEngineInstanceFigures();

// Prints the table of cases.
void runEngineBenchmark(const EngineBenchmarkOptions& options);

// Heap bytes in use in this process: small blocks and large mapped ones.
double heapBytesInUse();

// The process's resident memory in bytes (/proc/self/statm).
double residentBytes();

} // namespace kqvbench
