#include "processor/formats/PatchFiles.h"

#include "patterns/PatternTextFile.h"
#include "processor/formats/AutomationFile.h"
#include "processor/formats/HostParameterTable.h"
#include "processor/formats/ParameterTextFile.h"
#include "processor/formats/TextFileIO.h"
#include "util/filesafety/FileFault.h"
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

// A file of a set besides the one that names it: `text` stays empty when
// there is none, which a load skips. False, noting the file, when it exists
// but cannot be read.
bool readCompanion(const std::string& path, std::string& text)
{
    if (readTextFile(path.c_str(), text) || errno == ENOENT)
        return true;
    noteFileAtFault(path);
    return false;
}

bool refuse(const std::string& path)
{
    if (errno == 0)
        errno = ENOENT;
    noteFileAtFault(path);
    return false;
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

// False, noting the file, when the kit file (which a patch may lack, a kit
// not) or the parameter file exists but cannot be read.
bool readKitAndParameters(const PatchAccess& access, const std::string& kitPath, const std::string& parameterPath,
                          bool kitNeeded, KitAndParameters& read)
{
    copyKit(read.kit, access.kitPaths);
    read.kitOpened = readKitFile(read.kit, kitPath.c_str());
    if (!read.kitOpened && (kitNeeded || errno != ENOENT))
        return refuse(kitPath);
    std::string text;
    if (!readCompanion(parameterPath, text))
        return false;
    read.assignments = parseParameterText(text.data(), text.size());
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
        {files[kPatternFileIndex], patternFileText(access.patternRecord), true},
        {files[kPatchParameterFileIndex], parameterFileText(access.hostParameterValue)},
        {files[kPatchKitFileIndex], kitFileText(access.kitPaths), true},
        {files[kAutomationFileIndex], automationFileText(access.automation, pattern)},
    });
}

namespace {

// Everything a patch load sets, read while no save runs in the patch's
// folders; the folders are free again before the load changes anything.
struct PatchContent {
    PatternFileContent pattern;
    KitAndParameters kitAndParameters;
    std::vector<AutomationPoint> points;
};

bool readPatch(const PatchAccess& access, const std::vector<std::string>& files, PatchContent& read)
{
    const SetReading reading(files);
    if (!reading.ready() || !readPatternFileContent(read.pattern, files[kPatternFileIndex].c_str()))
        return refuse(files[kPatternFileIndex]);
    if (!readKitAndParameters(access, files[kPatchKitFileIndex], files[kPatchParameterFileIndex], false,
                              read.kitAndParameters))
        return false;
    std::string automationText;
    if (!readCompanion(files[kAutomationFileIndex], automationText))
        return false;
    read.points = parseAutomationText(automationText.data(), automationText.size());
    return true;
}

bool readKit(const PatchAccess& access, const std::vector<std::string>& files, KitAndParameters& read)
{
    const SetReading reading(files);
    if (!reading.ready())
        return refuse(files[kKitFileIndex]);
    return readKitAndParameters(access, files[kKitFileIndex], files[kKitParameterFileIndex], true, read);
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
    return replaceFiles({
        {files[kKitParameterFileIndex], parameterFileText(access.hostParameterValue)},
        {files[kKitFileIndex], kitFileText(access.kitPaths), true},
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
