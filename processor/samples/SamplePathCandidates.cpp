/*
 * Builds the ordered list of files under which a stored sample path may be found, plus one
 * fallback file tried after that list. pathTail cuts the path after its n-th separator from the
 * end. nativeSeparators converts both separator kinds to the native one. addIfAbsolute keeps a
 * candidate only when its native form is absolute, so a relative result is dropped rather than
 * resolved.
 */
#include "processor/samples/SamplePathCandidates.h"

namespace kqv {
namespace {

bool isSeparator(juce::juce_wchar c)
{
    return c == '\\' || c == '/';
}

// The folder's path, or "" for juce::File() (which stands for no folder).
juce::String folderPath(const juce::File& folder)
{
    return folder == juce::File() ? juce::String() : folder.getFullPathName();
}

void addIfAbsolute(std::vector<juce::File>& out, const juce::String& candidate)
{
    const juce::String native = nativeSeparators(candidate);
    if (juce::File::isAbsolutePath(native))
        out.push_back(juce::File(native));
}

} // namespace

juce::String pathTail(const juce::String& path, int n)
{
    int found = 0;
    // Scans from the end. For "C:\Kits\808\kick.wav", n = 1 gives "kick.wav", n = 2 gives
    // "808\kick.wav", and n = 4 gives "".
    for (int i = path.length() - 1; i >= 0; --i)
        if (isSeparator(path[i]) && ++found == n)
            return path.substring(i + 1);
    return {};
}

juce::String nativeSeparators(const juce::String& path)
{
    const juce::String separator = juce::File::getSeparatorString();
    return path.replace("\\", separator).replace("/", separator);
}

std::vector<juce::File> samplePathCandidates(const juce::String& path, const juce::String& samplesPath,
                                             const juce::File& patternFolder)
{
    std::vector<juce::File> out;
    if (path.isEmpty())
        return out;
    const juce::String patterns = folderPath(patternFolder);
    // The shortest tail comes first, so the bare file name is tried before deeper tails; a path
    // without separators skips the loop entirely.
    for (int n = 1; n <= 3; ++n) {
        const juce::String tail = pathTail(path, n);
        if (tail.isEmpty())
            continue;
        if (samplesPath.isNotEmpty())
            addIfAbsolute(out, samplesPath + tail);
        if (patterns.isNotEmpty())
            addIfAbsolute(out, patterns + "/" + tail);
    }
    addIfAbsolute(out, path);
    if (samplesPath.isNotEmpty())
        addIfAbsolute(out, samplesPath + path);
    return out;
}

juce::File patternFolderCandidate(const juce::String& path, const juce::File& patternFolder)
{
    const juce::String patterns = folderPath(patternFolder);
    if (path.isEmpty() || patterns.isEmpty())
        return {};
    const juce::String native = nativeSeparators(patterns + "/" + path);
    return juce::File::isAbsolutePath(native) ? juce::File(native) : juce::File();
}

} // namespace kqv
