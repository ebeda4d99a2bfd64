#pragma once
// Scoped control of the engine's trace lines in tests.

#include "util/Trace.h"

#include <string>

namespace kqvtest {

// Drops every trace line while it lives.
struct TraceSilencer {
    TraceSilencer();
    ~TraceSilencer();
};

// Collects every trace line into `text` while it lives.
struct TraceCapture {
    TraceCapture();
    ~TraceCapture();
    std::string text;
};

} // namespace kqvtest
