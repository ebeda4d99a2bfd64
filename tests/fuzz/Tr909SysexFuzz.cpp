// Fuzz target of the TR-909 SysEx import: the input is written to a
// temporary file and imported. A failed import must leave every pattern as
// it was; a successful one writes patterns 0 to 47 only, in range.

#include "support/FuzzFile.h"

#include "processor/formats/Tr909SysexImport.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr int kPatterns = 128;
    static kqv::Pattern before[kPatterns];
    static kqv::Pattern patterns[kPatterns];
    static const bool marked = [] {
        for (int p = 0; p < kPatterns; ++p)
            for (kqv::PatternStep& step : before[p].steps) {
                std::memset(step.rows, 0x5A, sizeof step.rows);
                step.spare = 0x5A;
            }
        return true;
    }();
    (void)marked;
    std::memcpy(patterns, before, sizeof patterns);
    const std::string& path = kqvfuzz::writeInputFile(data, size, ".syx");

    const bool imported = kqv::importTr909Sysex(patterns, path.c_str());
    if (!imported && std::memcmp(patterns, before, sizeof patterns) != 0)
        std::abort();
    if (imported) {
        if (std::memcmp(patterns + 48, before + 48, sizeof(kqv::Pattern) * (kPatterns - 48)) != 0)
            std::abort();
        for (int p = 0; p < 48; ++p) {
            const kqv::Pattern& pattern = patterns[p];
            if (pattern.length < 1 || pattern.length > 16 || pattern.scale < 0 || pattern.scale > 3 ||
                pattern.shuffle < 0 || pattern.shuffle > 15)
                std::abort();
            for (int t = 0; t < 16; ++t)
                for (int row = 0; row < kqv::kRowCount; ++row)
                    if (pattern.steps[t].rows[row] > 5)
                        std::abort();
        }
    }
    return 0;
}
