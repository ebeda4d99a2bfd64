#pragma once
// Reading the files of a set (a patch, a kit) as one whole: while they are
// read no save runs in their folders (FolderLock.h), and what interrupted
// saves left there has been put right first (ReplacementLeftovers.h). Where
// it could not be put right (a folder the user may not write, a read-only
// volume, a folder that cannot be locked or whose lock another holds past
// a brief wait), each file is read from what stands for it (the copy an
// interrupted save set aside, or its new file, as the journal's state
// says), only where recovery would move it and checked to hold the bytes
// the journal records, so the set read is the one that recovery will give,
// and the folder is left as it was. A load never sees files of two saves,
// nor a file missing that exists aside: where it cannot tell (a folder
// whose leftovers cannot be listed, a journal it cannot read, a save kept
// because its set is not as it left it) it fails. Without the lock a save
// may run beside it: it reads again until what it read still stands once
// it is done (the leftovers and the identity of every file read), or
// fails; it never waits seconds.
//
// Every file is read whole, up to its own limit, which is checked against
// its size before a byte of it is read; only regular files are read (a
// FIFO or a device is refused from its status, unopened), and links are
// followed.

#include <cstddef>
#include <string>
#include <vector>

namespace kqv {

struct SetFileRequest {
    std::string path;
    size_t limit = 0; // most bytes it may hold
};

struct SetFileContent {
    bool exists = false;
    std::string text;
};

// Reads every file of the set into `contents` (one for each request; a
// file that does not exist has exists false). False, with `contents` empty,
// errno telling why and fileAtFault() naming the file (or the folder or
// journal at fault), when a file exists but cannot be read
// (kNotRegularFileError, EISDIR, EFBIG for one past its limit, EACCES ...),
// is named like a leftover (kLeftoverShapedNameError) or by the kept
// leftovers of an interrupted save (kInterruptedSaveKeptError), when a
// folder's leftovers cannot be listed or a journal there cannot be read,
// or when a save beside it kept changing what a load without the lock
// read (EWOULDBLOCK). fileNotes() gets what the folders hold of
// interrupted saves that were left alone or kept.
bool readFileSet(const std::vector<SetFileRequest>& files, std::vector<SetFileContent>& contents);

} // namespace kqv
