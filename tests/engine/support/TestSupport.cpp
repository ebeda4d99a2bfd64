/*
 * TraceSilencer installs an empty sink and TraceCapture installs one that appends each line to its
 * text. Both call resetTraceSink when they are destroyed.
 */
#include "support/TraceSilencer.h"

namespace kqvtest {

TraceSilencer::TraceSilencer()
{
    kqv::setTraceSink({});
}

TraceSilencer::~TraceSilencer()
{
    kqv::resetTraceSink();
}

TraceCapture::TraceCapture()
{
    kqv::setTraceSink([this](const std::string& line) { text += line; });
}

TraceCapture::~TraceCapture()
{
    kqv::resetTraceSink();
}

} // namespace kqvtest
