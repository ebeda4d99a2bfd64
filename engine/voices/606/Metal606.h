#pragma once
// The 606 metallic source: six looping tables read one value per control
// step, summed. Its mono output feeds the 606 cymbal and hi-hat voices.
//
// Each of the six slots plays either an integer table or a sample file:
// - setTable points a slot at a table of 32-bit integers (16-bit scaled) that
//   the voice reads but does not own; the owner keeps it alive for the
//   voice's life (Metal606TableSet points at static generated tables).
//   Values are converted explicitly with kTableScale.
// - loadSampleFile reads a file's first channel into a new buffer the voice
//   owns and publishes it atomically; from then on the slot plays the file.

#include "dsp/Generator.h"
#include "samples/SwappableSampleBuffer.h"

#include <cstdint>

namespace kqv {

class Metal606 final : public Generator {
public:
    static constexpr int kSlotCount = 6;
    static constexpr float kTableScale = 1.0f / 32768.0f;

    Metal606();

    // The held sum of the six slots, renewed at each control step.
    float tick() override;

    // Reads the file's first channel into the slot (0 to 5). On failure the
    // slot keeps what it played. Not for the audio thread.
    virtual bool loadSampleFile(int slot, const char* path);
    // The slot's sample-file record (empty until a file is loaded); null for
    // a slot outside 0 to 5. The voice keeps ownership; fill it in place only
    // before playback (loadSampleFile is the safe way during play).
    virtual SampleBuffer* getSampleSlot(int slot);

    // Points a slot at an integer table of length values (not owned). A null
    // table with a length gives a slot that plays 0 but still loops at that
    // length. Call before playback.
    void setTable(int slot, const int32_t* values, int32_t length);

private:
    struct Slot {
        const int32_t* table = nullptr;
        int32_t tableLength = 0;
        int32_t position = 0;
        SwappableSampleBuffer file;
    };
    Slot slots[kSlotCount];
};

} // namespace kqv
