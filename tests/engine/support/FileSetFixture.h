#pragma once
// Files on disk for the tests of saves and loads of sets: what a folder
// holds, a patch-like set of four files or a kit-like set of two, saves
// killed at a step, and loading a set as a load of the program does.
// Header-only.

#include "support/ScriptedSteps.h"
#include "support/TempFolder.h"

#include "util/filesafety/FileFault.h"
#include "util/filesafety/FileReplacement.h"
#include "util/filesafety/FileSetReading.h"
#include "util/filesafety/FolderLock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace kqvtest {

inline std::string contentOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void put(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The names in a folder, sorted.
inline std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every file of a folder and what it holds.
inline std::map<std::string, std::string> snapshot(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const std::string& name : namesIn(folder))
        files[name] = contentOf(folder + "/" + name);
    return files;
}

// The files of a snapshot that are no leftovers of a save.
inline std::map<std::string, std::string> withoutLeftovers(std::map<std::string, std::string> files)
{
    for (auto it = files.begin(); it != files.end();)
        it = it->first.rfind(kqv::kTemporaryFileMark, 0) == 0 ? files.erase(it) : std::next(it);
    return files;
}

inline std::vector<std::string> leftoversIn(const std::string& folder)
{
    std::vector<std::string> found;
    for (const std::string& name : namesIn(folder))
        if (name.rfind(kqv::kTemporaryFileMark, 0) == 0)
            found.push_back(name);
    return found;
}

// Whether a note of the last file action holds `text`.
inline bool noteNames(const std::string& text)
{
    for (const std::string& note : kqv::fileNotes())
        if (note.find(text) != std::string::npos)
            return true;
    return false;
}

// A load of the files at `paths`, each of at most 1 MiB; what it read, by
// file name (a missing file is left out). False when it failed.
inline bool loadSet(const std::vector<std::string>& paths, std::map<std::string, std::string>* read = nullptr)
{
    std::vector<kqv::SetFileRequest> requests;
    for (const std::string& path : paths)
        requests.push_back({path, size_t(1) << 20});
    std::vector<kqv::SetFileContent> contents;
    if (!kqv::readFileSet(requests, contents))
        return false;
    if (read != nullptr) {
        read->clear();
        for (size_t i = 0; i < paths.size(); ++i)
            if (contents[i].exists)
                (*read)[std::filesystem::path(paths[i]).filename().string()] = contents[i].text;
    }
    return true;
}

// What a load in another process read, as a user who may not write the
// folder: what it read by file name, or why it failed and the file it named.
struct LoadElsewhere {
    bool ran = false, loaded = false;
    int error = 0;
    std::string fault;
    std::map<std::string, std::string> read;
};

