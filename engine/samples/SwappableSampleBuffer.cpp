#include "samples/SwappableSampleBuffer.h"

#include "samples/SampleFileReader.h"

namespace kqv {

SwappableSampleBuffer::SwappableSampleBuffer() : active(new SampleBuffer()) {}

SwappableSampleBuffer::~SwappableSampleBuffer()
{
    delete active.load(std::memory_order_acquire);
}

void SwappableSampleBuffer::replace(std::unique_ptr<SampleBuffer> buffer)
{
    if (!buffer)
        buffer = std::make_unique<SampleBuffer>();
    SampleBuffer* previous = active.exchange(buffer.release(), std::memory_order_acq_rel);
    // The buffer retired by the replacement before this one has long stopped
    // being read; the one just replaced may still be in use until the tick
    // that loaded it ends, so it is kept until the next replacement.
    retired.reset(previous);
}

bool SwappableSampleBuffer::loadFile(const char* path, int channel)
{
    if (path == nullptr)
        return false;
    auto buffer = std::make_unique<SampleBuffer>();
    const bool ok = readSampleFile(*buffer, path, channel) == 1;
    buffer->loaded = ok;
    if (!ok)
        return false;
    replace(std::move(buffer));
    return true;
}

} // namespace kqv
