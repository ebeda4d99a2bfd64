/*
 * Checks a factory patch description, turns it into the program's own pattern, parameter, kit and
 * automation records, and saves them with the program's patch save. writeFactoryPatch runs
 * checkFactoryPatch first and stops at the first report of any fault; only then does it call
 * buildPatchRecords, which assumes a checked description and does no checks of its own.
 * checkFactoryPatch tests the name, grid and shuffle itself, then calls checkRows, checkParts and
 * checkValues in turn. Each of these writes one line per fault into a shared stream, so one call
 * reports every fault found.
 */
#include "FactoryPatchWriter.h"

#include "processor/formats/HostParameterTable.h"
#include "processor/formats/PatchFiles.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>

namespace kqvpatch {
namespace {

// Indexed by the row value itself, so the order must follow PartId's numbering, from the accent
// row at 0 to the PCF row last; used only to name rows in fault messages.
constexpr char kPartNames[kqv::kRowCount][4] = {"AC", "BD", "SD", "LT", "MT", "HT", "RS",
                                               "CP", "CB", "CY", "OH", "CH", "PCF"};

bool isPart(kqv::PartId row)
{
    return row >= kqv::BD && row <= kqv::CH;
}

// The row byte of a step character; -1 for a character that means nothing.
int stepByte(char c)
{
    // The flam is a flag ORed onto strength 1 or 2, so 'F' gives 2 | kStepFlamFlag; -1 marks a
    // character that checkRows reports.
    switch (c) {
    case '.': return 0;
    case 'x': return 1;
    case 'X': return 2;
    case 'f': return 1 | kqv::kStepFlamFlag;
    case 'F': return 2 | kqv::kStepFlamFlag;
    default: return -1;
    }
}

Model modelOf(const FactoryPatch& patch, kqv::PartId part)
{
    // Starts from the patch's default model; a later entry for the same part overrides an earlier
    // one.
    Model model = patch.model;
    for (const PartModel& m : patch.models)
        if (m.part == part)
            model = m.model;
    return model;
}

bool modelPlaysPart(Model model, kqv::PartId part)
{
    // Only the 606 lacks voices, and only for MT, RS, CP and CB.
    if (model != Model::tr606)
        return true;
    return part != kqv::MT && part != kqv::RS && part != kqv::CP && part != kqv::CB;
}

const StepRow* findRow(const FactoryPatch& patch, kqv::PartId row)
{
    for (const StepRow& r : patch.rows)
        if (r.row == row)
            return &r;
    return nullptr;
}

bool hasHits(const StepRow* row)
{
    // An absent row, or one holding only '.', counts as having no hits.
    return row != nullptr && std::strpbrk(row->steps, "xXfF") != nullptr;
}

const KitSample* findSample(const FactoryPatch& patch, kqv::PartId part)
{
    for (const KitSample& s : patch.kit)
        if (s.part == part)
            return &s;
    return nullptr;
}

// A parameter that a description may set: 0..165, neither the master volume
// (never loaded from a patch) nor a select (the models set those).
bool isSettable(int parameter)
{
    // All the select parameters, from kBDselect to kCHselect, are refused because
    // buildPatchRecords derives them from the models.
    return parameter >= 0 && parameter < kqv::kEngineParameterCount && parameter != kqv::kMasterVolume &&
           (parameter < kqv::kBDselect || parameter > kqv::kCHselect);
}

bool isSwitch(int parameter)
{
    // Parameters past the named host parameters count as continuous, so any value in 0..1 passes
    // for them.
    return parameter < kqv::kNamedHostParameterCount &&
           kqv::namedHostParameter(parameter).kind != kqv::HostParameterKind::continuous;
}

bool isUnitValue(float value)
{
    return std::isfinite(value) && value >= 0.0f && value <= 1.0f;
}

bool isPlainName(const char* name)
{
    // The name goes straight into a file path, so it must hold 1 to 64 characters, each a letter,
    // digit, space or hyphen.
    if (name == nullptr || name[0] == '\0' || std::strlen(name) > 64)
        return false;
    for (const char* c = name; *c != '\0'; ++c)
        if (!((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') || *c == ' ' ||
              *c == '-'))
            return false;
    return true;
}

int patternLength(const FactoryPatch& patch)
{
    // The first row sets the length and the other rows are checked against it; with no rows the
    // length is 0, which checkRows reports.
    return patch.rows.empty() ? 0 : int(std::strlen(patch.rows.front().steps));
}

void checkRows(const FactoryPatch& patch, std::ostream& faults)
{
    const int length = patternLength(patch);
    if (length < 1 || length > kqv::kMaxPatternSteps)
        faults << "the pattern has " << length << " steps\n";
    bool seen[kqv::kRowCount] = {};
    for (const StepRow& r : patch.rows) {
        if (!kqv::isValidRow(r.row)) {
            faults << "row " << int(r.row) << " does not exist\n";
            continue;
        }
        const char* name = kPartNames[r.row];
        if (seen[r.row])
            faults << name << " is given twice\n";
        seen[r.row] = true;
        if (int(std::strlen(r.steps)) != length)
            faults << name << " has " << std::strlen(r.steps) << " steps, not " << length << "\n";
        for (const char* c = r.steps; *c != '\0'; ++c) {
            const int code = stepByte(*c);
            // A flam character is refused on the PCF row even though stepByte accepts it.
            if (code < 0 || (r.row == kqv::PCFRow && (code & kqv::kStepFlamFlag) != 0))
                faults << name << " has the step character '" << *c << "'\n";
        }
    }
    const StepRow* open = findRow(patch, kqv::OH);
    const StepRow* closed = findRow(patch, kqv::CH);
    // The loop stops at the end of the shorter string. stepByte returns -1 for unknown characters,
    // so only real hits clash.
    if (open != nullptr && closed != nullptr)
        for (int s = 0; open->steps[s] != '\0' && closed->steps[s] != '\0'; ++s)
            if (stepByte(open->steps[s]) > 0 && stepByte(closed->steps[s]) > 0)
                faults << "open and closed hat both play step " << s << "\n";
}

void checkParts(const FactoryPatch& patch, std::ostream& faults)
{
    for (const PartModel& m : patch.models)
        if (!isPart(m.part))
            faults << "a model is given for row " << int(m.part) << "\n";
    for (int p = kqv::BD; p <= kqv::CH; ++p) {
        const auto part = kqv::PartId(p);
        const Model model = modelOf(patch, part);
        if (!modelPlaysPart(model, part))
            faults << kPartNames[p] << " is on a model that has no voice for it\n";
        // A sampler part needs a sample file only if its row has a hit.
        if (model == Model::sampler && hasHits(findRow(patch, part)) && findSample(patch, part) == nullptr)
            faults << kPartNames[p] << " plays its sample player without a sample file\n";
    }
    for (const KitSample& s : patch.kit) {
        if (!isPart(s.part)) {
            faults << "a sample file is given for row " << int(s.part) << "\n";
            continue;
        }
        if (modelOf(patch, s.part) != Model::sampler)
            faults << kPartNames[s.part] << " has a sample file but does not play its sample player\n";
        // The path must be relative to the sample folder: not empty, no leading '/' or '\\', no
        // ':', and short enough to fit the kit field with its terminating zero. "909/BD3.wav"
        // passes this check.
        if (s.path == nullptr || s.path[0] == '\0' || s.path[0] == '/' || s.path[0] == '\\' ||
            std::strchr(s.path, ':') != nullptr || std::strlen(s.path) >= size_t(kqv::kKitPathSize))
            faults << kPartNames[s.part] << " has a sample path that is not below the sample folder\n";
    }
}

void checkValues(const FactoryPatch& patch, std::ostream& faults)
{
    // set is indexed only after isSettable has put the parameter in range.
    bool set[kqv::kEngineParameterCount] = {};
    for (const Setting& s : patch.settings) {
        if (!isSettable(s.parameter)) {
            faults << "parameter " << s.parameter << " cannot be set by a patch\n";
            continue;
        }
        if (set[s.parameter])
            faults << "parameter " << s.parameter << " is set twice\n";
        set[s.parameter] = true;
        // Switches take exactly 0 or 1; a switch set to 0.5 is reported.
        if (!isUnitValue(s.value) || (isSwitch(s.parameter) && s.value != 0.0f && s.value != 1.0f))
            faults << "parameter " << s.parameter << " gets the value " << s.value << "\n";
    }
    const int length = patternLength(patch);
    int points = 0;
    for (const AutomationLane& lane : patch.automation) {
        if (!isSettable(lane.parameter))
            faults << "parameter " << lane.parameter << " cannot be automated by a patch\n";
        if (int(lane.values.size()) != length)
            faults << "the automation of parameter " << lane.parameter << " has " << lane.values.size()
                   << " steps, not " << length << "\n";
        for (float v : lane.values) {
            // Negative entries record nothing and are not faults. Only entries at zero or above
            // count toward the table's capacity, summed over all lanes. A NaN entry is not
            // counted, but isfinite reports it.
            if (v >= 0.0f)
                ++points;
            if (!std::isfinite(v) || v > 1.0f)
                faults << "the automation of parameter " << lane.parameter << " holds " << v << "\n";
        }
    }
    if (points > kqv::AutomationTable::kCapacity)
        faults << points << " automation points do not fit the table\n";
}

} // namespace

std::string checkFactoryPatch(const FactoryPatch& patch)
{
    std::ostringstream faults;
    if (!isPlainName(patch.name))
        faults << "the name is not a plain file name\n";
    // The enum is read as an int, so a value cast in from outside 0..3 is caught here.
    if (int(patch.grid) < 0 || int(patch.grid) > 3)
        faults << "the grid is not a time scale\n";
    if (patch.shuffle < 0 || patch.shuffle > 127)
        faults << "the shuffle " << patch.shuffle << " is outside 0..127\n";
    checkRows(patch, faults);
    checkParts(patch, faults);
    checkValues(patch, faults);
    return faults.str();
}

void buildPatchRecords(const FactoryPatch& patch, PatchRecords& records)
{
    kqv::Pattern& pattern = records.pattern;
    // The pattern is reset so that rows missing from the description stay at 0, meaning off.
    pattern = kqv::Pattern();
    pattern.length = int8_t(patternLength(patch));
    pattern.scale = int8_t(patch.grid);
    pattern.shuffle = int8_t(patch.shuffle);
    // The switch follows the amount: shuffle 16 turns it on and 0 leaves it off.
    pattern.shuffleOn = int8_t(patch.shuffle > 0 ? 1 : 0);
    for (const StepRow& r : patch.rows)
        for (int s = 0; s < pattern.length; ++s)
            pattern.steps[s].rows[r.row] = uint8_t(stepByte(r.steps[s]));

    // Defaults are written first, then the selects, then the settings. checkValues refuses
    // settings on selects, so the model values survive the last step. A select holds the model
    // number divided by 16, so set727 (8) gives 0.5.
    for (int i = 0; i < kqv::kEngineParameterCount; ++i)
        records.parameters[i] = kqv::parameterDefault(i);
    for (int part = 0; part < kqv::kPartCount; ++part)
        records.parameters[kqv::kBDselect + part] =
            float(int(modelOf(patch, kqv::PartId(kqv::rowOfPart(part))))) / 16.0f;
    for (const Setting& s : patch.settings)
        records.parameters[s.parameter] = s.value;

    // Zeroing the field first and copying at most kKitPathSize - 1 bytes leaves every path
    // zero-terminated. Kit slots sit one below the part's row value.
    std::memset(records.kitPaths, 0, sizeof records.kitPaths);
    for (const KitSample& s : patch.kit)
        std::strncpy(records.kitPaths[s.part - 1], s.path, kqv::kKitPathSize - 1);

    // Each entry at zero or above becomes one point on pattern 0 at its step.
    records.automation.reset();
    for (const AutomationLane& lane : patch.automation)
        for (int step = 0; step < int(lane.values.size()); ++step)
            if (lane.values[size_t(step)] >= 0.0f)
                records.automation.insertPoint(lane.parameter, 0, step, lane.values[size_t(step)]);
}

bool writeFactoryPatch(const FactoryPatch& patch, const std::string& folder, std::string& error)
{
    error = checkFactoryPatch(patch);
    if (!error.empty())
        return false;
    // The records are owned by the unique_ptr, and the lambda's pointer into them stays valid
    // while savePatch runs.
    auto records = std::make_unique<PatchRecords>();
    buildPatchRecords(patch, *records);
    const float* parameters = records->parameters;
    const kqv::PatchAccess access{
        0,
        records->pattern,
        records->kitPaths,
        records->automation,
        [parameters](int index) {
            // An index outside 0..165 reads as 0 instead of reading past the array.
            return index >= 0 && index < kqv::kEngineParameterCount ? parameters[index] : 0.0f;
        },
        nullptr,
        nullptr,
        nullptr,
        {},
    };
    // savePatch is given the ".kqv" path inside the folder, built with a '/' separator.
    const std::string path = folder + "/" + patch.name + ".kqv";
    if (!kqv::savePatch(access, path.c_str())) {
        error = "cannot write " + path + "\n";
        return false;
    }
    return true;
}

} // namespace kqvpatch