// Loads the files at `paths` in a child process, as the user nobody when
// `asNobody` (which needs root: `ran` is false without it).
inline LoadElsewhere loadInAChild(const std::vector<std::string>& paths, bool asNobody = true)
{
    LoadElsewhere result;
    if (asNobody && ::geteuid() != 0)
        return result;
    int channel[2];
    if (::pipe(channel) != 0)
        return result;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (asNobody && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            _exit(2);
        std::map<std::string, std::string> got;
        kqv::forgetFileAtFault();
        const bool loaded = loadSet(paths, &got);
        std::string out = std::string(loaded ? "1" : "0") + '\0' + std::to_string(errno) + '\0' + kqv::fileAtFault() + '\0';
        for (const auto& [name, text] : got)
            out += name + '\0' + text + '\0';
        (void)!::write(channel[1], out.data(), out.size());
        _exit(0);
    }
    ::close(channel[1]);
    std::string all;
    char buffer[4096];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        all.append(buffer, size_t(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::vector<std::string> fields;
    for (size_t at = 0, end; (end = all.find('\0', at)) != std::string::npos; at = end + 1)
        fields.push_back(all.substr(at, end - at));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || fields.size() < 3)
        return result;
    result.ran = true;
    result.loaded = fields[0] == "1";
    result.error = std::stoi(fields[1]);
    result.fault = fields[2];
    for (size_t i = 3; i + 1 < fields.size(); i += 2)
        result.read[fields[i]] = fields[i + 1];
    return result;
}

// The two shapes of a set: a patch's four files or a kit's two, the file a
// load needs first.
enum class SetShape { patch, kit };

inline const char* shapeName(SetShape shape)
{
    return shape == SetShape::patch ? "patch" : "kit";
}

// A set: a patch-like set of two files with old content and two that are
// new, or a kit-like set of one old file and one new.
struct PatchSet {
    std::string folder;
    std::vector<std::string> names = {"Groove.kqv", "Groove.kqvp", "Groove.pcm", "Groove.pcf"};

    // Writes the old files unless told not to.
    explicit PatchSet(std::string in, bool fill = true, SetShape shape = SetShape::patch) : folder(std::move(in))
    {
        if (shape == SetShape::kit)
            names = {"Dry.pcm", "Dry.kqvp"};
        if (!fill)
            return;
        for (const auto& [name, text] : oldFiles())
            put(path(name), text);
    }
    std::string path(const std::string& name) const { return folder + "/" + name; }
    std::vector<std::string> paths() const
    {
        std::vector<std::string> all;
        for (const std::string& name : names)
            all.push_back(path(name));
        return all;
    }
    std::vector<kqv::FileContent> newSet(const std::string& tag = "new") const
    {
        std::vector<kqv::FileContent> files;
        for (const std::string& name : names)
            files.push_back({path(name), tag + " " + name + "\n"});
        return files;
    }
    std::map<std::string, std::string> oldFiles() const
    {
        if (names.size() == 2)
            return {{"Dry.pcm", "old kit\n"}};
        return {{"Groove.kqv", "old pattern\n"}, {"Groove.kqvp", "old parameters\n"}};
    }
    // Old companions too, as a set saved before has them; what the whole
    // old set then holds.
    std::map<std::string, std::string> putOldCompanions() const
    {
        auto all = oldFiles();
        for (const std::string& name : names)
            if (all.count(name) == 0)
                put(path(name), all[name] = "old " + name + "\n");
        return all;
    }
    std::map<std::string, std::string> newFiles(const std::string& tag = "new") const
    {
        std::map<std::string, std::string> files;
        for (const std::string& name : names)
            files[name] = tag + " " + name + "\n";
        return files;
    }
};

// Where in a save's steps (counted from 1) its journal is committed and
// where the sync after its last new file in place comes (the first file
// goes in place last), and how many steps it takes in all.
struct SaveSteps {
    int commit = 0, syncAfterPlacing = 0, count = 0;
};

inline SaveSteps stepsOfASave(const std::string& emptyFolder, SetShape shape, bool oldCompanions = false)
{
    const PatchSet set(emptyFolder, true, shape);
    if (oldCompanions)
        set.putOldCompanions();
    SaveSteps steps;
    std::istringstream log(stepsOf([&] { kqv::replaceFiles(set.newSet()); }, &steps.count));
    int at = 0;
    for (std::string line; std::getline(log, line);) {
        ++at;
        if (line.rfind("rename ", 0) != 0)
            continue;
        if (line.size() > 2 && line.compare(line.size() - 2, 2, ".j") == 0)
            steps.commit = at;
        // A new file going in place: from ".kqv~<digits>.n<i>" to its name.
        for (const std::string& name : set.names)
            if (line.find(".n") != std::string::npos && line.size() > name.size()
                && line.compare(line.size() - name.size() - 1, name.size() + 1, " " + name) == 0)
                steps.syncAfterPlacing = at + 1;
    }
    return steps;
}

inline SaveSteps stepsOfAPatchSave(const std::string& emptyFolder, bool oldCompanions = false)
{
    return stepsOfASave(emptyFolder, SetShape::patch, oldCompanions);
}

// No lock for this process and the children it starts, for as long as it
// lives.
struct NoLock {
    NoLock() { kqv::FolderLock::setUnavailableForTests(true); }
    ~NoLock() { kqv::FolderLock::setUnavailableForTests(false); }
};

// A file system without renameat2's RENAME_NOREPLACE, for as long as it
// lives.
struct NoReplaceRename {
    explicit NoReplaceRename(kqv::NoReplaceRename available) { kqv::setNoReplaceRenameForTests(available); }
    ~NoReplaceRename() { kqv::setNoReplaceRenameForTests(kqv::NoReplaceRename::system); }
};

// A save of `set` while another process holds its folder's lock: it fails
// after a short wait, naming the folder.
inline void expectASaveToFindTheFolderBusy(const PatchSet& set)
{
    kqv::FolderLock::setWaitForTests(50);
    kqv::forgetFileAtFault();
    EXPECT_FALSE(kqv::replaceFiles(set.newSet("meanwhile")));
    EXPECT_EQ(errno, EWOULDBLOCK);
    EXPECT_EQ(kqv::fileAtFault(), set.folder);
    kqv::FolderLock::setWaitForTests(-1);
}

// A copy of every file of a folder in another (no links kept).
inline void copyFolder(const std::string& from, const std::string& to)
{
    for (const std::string& name : namesIn(from))
        std::filesystem::copy_file(from + "/" + name, to + "/" + name);
}

// A save of a set killed at step `dying` in a folder of its own, and the
// set that recovery gives: old up to the save's commit, new after it.
struct KilledSave {
    TempFolder folder;
    PatchSet set;
    bool died = false;
    // The set recovery gives, and what the folder held once the save died.
    std::map<std::string, std::string> expected;
    std::map<std::string, std::string> before;

    KilledSave(int dying, const SaveSteps& steps, SetShape shape = SetShape::patch, bool oldCompanions = false)
        : set(folder.path(), true, shape)
    {
        const auto old = oldCompanions ? set.putOldCompanions() : set.oldFiles();
        died = runUntilStep(dying, [&] { kqv::replaceFiles(set.newSet()); });
        expected = dying > steps.commit ? set.newFiles() : old;
        before = snapshot(folder.path());
    }
};

} // namespace kqvtest
