/*
 * Turns file-function results into the status texts the menus show, and finds where choosers
 * start. fitsPathBuffer checks a path before it goes into a fixed-size buffer. fileErrorReason
 * maps errno and the file-safety codes to words, and fileFailureMessage wraps that reason as
 * "Could not <verb> <name>: <reason>". fileActionStatus adds the file functions' notes and the
 * file at fault. fileOfStoredPath and patchStartLocation turn stored paths into chooser start
 * files, falling back to the pattern folder.
 */
#include "editor/menus/choosers/MenuPaths.h"

#include "editor/menus/MenuModel.h"
#include "processor/PluginProcessor.h"
#include "processor/samples/SamplePathCandidates.h"

#include "util/filesafety/FileFault.h"
#include "util/filesafety/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kqv {

bool fitsPathBuffer(const juce::String& path, size_t bufferSize)
{
    // The byte count needs room for a terminator: with a buffer of 1024, 1023 bytes fit and 1024
    // do not. An empty path never fits.
    const size_t bytes = path.getNumBytesAsUTF8();
    return bytes > 0 && bytes < bufferSize;
}

juce::String pathTooLongMessage(const juce::String& path)
{
    return "Path too long: " + lastPathPart(path);
}

juce::String fileErrorReason(int errorNumber)
{
    switch (errorNumber) {
    // 0 yields an empty reason, so fileFailureMessage falls back to its own wording.
    case 0: return {};
    case ENOSPC: return "disk full";
#ifdef EDQUOT
    case EDQUOT: return "disk quota exceeded";
#endif
    case EFBIG: return "file too large";
    case EACCES:
    case EPERM: return "permission denied";
    case EROFS: return "read-only disk";
    case ENOENT: return "no such file or folder";
    case EISDIR: return "it is a folder";
    case ENOTDIR: return "a part of the path is no folder";
    // The project's own error codes share this switch with errno values; a code equal to a listed
    // errno would be a duplicate case label and fail to compile.
    case kNotRegularFileError: return "not a regular file";
    case kLinkIntoAnotherFolderError: return "a link into another folder (a set's files are saved in one folder)";
    case kLeftoverShapedNameError: return "names starting with .kqv~ are kept for a save's leftover files";
    case kInterruptedSaveKeptError: return "an interrupted save of it left files that must be sorted out by hand";
    case EEXIST: return "another program wrote it while it was being saved";
    case ENOTSUP: return "its folder can be neither locked nor renamed into safely";
    case EWOULDBLOCK: return "another save in its folder is still running";
    default: break;
    }
    const juce::String text(std::strerror(errorNumber));
    // Any other code uses the system text with its first letter lowered, so it reads on after the
    // colon.
    return text.substring(0, 1).toLowerCase() + text.substring(1);
}

juce::String fileFailureMessage(FileVerb verb, const juce::String& path, int errorNumber,
                                const juce::String& fileAtFault)
{
    // Writes choose the fallback "it could not be written"; loads and imports choose "not a file
    // it can read".
    const bool writes = verb == FileVerb::save || verb == FileVerb::exportTo;
    const char* words = "load";
    switch (verb) {
    case FileVerb::load: words = "load"; break;
    case FileVerb::save: words = "save"; break;
    case FileVerb::import: words = "import"; break;
    case FileVerb::exportTo: words = "export"; break;
    }
    juce::String reason = fileErrorReason(errorNumber);
    if (reason.isEmpty())
        reason = writes ? "it could not be written" : "not a file it can read";
    // The file at fault is named only when it differs from the file acted on. Saving a.kqv with
    // fault in a.pcm and ENOSPC gives "Could not save a.kqv: a.pcm: disk full".
    const juce::String name = lastPathPart(path), other = lastPathPart(fileAtFault);
    // A save that found another save running names the folder it waited for.
    if (errorNumber == EWOULDBLOCK && other.isNotEmpty() && other != name)
        reason = "another save in " + other + " is still running";
    else if (other.isNotEmpty() && other != name)
        reason = other + ": " + reason;
    return "Could not " + juce::String(words) + " " + name + ": " + reason;
}

juce::String fileNotesText()
{
    const std::vector<std::string> notes = fileNotes();
    juce::String text;
    // As many as a patch has files, so that each old file kept is named.
    constexpr size_t kShown = 4;
    // At most four notes are joined with "; ". Six notes show four, then "; and 2 more".
    for (size_t i = 0; i < notes.size() && i < kShown; ++i)
        text << (i > 0 ? "; " : "") << juce::String::fromUTF8(notes[i].c_str());
    if (notes.size() > kShown)
        text << "; and " << juce::String(int(notes.size() - kShown)) << " more";
    return text;
}

juce::String fileActionStatus(bool done, FileVerb verb, const juce::String& path, int errorNumber)
{
    const juce::String notes = fileNotesText();
    // A success is silent unless there are notes; then it reads "name: notes".
    if (done)
        return notes.isEmpty() ? juce::String() : lastPathPart(path) + ": " + notes;
    juce::String status = fileFailureMessage(verb, path, errorNumber, juce::String::fromUTF8(fileAtFault().c_str()));
    if (notes.isNotEmpty())
        status << "; " << notes;
    return status;
}

juce::String sampleFailureMessage(const juce::File& file)
{
    // What stands under the path: the loader refuses all but regular files.
    std::FILE* opened = openRegularFile(file.getFullPathName().toRawUTF8());
    const int error = opened != nullptr ? 0 : errno;
    if (opened != nullptr)
        std::fclose(opened);
    return fileFailureMessage(FileVerb::load, file.getFullPathName(), error);
}

juce::File fileOfStoredPath(const juce::String& path)
{
    const juce::String native = nativeSeparators(path);
    // A relative or empty path gives juce::File(), which the callers treat as "not set".
    return juce::File::isAbsolutePath(native) ? juce::File(native) : juce::File();
}

juce::File patchStartLocation(const PluginProcessor& processor, const juce::String& lastChosenFile,
                              bool kitExtension)
{
    // The later non-empty source wins: pattern folder, then last chosen file, then the current
    // pattern's name when an engine exists.
    juce::String location = processor.getPatternFolder().getFullPathName();
    if (lastChosenFile.isNotEmpty())
        location = lastChosenFile;
    if (processor.engine != nullptr) {
        const int current = processor.getCurrentPattern();
        if (processor.getPatternName(current).isNotEmpty())
            location = processor.getPatternName(current);
    }
    if (kitExtension)
        location = location.replace(".kqv", ".pcm");
    const juce::File file = fileOfStoredPath(location);
    // If the chosen location is not an absolute path, the pattern folder is used.
    return file != juce::File() ? file : processor.getPatternFolder();
}

void setPatternFolder(PluginProcessor& processor, const juce::File& folder)
{
    processor.setPatternFolder(folder);
}

} // namespace kqv
