#include "samples/SampleFileReader.h"

namespace kqv {

int readSampleFile(SampleBuffer&, const char*, int)
{
    return 0;
}

} // namespace kqv
