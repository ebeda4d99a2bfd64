// Fuzz target of the ReBirth song import: the input is written to a
// temporary file and imported as 808 and as 909 patterns into an engine-like
// set of fields. A failed import must leave everything as it was; a
// successful one writes only its own 32 patterns, in range.

#include "support/FuzzFile.h"

#include "processor/formats/RebirthSongImport.h"
#include "util/Trace.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Stands in for the engine's state during an import. Its pattern and switch fields start at
// non-zero values, so an import that clears them fails the byte comparison in check.
struct Fields {
    kqv::Pattern patterns[kqv::PatternImportTarget::kPatternCount];
    kqv::ParameterSlot parameters[kqv::kParameterSlotCount];
    float patternParameters[kqv::PatternImportTarget::kPatternCount][kqv::kParameterSlotCount] = {};
    kqv::AutomationTable automation;
    int currentPattern = 7;
    int nextPattern = 7;
    int currentStep = 3;
    int editPart = 12;
    int patternWrite = 1;
    int usePatternParameters = 1;
    int switchPatternImmediately = 1;
};

bool sameBytes(const void* a, const void* b, size_t size)
{
    return std::memcmp(a, b, size) == 0;
}

// On a failed import the whole struct must match byte for byte. On success, a pattern may change
// only inside the importer's 32-pattern window: for the 909 import (firstPattern 32) that is
// patterns 32 to 63. Only the select slots of those patterns may change, and only to `select`.
void check(bool imported, const Fields& before, const Fields& after, int firstPattern, float select)
{
    if (!imported) {
        if (!sameBytes(&before, &after, sizeof before))
            std::abort();
        return;
    }
    for (int p = 0; p < kqv::PatternImportTarget::kPatternCount; ++p) {
        const kqv::Pattern& pattern = after.patterns[p];
        const bool own = p >= firstPattern && p < firstPattern + 32;
        if (!own && !sameBytes(&pattern, &before.patterns[p], sizeof pattern))
            std::abort();
        if (own && (pattern.length < 1 || pattern.length > 32 || pattern.shuffle < 0))
            std::abort();
        for (int i = 0; i < kqv::kParameterSlotCount; ++i) {
            const float value = after.patternParameters[p][i];
            const bool isSelect = own && i >= kqv::kBDselect && i <= kqv::kCHselect;
            if (value != before.patternParameters[p][i] && !(isSelect && value == select))
                std::abort();
        }
    }
    // The current pattern must land in the importer's own range, 0 to 127 for the 808 and 32 to 63
    // for the 909. The next pattern must equal it.
    if (after.currentPattern < firstPattern || after.currentPattern > (firstPattern == 0 ? 127 : 63) ||
        after.nextPattern != after.currentPattern)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The static initialiser silences tracing once per process.
    static const bool quiet = (kqv::setTraceSink({}), true);
    (void)quiet;
    // Built once. Every pattern parameter is 0.5, so a select written as 0 or 1/16 differs from
    // the value before.
    static const auto pristine = [] {
        auto fields = std::make_unique<Fields>();
        for (int p = 0; p < kqv::PatternImportTarget::kPatternCount; ++p)
            for (int i = 0; i < kqv::kParameterSlotCount; ++i)
                fields->patternParameters[p][i] = 0.5f;
        return fields;
    }();
    // Reused across runs and reset from pristine before each import, so both imports start from
    // the same state.
    static auto fields = std::make_unique<Fields>();
    const std::string& path = kqvfuzz::writeInputFile(data, size, ".rbs");

    *fields = *pristine;
    // The 808 import owns patterns 0 to 31 and writes 0 to its select slots.
    check(kqv::importRebirth808Patterns(kqv::importTargetOf(*fields), path.c_str()), *pristine, *fields, 0, 0.0f);
    *fields = *pristine;
    check(kqv::importRebirth909Patterns(kqv::importTargetOf(*fields), path.c_str()), *pristine, *fields, 32,
          1.0f / 16.0f);
    return 0;
}
