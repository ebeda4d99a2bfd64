#include "processor/formats/PatchFiles.h"

#include "patterns/PatternTextFile.h"
#include "processor/formats/AutomationFile.h"
#include "processor/formats/HostParameterTable.h"
#include "processor/formats/ParameterTextFile.h"
#include "processor/formats/TextFileIO.h"
#include "util/filesafety/FileReplacement.h"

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

// The files of a set, after what an interrupted save of them left was put
// right (which a load does not need to succeed). Empty, errno telling why,
// when the path names none.
std::vector<std::string> filesToLoad(FileSet set, const char* path)
{
    std::vector<std::string> files = filesOfSet(set, path);
    if (!files.empty())
        recoverInterruptedReplacements(files);
    return files;
}

std::vector<ParameterAssignment> readAssignments(const char* path, bool& opened)
{
    std::string text;
    opened = readTextFile(path, text);
    if (!opened)
        return {};
    return parseParameterText(text.data(), text.size());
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
    int kitError = 0; // errno when the kit file could not be opened
    KitPaths kit;
    bool parametersOpened = false;
    std::vector<ParameterAssignment> assignments;
};

void readKitAndParameters(const PatchAccess& access, const char* kitPath, const char* parameterPath,
                          KitAndParameters& read)
{
    copyKit(read.kit, access.kitPaths);
    errno = 0;
    read.kitOpened = readKitFile(read.kit, kitPath);
    read.kitError = read.kitOpened ? 0 : (errno != 0 ? errno : ENOENT);
    read.assignments = readAssignments(parameterPath, read.parametersOpened);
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
        {files[kPatternFileIndex], patternFileText(access.patternRecord, access.switchInHeader), true},
        {files[kPatchParameterFileIndex], parameterFileText(access.hostParameterValue)},
        {files[kPatchKitFileIndex], kitFileText(access.kitPaths), true},
        {files[kAutomationFileIndex], automationFileText(access.automation, pattern)},
    });
}

bool loadPatch(const PatchAccess& access, const char* path)
{
    const std::vector<std::string> files = filesToLoad(FileSet::patch, path);
    if (files.empty())
        return false;

    PatternFileContent pattern;
    errno = 0;
    if (!readPatternFileContent(pattern, files[kPatternFileIndex].c_str())) {
        if (errno == 0)
            errno = ENOENT;
        return false;
    }
    KitAndParameters kitAndParameters;
    readKitAndParameters(access, files[kPatchKitFileIndex].c_str(), files[kPatchParameterFileIndex].c_str(),
                         kitAndParameters);
    std::string automationText;
    readTextFile(files[kAutomationFileIndex].c_str(), automationText);
    const std::vector<AutomationPoint> points = parseAutomationText(automationText.data(), automationText.size());

    commitChanges(access.commit, [&] {
        pattern.applyTo(access.patternRecord);
        if (kitAndParameters.kitOpened)
            copyKit(access.kitPaths, kitAndParameters.kit);
        replacePatternAutomation(access.automation, access.pattern, points);
        applyParameters(access, kitAndParameters.assignments);
    });
    loadKitSamples(access, kitAndParameters);
    errno = 0;
    return true;
}

bool saveKit(const PatchAccess& access, const char* path)
{
    const std::vector<std::string> files = filesOfSet(FileSet::kit, path);
    if (files.empty())
        return false;
    return replaceFiles({
        {files[kKitParameterFileIndex], parameterFileText(access.hostParameterValue)},
        {files[kKitFileIndex], kitFileText(access.kitPaths), true},
    });
}

bool loadKit(const PatchAccess& access, const char* path)
{
    const std::vector<std::string> files = filesToLoad(FileSet::kit, path);
    if (files.empty())
        return false;

    KitAndParameters kitAndParameters;
    readKitAndParameters(access, files[kKitFileIndex].c_str(), files[kKitParameterFileIndex].c_str(),
                         kitAndParameters);
    if (!kitAndParameters.kitOpened) {
        errno = kitAndParameters.kitError;
        return false;
    }
    commitChanges(access.commit, [&] {
        copyKit(access.kitPaths, kitAndParameters.kit);
        applyParameters(access, kitAndParameters.assignments);
    });
    loadKitSamples(access, kitAndParameters);
    errno = 0;
    return true;
}

} // namespace kqv
