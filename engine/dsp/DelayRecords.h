#pragma once
// Delay records that the engine and the processor build, clear and keep.
// Nothing processes them yet; they hold their buffers and constants only.
// Their buffers are zeroed pages that cost an instance no memory until
// something writes them.

#include "util/ZeroedPages.h"

#include <cstdint>
#include <memory>

namespace kqv {

class IOModule {
public:
    virtual ~IOModule() = default;
    virtual void process() {}
    // Writes a name of at most textSize - 1 characters.
    virtual void getInputName(int index, char* text, int textSize);
    virtual void getOutputName(int index, char* text, int textSize);
};

class DelayLine : public IOModule {
public:
    static constexpr int kBufferBytes = 352800; // one second of doubles at 44.1 kHz
    static constexpr int kBufferLength = kBufferBytes / int(sizeof(double));

    DelayLine();
    // Zeroes the buffer by taking fresh zeroed pages (not for the audio
    // thread).
    void clear();

    ZeroedArray<double> buffer;
    double sampleRate = 44100.0;
    double inverseSampleRate = 1.0 / 44100.0;
    double gain = 1.0;
    int32_t size = 1024;
    uint8_t flag = 0;
    int32_t readPosition = 0;
    int32_t writePosition = 0;
    double coefficientA = 0.01;
    double coefficientB = 0.01;
    double state[4] = {};
};

struct DelayBuffer {
    static constexpr int kLength = 352800; // eight seconds at 44.1 kHz

    DelayBuffer();
    // As DelayLine::clear.
    void clear();

    int32_t length = kLength;
    ZeroedArray<float> samples;
    int32_t position = 0;
    float constants[7] = {0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 0.9f, 0.01f};
    int32_t stateA = 0;
    float guardA = 1e-5f;
    float valueA = 0.0f;
    int32_t stateB = 0;
    float guardB = 1e-5f;
    float valueB = 0.0f;
};

struct MultiTapDelay {
    static constexpr int kBufferLength = 44100;
    static constexpr int kTaps = 8;

    MultiTapDelay();

    ZeroedArray<double> buffer;
    int32_t tapDelay[kTaps] = {};
    float tapGain[kTaps] = {0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.2f, 0.05f, 0.01f};
    int32_t writePosition = 0;
};

} // namespace kqv
