#pragma once
// The entries of one folder, read one at a time, as the framework's
// directory iterator (juce::RangedDirectoryIterator, which
// juce::DirectoryContentsList reads with) finds them when it looks for
// files and leaves hidden ones out: every entry whose name does not start
// with a full stop, with the path that iterator gives it, and whether it
// counts as a folder as that iterator decides it.
//
// The iterator asks the status of each entry (stat and access) as it reads
// it; this reader asks it only of the entries its caller asks about, and
// only when the folder's own record does not tell the entry's type (a link,
// or a file system that does not record types): a folder of regular files
// costs no system call per file.

#include <juce_core/juce_core.h>

#include <dirent.h>

class FolderFileReader {
public:
    // Nothing to read when `folder` cannot be opened as a folder.
    explicit FolderFileReader(const juce::File& folder);
    ~FolderFileReader();

    // Steps to the next entry that is not hidden; false at the end.
    bool next();

    // The entry's path and name (after next() returned true).
    const juce::File& file() const { return current; }
    const juce::String& name() const { return currentName; }
    // Whether the entry counts as a folder and so is no file: what it leads
    // to for a link (a dangling link is a file). As the framework decides
    // it, by the folder bit of the entry's mode alone, which block devices
    // and sockets hold too.
    bool isFolder() const;

private:
    DIR* folderStream = nullptr;
    juce::String folderPath;
    const dirent* entry = nullptr;
    juce::String currentName;
    juce::File current;

    JUCE_DECLARE_NON_COPYABLE(FolderFileReader)
};
