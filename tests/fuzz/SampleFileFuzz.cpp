// Fuzz target of the engine's WAV/AIFF reader: the input is written to a
// temporary file and read as channel 0 and 1 into a buffer that already
// holds a sample.

#include "support/FuzzFile.h"

#include "samples/SampleFileReader.h"
#include "util/Trace.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (kqv::setTraceSink({}), true);
    (void)quiet;
    const std::string& path = kqvfuzz::writeInputFile(data, size, ".wav");
    for (int channel = 0; channel < 2; ++channel) {
        kqv::SampleBuffer buffer;
        buffer.allocate(4);
        buffer.sampleRate = 44100;
        const int result = kqv::readSampleFile(buffer, path.c_str(), channel);
        if (result != 0 && result != 1)
            std::abort();
        if (result == 0 && (buffer.length != 4 || buffer.sampleRate != 44100))
            std::abort();
        for (int i = 0; i < buffer.length; ++i)
            if (!(buffer.data[i] >= -1.00004f && buffer.data[i] <= 1.0f))
                std::abort();
    }
    return 0;
}
