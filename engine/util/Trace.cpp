#include "util/Trace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace kqv {
namespace {

struct TraceState {
    std::mutex lock;
    std::atomic<bool> useSink{false};
    std::function<void(const std::string&)> sink;
};

// Both are set up when the program or plug-in is loaded, before any audio
// thread runs: a first line on the audio thread must not construct them (a
// function's static registers its destructor then, which may allocate).
TraceState traceStateObject;
const bool tracingEnabledFlag = std::getenv(kTraceVariable) != nullptr;

TraceState& traceState()
{
    return traceStateObject;
}

bool tracingEnabled()
{
    return tracingEnabledFlag;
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
    if (!tracingEnabled() && !traceState().useSink.load(std::memory_order_relaxed))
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
    state.sink = std::move(sink);
    state.useSink = true;
}

void resetTraceSink()
{
    TraceState& state = traceState();
    std::lock_guard<std::mutex> guard(state.lock);
    state.useSink = false;
    state.sink = nullptr;
}

} // namespace kqv
