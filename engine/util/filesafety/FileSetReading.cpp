#include "util/filesafety/FileSetReading.h"

#include "util/NativePath.h"
#include "util/filesafety/FileFault.h"
#include "util/filesafety/RegularFile.h"
#include "util/filesafety/SettledFolder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

namespace kqv {
namespace {

// Where no lock can be taken, a load reads until what it read still stands
// when it is done, at most this many times.
constexpr int kUnlockedReads = 6;

// A file of the set where it was found: its folder (an index into the
// settled folders) and its name there.
struct Located {
    size_t folder = 0;
    std::string name;
    bool found = false; // false: its folder does not exist
};

// What a load saw of a folder: its leftovers and what recovery makes of
// them.
struct FolderView {
    const SettledFolder* settled = nullptr;
    FolderLeftovers leftovers;
};

// The entry a file was read from, as it was.
struct ReadFrom {
    std::string entry;
    EntryStatus status;
};

// Reads the file a load gets for `name`. `changed` turns true, and nothing
// is read, when the entry is not what the plan checked it to be (a save ran
// beside the load): then it is read again.
FileFailure readOne(const FolderView& view, const SetFileRequest& request, const std::string& name,
                    SetFileContent& content, ReadFrom& from, std::vector<std::string>& notes, bool& changed)
{
    const Folder& folder = view.settled->folder();
    const StandIn stand = standIn(view.leftovers, name);
    if (stand.keptBy != nullptr)
        return {kInterruptedSaveKeptError, request.path};
    from.entry = stand.entry;
    if (const int failed = folder.status(stand.entry, from.status))
        return {failed, request.path};
    const EntryStatus& status = from.status;
    const bool missing = status.kind == EntryKind::missing;
    if (stand.checked && (missing == stand.exists || (!missing && status.identity != stand.identity))) {
        changed = true;
        return {};
    }
    if (missing)
        return {};
    if (const int refused = entryKindError(status.kind))
        return {refused, request.path};
    if (status.size > request.limit)
        return {EFBIG, request.path};
    int fd = -1;
    if (const int failed = folder.openRegular(stand.entry, status.identity, false, fd))
        return {failed, request.path};
    const int read = readWhole(fd, request.limit, content.text);
    closeFile(fd);
    if (read != 0)
        return {read, request.path};
    if (stand.checked && recordedContentOf(content.text) != stand.content) {
        content.text.clear();
        changed = true;
        return {};
    }
    content.exists = true;
    if (stand.isLeftover)
        notes.push_back(fileNameOf(request.path) + " read from " + stand.entry + ", which an interrupted save left");
    return {};
}

// The folder part of a request's path, as the user named it.
std::string folderNamed(const SetFileRequest& request)
{
    const std::string folder = folderOf(nativePath(request.path.c_str()));
    return folder.empty() ? "." : folder;
}

// Why a load cannot tell what stands in a folder: a journal there cannot be
// read.
FileFailure unreadableJournal(const FolderLeftovers& leftovers, const SetFileRequest& request)
{
    if (leftovers.unreadableError == 0)
        return {};
    return {leftovers.unreadableError, folderNamed(request) + "/" + leftovers.unreadableJournal};
}

bool stillStands(const Folder& folder, const ReadFrom& from)
{
    EntryStatus now;
    return folder.status(from.entry, now) == 0 && now.kind == from.status.kind
           && now.identity == from.status.identity && now.size == from.status.size
           && now.statusChange == from.status.statusChange;
}

// One read of every file, from the views as they are.
FileFailure readAll(const std::vector<SetFileRequest>& files, const std::vector<Located>& located,
                    const std::vector<FolderView>& views, std::vector<SetFileContent>& contents,
                    std::vector<ReadFrom>& from, std::vector<std::string>& notes, bool& changed)
{
    contents.assign(files.size(), {});
    from.assign(files.size(), {});
    notes.clear();
    for (size_t i = 0; i < files.size(); ++i) {
        if (!located[i].found)
            continue;
        const FolderView& view = views[located[i].folder];
        if (const FileFailure blind = unreadableJournal(view.leftovers, files[i]); blind.failed())
            return blind;
        if (const FileFailure failure = readOne(view, files[i], located[i].name, contents[i], from[i], notes, changed);
            failure.failed() || changed)
            return failure;
    }
    return {};
}

// Where a folder could not be locked, whether what was read there still
// stands: its leftovers as they were, and every entry read the same file.
bool readStillStands(const std::vector<Located>& located, std::vector<FolderView>& views,
                     const std::vector<ReadFrom>& from)
{
    for (FolderView& view : views) {
        if (view.settled->locked() != nullptr)
            continue;
        FolderLeftovers now;
        if (findLeftovers(view.settled->folder(), now) != 0 || now != view.leftovers) {
            view.leftovers = std::move(now);
            return false;
        }
    }
    for (size_t i = 0; i < located.size(); ++i)
        if (located[i].found && !from[i].entry.empty()) {
            const FolderView& view = views[located[i].folder];
            if (view.settled->locked() == nullptr && !stillStands(view.settled->folder(), from[i]))
                return false;
        }
    return true;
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
        const std::string named = fileNameOf(nativePath(files[i].path.c_str()));
        if (isLeftoverShapedName(located[i].name) || isLeftoverShapedName(named))
            return {kLeftoverShapedNameError, files[i].path};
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
    std::vector<FolderView> views(folders.size());
    bool allLocked = true;
    for (const size_t f : order) {
        settled[f] = std::make_unique<SettledFolder>(std::move(folders[f]), FolderUse::load);
        for (const std::string& note : settled[f]->notes())
            addFileNote(note);
        views[f] = {settled[f].get(), settled[f]->leftovers()};
        allLocked = allLocked && settled[f]->locked() != nullptr;
    }
    // A folder whose leftovers cannot be listed may hold anything of an
    // interrupted save.
    for (size_t i = 0; i < files.size(); ++i)
        if (located[i].found)
            if (const int failed = settled[located[i].folder]->listError()) {
                addFileNote("its folder cannot be listed, so what an interrupted save left there cannot be told");
                return {failed, folderNamed(files[i])};
            }
    // Under the locks nothing of this program changes while the files are
    // read. Without one (none can be taken, or another holds it), a save
    // may run beside the load: what was read counts only when it is what
    // the plan checked and still stands afterwards.
    std::vector<ReadFrom> from;
    std::vector<std::string> notes;
    for (int attempt = 0; attempt < kUnlockedReads; ++attempt) {
        bool changed = false;
        const FileFailure failure = readAll(files, located, views, contents, from, notes, changed);
        if (!changed && (allLocked || readStillStands(located, views, from))) {
            for (const std::string& note : notes)
                addFileNote(note);
            return failure;
        }
        if (changed)
            for (FolderView& view : views)
                if (findLeftovers(view.settled->folder(), view.leftovers) != 0)
                    return {EWOULDBLOCK, files.front().path};
        std::this_thread::sleep_for(std::chrono::milliseconds(1 << attempt));
    }
    return {EWOULDBLOCK, files.front().path};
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
