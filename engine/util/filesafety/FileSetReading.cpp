#include "util/filesafety/FileSetReading.h"

#include "util/filesafety/FileFault.h"
#include "util/filesafety/RegularFile.h"
#include "util/filesafety/SettledFolder.h"

#include <algorithm>
#include <cerrno>
#include <memory>

namespace kqv {
namespace {

// A file of the set where it was found: its folder (an index into the
// settled folders) and its name there.
struct Located {
    size_t folder = 0;
    std::string name;
    bool found = false; // false: its folder does not exist
};

FileFailure readOne(const SettledFolder& settled, const SetFileRequest& request, const std::string& name,
                    SetFileContent& content)
{
    const Folder& folder = settled.folder();
    FileIdentity leftover;
    const std::string entry = standIn(settled.leftovers(), name, leftover);
    EntryStatus status;
    if (const int failed = folder.status(entry, status))
        return {failed, request.path};
    if (entry != name && status.identity != leftover)
        return {kNotRegularFileError, request.path};
    switch (status.kind) {
    case EntryKind::missing: return {};
    case EntryKind::file: break;
    case EntryKind::folder: return {EISDIR, request.path};
    default: return {kNotRegularFileError, request.path};
    }
    if (status.size > request.limit)
        return {EFBIG, request.path};
    int fd = -1;
    if (const int failed = folder.openRegular(entry, status.identity, false, fd))
        return {failed, request.path};
    const int read = readWhole(fd, request.limit, content.text);
    closeFile(fd);
    if (read != 0)
        return {read, request.path};
    content.exists = true;
    if (entry != name)
        addFileNote(fileNameOf(request.path) + " read from " + entry + ", which an interrupted save left");
    return {};
}

FileFailure readSet(const std::vector<SetFileRequest>& files, std::vector<SetFileContent>& contents)
{
    // Each folder once, however many paths lead to it.
    std::vector<Folder> folders;
    std::vector<Located> located(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        Folder folder;
        const FileFailure failure = resolveFile(files[i].path, folder, located[i].name);
        if (failure.cause == ENOENT || failure.cause == ENOTDIR)
            continue;
        if (failure.failed())
            return failure;
        located[i].found = true;
        const auto same = std::find_if(folders.begin(), folders.end(),
                                       [&](const Folder& f) { return f.identity() == folder.identity(); });
        located[i].folder = size_t(same - folders.begin());
        if (same == folders.end())
            folders.push_back(std::move(folder));
    }
    // Locked in one order, so that two loads never wait for each other.
    std::vector<size_t> order(folders.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return folders[a].identity() < folders[b].identity(); });
    std::vector<std::unique_ptr<SettledFolder>> settled(folders.size());
    for (const size_t f : order) {
        settled[f] = std::make_unique<SettledFolder>(std::move(folders[f]));
        for (const std::string& note : settled[f]->notes())
            addFileNote(note);
        if (const int busy = settled[f]->lockError())
            return {busy, files.front().path};
    }
    contents.assign(files.size(), {});
    for (size_t i = 0; i < files.size(); ++i)
        if (located[i].found)
            if (const FileFailure failure = readOne(*settled[located[i].folder], files[i], located[i].name, contents[i]);
                failure.failed())
                return failure;
    return {};
}

} // namespace

bool readFileSet(const std::vector<SetFileRequest>& files, std::vector<SetFileContent>& contents)
{
    contents.clear();
    const FileFailure failure = readSet(files, contents);
    if (failure.failed()) {
        contents.clear();
        return failWith(failure);
    }
    errno = 0;
    return true;
}

} // namespace kqv
