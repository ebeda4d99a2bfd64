#pragma once
// What a pattern import writes in the engine besides the pattern records:
// the current parameter values, the per-pattern stored values, the
// automation table and the pattern selection, together with the edit fields
// that decide whether a parameter change is stored and recorded. Every member
// refers to the engine's own field, so importTargetOf(engine) builds one from
// any object that carries the engine's field names.

#include "processor/formats/EngineCommit.h"

#include "params/AutomationTable.h"
#include "params/EngineParameter.h"
#include "params/ParameterSlot.h"
#include "patterns/Pattern.h"

#include <vector>

namespace kqv {

struct PatternImportTarget {
    static constexpr int kPatternCount = 128;

    Pattern* patterns;                                // kPatternCount records
    ParameterSlot* parameters;                        // kParameterSlotCount current values
    float (*patternParameters)[kParameterSlotCount]; // kPatternCount rows of stored values
    AutomationTable& automation;
    int& currentPattern;
    int& nextPattern;
    const int& currentStep;
    const int& editPart;
    const int& patternWrite;
    const int& usePatternParameters;
    const int& switchPatternImmediately;
    // Runs the import's changes to the fields above once the file is read
    // and converted (see EngineCommit.h).
    CommitToEngine commit = {};

    // The engine's parameter setter on the current pattern: the current
    // value; the current pattern's stored value while per-pattern values are
    // on; and an automation point at the current step when the PCF row is
    // edited in write mode and the value differs from the stored one (a NaN
    // always differs). The index is held to 0..255 and the pattern to 0..127.
    // The point is appended to `recorded`, for one AutomationTable::recordAll
    // of the whole import; the caller reserves room for it beforehand.
    void setParameter(int index, float value, std::vector<AutomationPoint>& recorded);

    // nextPattern := pattern held to 0..127; currentPattern as well when
    // switchPatternImmediately is set.
    void selectPattern(int pattern);
};

// The target of an engine-like object with the engine's field names.
template <class Engine>
PatternImportTarget importTargetOf(Engine& engine)
{
    return PatternImportTarget{engine.patterns,       engine.parameters,     engine.patternParameters,
                               engine.automation,     engine.currentPattern, engine.nextPattern,
                               engine.currentStep,    engine.editPart,       engine.patternWrite,
                               engine.usePatternParameters, engine.switchPatternImmediately};
}

} // namespace kqv
