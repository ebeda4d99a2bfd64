#pragma once
// A factory patch as readable data: the pattern as one step string per row,
// the model of every part, the parameter values that differ from the
// processor's initial ones, the kit's sample files and recorded automation.
// The writer turns it into the four patch files (".kqv", ".kqvp", ".pcm",
// ".pcf") that the program's own patch save writes.
//
// Step strings hold one character per step:
//     '.' off    'x' on    'X' on, second (accented) strength
//     'f' on, with flam    'F' second strength, with flam
// On the accent row 'x' accents the step and 'X' accents it harder; on the
// PCF row 'x' fires the filter effect's envelope.

#include "params/EngineParameter.h"
#include "patterns/PartId.h"

#include <vector>

namespace kqvpatch {

// The steps per quarter note that the pattern's time scale gives.
enum class Grid {
    tripletEighths = 0,    // 3 per quarter
    tripletSixteenths = 1, // 6 per quarter: swung sixteenths sit on steps 0, 2, 3 and 5 of a beat
    sixteenths = 2,        // 4 per quarter
    thirtySeconds = 3,     // 8 per quarter
};

// The voice model of a part; the part's select parameter holds value / 16.
enum class Model {
    tr808 = 0,
    tr909 = 1,
    tr606 = 2, // BD, SD, LT, HT, CY, OH and CH only
    sampler = 3, // the part's own sample player, loaded from the kit file
    set505 = 5,
    set707 = 7,
    set727 = 8,
};

struct StepRow {
    kqv::PartId row;
    const char* steps;
};

struct PartModel {
    kqv::PartId part; // BD .. CH
    Model model;
};

struct Setting {
    int parameter; // engine parameter 0..165; neither a select nor the master volume
    float value;   // 0..1; switches 0 or 1
};

// A sample file of the part's own sample player, relative to the data
// folder's "Samples/" folder ('/' separated), where the program looks first.
struct KitSample {
    kqv::PartId part;
    const char* path;
};

// Recorded values of one parameter, one entry per step of the pattern; a
// negative entry records nothing at that step (the stored value plays).
struct AutomationLane {
    int parameter;
    std::vector<float> values;
};

struct FactoryPatch {
    const char* name; // the file base name, plain ASCII, as the menu shows it
    Grid grid;
    int shuffle;                   // 0..127; with an amount the pattern's shuffle switch is on
    Model model;                   // of every part not listed in `models`
    std::vector<PartModel> models; // parts on another model
    std::vector<StepRow> rows;     // rows without hits are left out
    std::vector<Setting> settings; // values that differ from the initial ones
    std::vector<KitSample> kit = {};
    std::vector<AutomationLane> automation = {};
};

// Every factory patch, in the order the generator writes them.
const std::vector<FactoryPatch>& factoryPatches();

} // namespace kqvpatch
