#include "util/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace kqv {
namespace {

struct TraceState {
    std::mutex lock;
    bool useSink = false;
    std::function<void(const std::string&)> sink;
};

TraceState& traceState()
{
    static TraceState state;
    return state;
}

bool audioTraceEnabled()
{
    static const bool enabled = std::getenv("KQV1X_TRACE") != nullptr;
    return enabled;
}

void emit(const char* format, va_list args)
{
    char line[1024];
    std::vsnprintf(line, sizeof line, format, args);
    TraceState& state = traceState();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.useSink) {
        if (state.sink)
            state.sink(line);
        return;
    }
    std::fputs(line, stdout);
}

} // namespace

void trace(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    emit(format, args);
    va_end(args);
}

void traceAudio(const char* format, ...)
{
    if (!audioTraceEnabled())
        return;
    va_list args;
    va_start(args, format);
    emit(format, args);
    va_end(args);
}

void setTraceSink(std::function<void(const std::string&)> sink)
{
    TraceState& state = traceState();
    std::lock_guard<std::mutex> guard(state.lock);
    state.useSink = true;
    state.sink = std::move(sink);
}

void resetTraceSink()
{
    TraceState& state = traceState();
    std::lock_guard<std::mutex> guard(state.lock);
    state.useSink = false;
    state.sink = nullptr;
}

} // namespace kqv
