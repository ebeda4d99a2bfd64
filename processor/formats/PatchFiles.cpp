#include "processor/formats/PatchFiles.h"

#include "patterns/PatternTextFile.h"
#include "processor/formats/AutomationFile.h"
#include "processor/formats/HostParameterTable.h"
#include "processor/formats/ParameterTextFile.h"
#include "util/filesafety/FileFault.h"
#include "util/filesafety/FileReplacement.h"
#include "util/filesafety/FileSetReading.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace kqv {
namespace {

int clampPattern(int pattern)
{
    return pattern < 0 ? 0 : (pattern > 127 ? 127 : pattern);
}

void copyKit(KitPaths& to, const KitPaths& from)
{
    for (int part = 0; part < kPartCount; ++part) {
        std::memcpy(to[part], from[part], kKitPathSize);
        to[part][kKitPathSize - 1] = '\0';
    }
}

// The parameter file's part of a load: the reset to defaults, then its lines.
void applyParameters(const PatchAccess& access, const std::vector<ParameterAssignment>& assignments)
{
    resetParametersToDefaults(access.setHostParameter);
    if (access.applyParameter)
        for (const ParameterAssignment& a : assignments)
            access.applyParameter(a.index, a.value);
}

// The kit paths and parameter lines of a kit or patch, read before anything
// changes.
struct KitAndParameters {
    bool kitOpened = false;
    KitPaths kit;
    std::vector<ParameterAssignment> assignments;
};

void takeKitAndParameters(const PatchAccess& access, const SetFileContent& kit, const SetFileContent& parameters,
                          KitAndParameters& read)
{
    copyKit(read.kit, access.kitPaths);
    read.kitOpened = kit.exists;
    if (kit.exists)
        parseKitFileText(kit.text, read.kit);
    read.assignments = parseParameterText(parameters.text.data(), parameters.text.size());
}

// Reads the files of a set whole (util/filesafety/FileSetReading.h); the
// first is the one that must be there.
bool readSet(const std::vector<SetFileRequest>& requests, std::vector<SetFileContent>& contents)
{
    if (!readFileSet(requests, contents))
        return false;
    if (!contents.front().exists) {
        noteFileAtFault(requests.front().path);
        errno = ENOENT;
        return false;
    }
    return true;
}

// The kit's samples, after its paths were committed. The sample loader
// gets its own copy: it records each path it loads in the pattern's kit
// row, which must not be the buffer it reads from.
void loadKitSamples(const PatchAccess& access, const KitAndParameters& read)
{
    if (read.kitOpened && access.loadSampleSet)
        access.loadSampleSet(clampPattern(access.pattern), read.kit);
}

} // namespace

bool savePatch(const PatchAccess& access, const char* path)
{
    const std::vector<std::string> files = filesOfSet(FileSet::patch, path);
    if (files.empty())
        return false;
    const int pattern = clampPattern(access.pattern);
    return replaceFiles({
        {files[kPatternFileIndex], patternFileText(access.patternRecord)},
        {files[kPatchParameterFileIndex], parameterFileText(access.hostParameterValue)},
        {files[kPatchKitFileIndex], kitFileText(access.kitPaths)},
        {files[kAutomationFileIndex], automationFileText(access.automation, pattern)},
    });
}

namespace {

// Everything a patch load sets, read while no save runs in the patch's
// folder; the folder is free again before the load changes anything.
struct PatchContent {
    PatternFileContent pattern;
    KitAndParameters kitAndParameters;
    std::vector<AutomationPoint> points;
};

bool readPatch(const PatchAccess& access, const std::vector<std::string>& files, PatchContent& read)
{
    std::vector<SetFileRequest> requests(files.size());
    requests[kPatternFileIndex] = {files[kPatternFileIndex], kMaxPatternFileBytes};
    requests[kPatchParameterFileIndex] = {files[kPatchParameterFileIndex], kMaxParameterFileBytes};
    requests[kPatchKitFileIndex] = {files[kPatchKitFileIndex], kMaxKitFileBytes};
    requests[kAutomationFileIndex] = {files[kAutomationFileIndex], kMaxAutomationFileBytes};
    std::vector<SetFileContent> contents;
    if (!readSet(requests, contents))
        return false;
    parsePatternFileText(contents[kPatternFileIndex].text, read.pattern);
    takeKitAndParameters(access, contents[kPatchKitFileIndex], contents[kPatchParameterFileIndex],
                         read.kitAndParameters);
    const std::string& automation = contents[kAutomationFileIndex].text;
    read.points = parseAutomationText(automation.data(), automation.size());
    return true;
}

bool readKit(const PatchAccess& access, const std::vector<std::string>& files, KitAndParameters& read)
{
    std::vector<SetFileRequest> requests(files.size());
    requests[kKitFileIndex] = {files[kKitFileIndex], kMaxKitFileBytes};
    requests[kKitParameterFileIndex] = {files[kKitParameterFileIndex], kMaxParameterFileBytes};
    std::vector<SetFileContent> contents;
    if (!readSet(requests, contents))
        return false;
    takeKitAndParameters(access, contents[kKitFileIndex], contents[kKitParameterFileIndex], read);
    return true;
}

} // namespace

bool loadPatch(const PatchAccess& access, const char* path)
{
    const std::vector<std::string> files = filesOfSet(FileSet::patch, path);
    PatchContent read;
    if (files.empty() || !readPatch(access, files, read))
        return false;
    commitChanges(access.commit, [&] {
        read.pattern.applyTo(access.patternRecord);
        if (read.kitAndParameters.kitOpened)
            copyKit(access.kitPaths, read.kitAndParameters.kit);
        replacePatternAutomation(access.automation, access.pattern, read.points);
        applyParameters(access, read.kitAndParameters.assignments);
    });
    loadKitSamples(access, read.kitAndParameters);
    errno = 0;
    return true;
}

bool saveKit(const PatchAccess& access, const char* path)
{
    const std::vector<std::string> files = filesOfSet(FileSet::kit, path);
    if (files.empty())
        return false;
    // The kit file first: a set's first file, the one a load needs, is the
    // first set aside and the last put in place.
    return replaceFiles({
        {files[kKitFileIndex], kitFileText(access.kitPaths)},
        {files[kKitParameterFileIndex], parameterFileText(access.hostParameterValue)},
    });
}

bool loadKit(const PatchAccess& access, const char* path)
{
    const std::vector<std::string> files = filesOfSet(FileSet::kit, path);
    KitAndParameters read;
    if (files.empty() || !readKit(access, files, read))
        return false;
    commitChanges(access.commit, [&] {
        copyKit(access.kitPaths, read.kit);
        applyParameters(access, read.assignments);
    });
    loadKitSamples(access, read);
    errno = 0;
    return true;
}

} // namespace kqv
