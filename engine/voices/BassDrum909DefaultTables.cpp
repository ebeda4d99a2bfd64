/*
 * Copies each generated table into a newly allocated buffer, tagged 44.1 kHz with frameCount equal
 * to the table length. It hands over the body and then the click through setSampleBuffer, so the
 * voice owns both copies.
 */
#include "voices/BassDrum909DefaultTables.h"

#include "GeneratedTables.h"
#include "voices/BassDrum909.h"

#include <algorithm>
#include <memory>

namespace kqv {

namespace {
std::unique_ptr<SampleBuffer> bufferFrom(const float* values, int count)
{
    auto buffer = std::make_unique<SampleBuffer>();
    buffer->allocate(count);
    // The voice reads its own copy, not the static table.
    std::copy(values, values + count, buffer->data.get());
    buffer->sampleRate = 44100;
    buffer->frameCount = count;
    return buffer;
}
} // namespace

void loadDefaultBassDrum909Tables(BassDrum909& voice)
{
    voice.setSampleBuffer(BassDrum909::kBodyBuffer,
                          bufferFrom(kqvtables::BassDrum909Body, kqvtables::BassDrum909BodyLength));
    voice.setSampleBuffer(BassDrum909::kClickBuffer,
                          bufferFrom(kqvtables::BassDrum909Click, kqvtables::BassDrum909ClickLength));
}

} // namespace kqv
