#pragma once
// The program's trace lines: diagnostics for developers, never output. Every
// line, on any thread, goes through trace(), which prints to standard output
// only while the environment variable KQV1X_TRACE is set (read once, when
// the program or plug-in is loaded). Without it a call returns at once and
// sets nothing up, so it is safe on the audio thread. Tests can capture or silence every line instead.

#include <functional>
#include <string>

namespace kqv {

constexpr const char* kTraceVariable = "KQV1X_TRACE";

void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Hands every line to `sink` in place of standard output, whether or not the
// variable is set; an empty function silences them. For tests.
void setTraceSink(std::function<void(const std::string&)> sink);
void resetTraceSink();

} // namespace kqv
