#include "voices/909/BassDrum909DefaultTables.h"

#include "GeneratedTables.h"
#include "voices/909/BassDrum909.h"

#include <memory>

namespace kqv {

namespace {
// A buffer that reads the generated table in place: tables of static
// storage need no copy per instance and no freeing.
std::unique_ptr<SampleBuffer> bufferFrom(const float* values, int count)
{
    auto buffer = std::make_unique<SampleBuffer>();
    buffer->data = std::shared_ptr<const float[]>(values, [](const float*) {});
    buffer->length = count;
    buffer->loaded = true;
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
