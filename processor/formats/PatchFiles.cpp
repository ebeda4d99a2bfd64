#include "processor/formats/PatchFiles.h"

#include "patterns/PatternTextFile.h"
#include "processor/formats/AutomationFile.h"
#include "processor/formats/HostParameterTable.h"
#include "processor/formats/ParameterTextFile.h"
#include "processor/formats/TextFileIO.h"
#include "util/FileReplacement.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace kqv {
namespace {

const char kPatchCut[] = ".kqv";
const char kKitCut[] = ".pcm";
const char kPatternExtension[] = ".kqv";
const char kParameterExtension[] = ".kqvp";
const char kKitExtension[] = ".pcm";
const char kAutomationExtension[] = ".pcf";

int clampPattern(int pattern)
{
    return pattern < 0 ? 0 : (pattern > 127 ? 127 : pattern);
}

// errno: ENAMETOOLONG for a path too long, 0 for none.
bool fitsPathBuffer(const char* path)
{
    errno = 0;
    if (path == nullptr || path[0] == '\0')
        return false;
    if (std::strlen(path) >= size_t(kPatchPathSize)) {
        errno = ENAMETOOLONG;
        return false;
    }
    return true;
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
    KitPaths kit;
    bool parametersOpened = false;
    std::vector<ParameterAssignment> assignments;
};

void readKitAndParameters(const PatchAccess& access, const char* kitPath, const char* parameterPath,
                          KitAndParameters& read)
{
    copyKit(read.kit, access.kitPaths);
    read.kitOpened = readKitFile(read.kit, kitPath);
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

bool companionPath(const char* path, const char* cutAt, const char* extension, char (&out)[kPatchPathSize])
{
    out[0] = '\0';
    if (path == nullptr || path[0] == '\0' || cutAt == nullptr || extension == nullptr)
        return false;
    // Only the file name is searched: a folder such as "my.kqv.files" must
    // not cut the path, or the companions land beside that folder.
    const char* name = path;
    for (const char* c = path; *c != '\0'; ++c)
        if (*c == '/' || *c == '\\')
            name = c + 1;
    const char* cut = cutAt[0] != '\0' ? std::strstr(name, cutAt) : nullptr;
    const size_t baseLength = cut != nullptr ? size_t(cut - path) : std::strlen(path);
    const size_t extensionLength = std::strlen(extension);
    if (baseLength + extensionLength >= size_t(kPatchPathSize)) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(out, path, baseLength);
    std::memcpy(out + baseLength, extension, extensionLength + 1);
    return true;
}

bool savePatch(const PatchAccess& access, const char* path)
{
    char patternPath[kPatchPathSize], parameterPath[kPatchPathSize], kitPath[kPatchPathSize],
        automationPath[kPatchPathSize];
    if (!fitsPathBuffer(path) || !companionPath(path, kPatchCut, kPatternExtension, patternPath) ||
        !companionPath(path, kPatchCut, kParameterExtension, parameterPath) ||
        !companionPath(path, kPatchCut, kKitExtension, kitPath) ||
        !companionPath(path, kPatchCut, kAutomationExtension, automationPath))
        return false;

    const int pattern = clampPattern(access.pattern);
    return replaceFiles({
        {patternPath, patternFileText(access.patternRecord, access.switchInHeader), true},
        {parameterPath, parameterFileText(access.hostParameterValue)},
        {kitPath, kitFileText(access.kitPaths), true},
        {automationPath, automationFileText(access.automation, pattern)},
    });
}

bool loadPatch(const PatchAccess& access, const char* path)
{
    char parameterPath[kPatchPathSize], kitPath[kPatchPathSize], automationPath[kPatchPathSize];
    if (!fitsPathBuffer(path) || !companionPath(path, kPatchCut, kParameterExtension, parameterPath) ||
        !companionPath(path, kPatchCut, kKitExtension, kitPath) ||
        !companionPath(path, kPatchCut, kAutomationExtension, automationPath))
        return false;

    PatternFileContent pattern;
    const bool patternOpened = readPatternFileContent(pattern, path);
    KitAndParameters kitAndParameters;
    readKitAndParameters(access, kitPath, parameterPath, kitAndParameters);
    std::string automationText;
    const bool automationOpened = readTextFile(automationPath, automationText);
    if (!patternOpened && !kitAndParameters.kitOpened && !kitAndParameters.parametersOpened && !automationOpened)
        return false;
    const std::vector<AutomationPoint> points = parseAutomationText(automationText.data(), automationText.size());

    commitChanges(access.commit, [&] {
        if (patternOpened)
            pattern.applyTo(access.patternRecord);
        if (kitAndParameters.kitOpened)
            copyKit(access.kitPaths, kitAndParameters.kit);
        replacePatternAutomation(access.automation, access.pattern, points);
        applyParameters(access, kitAndParameters.assignments);
    });
    loadKitSamples(access, kitAndParameters);
    return true;
}

bool saveKit(const PatchAccess& access, const char* path)
{
    char parameterPath[kPatchPathSize], kitPath[kPatchPathSize];
    if (!fitsPathBuffer(path) || !companionPath(path, kKitCut, kParameterExtension, parameterPath) ||
        !companionPath(path, kKitCut, kKitExtension, kitPath))
        return false;
    return saveKitFiles(access, kitPath, parameterPath);
}

bool saveKitFiles(const PatchAccess& access, const char* kitPath, const char* parameterPath)
{
    if (!fitsPathBuffer(kitPath) || !fitsPathBuffer(parameterPath))
        return false;
    return replaceFiles({
        {parameterPath, parameterFileText(access.hostParameterValue)},
        {kitPath, kitFileText(access.kitPaths), true},
    });
}

bool loadKit(const PatchAccess& access, const char* path)
{
    char parameterPath[kPatchPathSize], kitPath[kPatchPathSize];
    if (!fitsPathBuffer(path) || !companionPath(path, kKitCut, kParameterExtension, parameterPath) ||
        !companionPath(path, kKitCut, kKitExtension, kitPath))
        return false;

    KitAndParameters kitAndParameters;
    readKitAndParameters(access, kitPath, parameterPath, kitAndParameters);
    if (!kitAndParameters.kitOpened && !kitAndParameters.parametersOpened)
        return false;
    commitChanges(access.commit, [&] {
        if (kitAndParameters.kitOpened)
            copyKit(access.kitPaths, kitAndParameters.kit);
        applyParameters(access, kitAndParameters.assignments);
    });
    loadKitSamples(access, kitAndParameters);
    return true;
}

} // namespace kqv
