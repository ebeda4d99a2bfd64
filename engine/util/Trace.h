#pragma once
// The engine's trace lines. Every line goes through trace(); lines written on
// the audio thread use traceAudio(), which prints only when the environment
// variable KQV1X_TRACE is set. Tests can silence or capture all lines.

#include <functional>
#include <string>

namespace kqv {

void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Real-time safe when tracing is off (the default): it returns at once.
void traceAudio(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces where lines go (standard output by default); an empty function
// silences them. For tests.
void setTraceSink(std::function<void(const std::string&)> sink);
void resetTraceSink();

} // namespace kqv
