// File-safety benchmark: the time per operation (median of many, with the
// 10th and 90th percentiles) of a load of a whole patch, a load that puts
// right a save that died after its commit (its four files to move), a save
// of a patch over an older one, and a load while another process holds the
// folder's lock. It uses only the save and load functions and the test hook
// of their steps, so the same source measures an earlier build too.
//
//   kqv_filesafety_bench [--case load|settle|save|busy] [--runs N] [--folder DIR]
//
// The folders are made below DIR (default: the system's temporary folder);
// the figures include the file system's syncs there.

#include "util/filesafety/FileReplacement.h"
#include "util/filesafety/FileSetReading.h"
#include "util/filesafety/Folder.h"
#include "util/filesafety/FolderLock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A patch of the sizes the program writes: a pattern of 32 steps, 165
// parameter lines, eleven sample paths and some automation.
std::vector<kqv::FileContent> patchFiles(const std::string& folder, const std::string& tag)
{
    const auto text = [&](size_t bytes, const char* what) {
        std::string t;
        while (t.size() < bytes)
            t += tag + " " + what + " line " + std::to_string(t.size()) + "\n";
        return t;
    };
    return {{folder + "/Groove.kqv", text(1600, "pattern")},
            {folder + "/Groove.kqvp", text(4200, "parameter")},
            {folder + "/Groove.pcm", text(1100, "kit")},
            {folder + "/Groove.pcf", text(12000, "automation")}};
}

bool loadPatch(const std::string& folder)
{
    std::vector<kqv::SetFileRequest> requests;
    for (const char* name : {"/Groove.kqv", "/Groove.kqvp", "/Groove.pcm", "/Groove.pcf"})
        requests.push_back({folder + name, size_t(256) * 1024});
    std::vector<kqv::SetFileContent> contents;
    return kqv::readFileSet(requests, contents) && contents[0].exists;
}

struct Figures {
    std::vector<double> micros;
    int failures = 0;
};

// Times `operation` `runs` times, after `prepare` (not timed) each time.
Figures timeRuns(int runs, const std::function<void(int)>& prepare, const std::function<bool(int)>& operation)
{
    Figures f;
    for (int run = 0; run < runs; ++run) {
        prepare(run);
        const auto start = Clock::now();
        const bool ok = operation(run);
        f.micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        f.failures += ok ? 0 : 1;
    }
    return f;
}

void print(const char* name, Figures f)
{
    std::sort(f.micros.begin(), f.micros.end());
    const auto at = [&](double q) { return f.micros[size_t(q * double(f.micros.size() - 1))]; };
    std::printf("%-8s median %10.1f us   p10 %10.1f   p90 %10.1f   runs %5zu   failed %d\n", name, at(0.5), at(0.1),
                at(0.9), f.micros.size(), f.failures);
    std::fflush(stdout);
}

// The steps of a save, as the test hook sees them: the one to end the
// process at, and where the journal was committed.
int stepCount = 0, exitAtStep = 0, commitStep = 0;

int countStep(kqv::FileStep step, const char*, const char* to)
{
    ++stepCount;
    const size_t n = std::strlen(to);
    if (step == kqv::FileStep::rename && n > 2 && std::strcmp(to + n - 2, ".j") == 0)
        commitStep = stepCount;
    if (stepCount == exitAtStep)
        _exit(0);
    return 0;
}

// A folder where a save of the patch died right after its commit, every new
// file still to move.
void makeInterruptedSave(const std::string& folder)
{
    fs::create_directories(folder);
    kqv::replaceFiles(patchFiles(folder, "old"));
    const std::string probe = folder + ".probe";
    fs::create_directories(probe);
    kqv::replaceFiles(patchFiles(probe, "old"));
    stepCount = 0;
    kqv::setStepCheckForTests(countStep);
    kqv::replaceFiles(patchFiles(probe, "new"));
    kqv::setStepCheckForTests(nullptr);
    fs::remove_all(probe);
    const pid_t child = fork();
    if (child == 0) {
        stepCount = 0;
        exitAtStep = commitStep + 1;
        kqv::setStepCheckForTests(countStep);
        kqv::replaceFiles(patchFiles(folder, "new"));
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

// A process that holds the folder's lock until `release` is called.
struct LockHolder {
    pid_t child = -1;
    int release[2] = {-1, -1};

    explicit LockHolder(const std::string& folder)
    {
        int held[2];
        if (pipe(held) != 0 || pipe(release) != 0)
            return;
        child = fork();
        if (child == 0) {
            close(release[1]);
            const kqv::Folder f = kqv::Folder::open(folder);
            const kqv::FolderLock lock(f);
            char byte = 'h';
            (void)!write(held[1], &byte, 1);
            (void)!read(release[0], &byte, 1);
            _exit(0);
        }
        close(release[0]);
        close(held[1]);
        char byte = 0;
        (void)!read(held[0], &byte, 1);
        close(held[0]);
    }
    ~LockHolder()
    {
        close(release[1]);
        int status = 0;
        if (child > 0)
            waitpid(child, &status, 0);
    }
};

} // namespace

int main(int argc, char** argv)
{
    std::string only, where = fs::temp_directory_path().string();
    int runs = 500;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--case") == 0)
            only = argv[i + 1];
        else if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--folder") == 0)
            where = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: kqv_filesafety_bench [--case load|settle|save|busy] [--runs N] [--folder DIR]\n");
            return 2;
        }
    }
    const std::string root = where + "/kqv_filesafety_bench_" + std::to_string(getpid());
    fs::create_directories(root);
    const auto wanted = [&](const char* name) { return only.empty() || only == name; };

    if (wanted("load")) {
        const std::string folder = root + "/load";
        fs::create_directories(folder);
        kqv::replaceFiles(patchFiles(folder, "saved"));
        print("load", timeRuns(runs, [](int) {}, [&](int) { return loadPatch(folder); }));
    }
    if (wanted("settle")) {
        const std::string model = root + "/interrupted";
        makeInterruptedSave(model);
        std::string folder;
        print("settle", timeRuns(runs,
                                 [&](int run) {
                                     if (!folder.empty())
                                         fs::remove_all(folder);
                                     folder = root + "/settle" + std::to_string(run);
                                     fs::copy(model, folder);
                                 },
                                 [&](int) { return loadPatch(folder); }));
    }
    if (wanted("save")) {
        const std::string folder = root + "/save";
        fs::create_directories(folder);
        kqv::replaceFiles(patchFiles(folder, "first"));
        print("save", timeRuns(runs, [](int) {},
                               [&](int run) { return kqv::replaceFiles(patchFiles(folder, std::to_string(run))); }));
    }
    if (wanted("busy")) {
        const std::string folder = root + "/busy";
        fs::create_directories(folder);
        kqv::replaceFiles(patchFiles(folder, "saved"));
        const LockHolder holder(folder);
        print("busy", timeRuns(runs, [](int) {}, [&](int) { return loadPatch(folder); }));
    }
    fs::remove_all(root);
    return 0;
}
