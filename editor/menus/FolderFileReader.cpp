/*
 * Opens a folder as a directory stream and hands out its entries one at a time, skipping names
 * that start with a full stop. It tells folders from the type each entry records or, for links and
 * unknown types, from a stat made relative to the open folder.
 */
#include "editor/menus/FolderFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FolderFileReader::FolderFileReader(const juce::File& folder)
    : folderPath(juce::File::addTrailingSeparator(folder.getFullPathName()))
{
    // O_DIRECTORY makes the open fail for anything but a folder, leaving the reader empty.
    // fdopendir owns the descriptor only on success, hence the close below.
    const int descriptor = ::open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    folderStream = ::fdopendir(descriptor);
    if (folderStream == nullptr)
        ::close(descriptor);
}

FolderFileReader::~FolderFileReader()
{
    if (folderStream != nullptr)
        ::closedir(folderStream);
}

// The framework's iterator leaves out names of full stops alone ("." and
// "..") and, with hidden files left out, every name that starts with one.
bool FolderFileReader::next()
{
    if (folderStream == nullptr)
        return false;
    while ((entry = ::readdir(folderStream)) != nullptr) {
        if (entry->d_name[0] == '.')
            continue;
        currentName = juce::String(juce::CharPointer_UTF8(entry->d_name));
        current = juce::File::createFileWithoutCheckingPath(folderPath + currentName);
        return true;
    }
    return false;
}

bool FolderFileReader::isFolder() const
{
    if (entry == nullptr)
        return false;
    mode_t mode = 0;
    // A link's recorded type is the link's own, so links and unknown types go to fstatat, which
    // follows links. A dangling link fails there and counts as no folder.
    if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK) {
        mode = DTTOIF(entry->d_type);
    } else {
        struct stat status {};
        if (::fstatat(::dirfd(folderStream), entry->d_name, &status, 0) != 0)
            return false;
        mode = status.st_mode;
    }
    return (mode & S_IFDIR) != 0;
}
