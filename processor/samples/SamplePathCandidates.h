#pragma once
// Where a sample path stored in a kit, patch or state is looked for, so that
// a kit saved on another machine finds its samples again when they lie under
// the data folder's Samples folder or beside the patch with the same last one
// to three path components.
//
// Stored paths may use '\' or '/' (both count as separators) and may come
// from another system ("C:\Kits\kick.wav"). A candidate is built in the
// native form and is offered only when it is an absolute path; nothing is
// ever resolved against the working directory.

#include <juce_core/juce_core.h>

#include <vector>

namespace kqv {

// The text after the n-th separator counted from the end of path ('\' and
// '/' both count); empty when path holds fewer than n separators.
juce::String pathTail(const juce::String& path, int n);

// path with every '\' and '/' replaced by the native separator.
juce::String nativeSeparators(const juce::String& path);

// The first candidates, in order: for n = 1, 2, 3, samplesPath followed by
// the tail after the n-th separator from the end, then the pattern folder,
// a separator and that tail (tails that do not exist are skipped); then the
// path as given; then samplesPath followed by the path. samplesPath ends
// with a separator, or is empty when there is no data folder.
std::vector<juce::File> samplePathCandidates(const juce::String& path, const juce::String& samplesPath,
                                             const juce::File& patternFolder);

// The last candidate, tried after all the others: the pattern folder, a
// separator and the path. juce::File() when it is not an absolute path.
juce::File patternFolderCandidate(const juce::String& path, const juce::File& patternFolder);

} // namespace kqv
