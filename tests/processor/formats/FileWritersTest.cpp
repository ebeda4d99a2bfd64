// Every writer of the program's files, as a full disk meets it: under a file
// size limit each reports failure with the reason, leaves every file it would
// have replaced byte-identical and leaves no temporary file; without the
// limit each replaces them. A patch save that dies between two renames is
// put right by the next load, which reads the old patch whole.

#include "patterns/KitFile.h"
#include "patterns/PatternTextFile.h"
#include "processor/formats/AutomationFile.h"
#include "processor/formats/HostParameterTable.h"
#include "processor/formats/MidiMapFile.h"
#include "processor/formats/ParameterTextFile.h"
#include "processor/formats/PatchFiles.h"
#include "util/filesafety/FileReplacement.h"

#include "TempFolder.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace kqv;
using kqvtest::TempFolder;

namespace {

// A pattern's records large enough that every file of a patch passes the
// limit: 32 steps, long sample paths, automation on every step.
struct Records {
    Pattern pattern;
    char kit[kPartCount][kKitPathSize] = {};
    AutomationTable automation;
    int controllers[kMidiMapSize] = {};
    int keys[kMidiMapSize] = {};

    Records()
    {
        pattern.length = 32;
        for (int s = 0; s < 32; ++s)
            pattern.steps[s].rows[BD] = uint8_t(s % 3);
        for (int part = 0; part < kPartCount; ++part)
            std::snprintf(kit[part], kKitPathSize, "/samples/a-rather-long-folder-name/part-%02d.wav", part);
        automation.reset();
        for (int s = 0; s < 32; ++s)
            automation.insertPoint(34, 0, s, float(s) / 32.0f);
        std::fill(std::begin(controllers), std::end(controllers), -1);
        std::fill(std::begin(keys), std::end(keys), 7);
    }

    PatchAccess access()
    {
        return PatchAccess{0, pattern, kit, automation, [](int i) { return parameterDefault(i); },
                           nullptr, nullptr, nullptr};
    }
};

struct Writer {
    const char* what;
    std::vector<std::string> files; // what it writes, below the folder
    std::function<bool(Records&, const TempFolder& folder)> write;
};

const std::vector<Writer>& writers()
{
    static const std::vector<Writer> table = {
        {"pattern (saved or exported)", {"Groove.kqv"},
         [](Records& r, const TempFolder& f) { return writePatternTextFile(r.pattern, f.path("Groove.kqv").c_str()) != 0; }},
        {"kit", {"Dry.pcm"}, [](Records& r, const TempFolder& f) { return writeKitFile(r.kit, f.path("Dry.pcm").c_str()); }},
        {"parameters", {"Dry.kqvp"},
         [](Records&, const TempFolder& f) {
             return writeParameterFile([](int i) { return parameterDefault(i); }, f.path("Dry.kqvp").c_str());
         }},
        {"automation", {"Groove.pcf"},
         [](Records& r, const TempFolder& f) { return writeAutomationFile(r.automation, 0, f.path("Groove.pcf").c_str()); }},
        {"MIDI map", {"live.map"},
         [](Records& r, const TempFolder& f) { return writeMidiMapFile(r.controllers, r.keys, f.path("live.map").c_str()); }},
        {"patch", {"Groove.kqv", "Groove.kqvp", "Groove.pcf", "Groove.pcm"},
         [](Records& r, const TempFolder& f) { return savePatch(r.access(), f.path("Groove.kqv").c_str()); }},
        {"kit and its parameters", {"Dry.kqvp", "Dry.pcm"},
         [](Records& r, const TempFolder& f) { return saveKit(r.access(), f.path("Dry.pcm").c_str()); }},
    };
    return table;
}

std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileWriters, UnderAFileSizeLimitEveryWriterFailsAndKeepsTheOldFiles)
{
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.what);
        TempFolder folder;
        auto records = std::make_unique<Records>();
        for (const std::string& name : w.files)
            folder.write(name, "old " + name + "\n");

        const kqvtest::LimitedWrite limited =
            kqvtest::writeUnderFileSizeLimit(256, [&] { return w.write(*records, folder); });
        ASSERT_TRUE(limited.ran);
        EXPECT_FALSE(limited.result);
        EXPECT_EQ(limited.errorNumber, EFBIG);
        for (const std::string& name : w.files)
            EXPECT_EQ(TempFolder::read(folder.path(name)), "old " + name + "\n") << name;
        EXPECT_EQ(namesIn(folder.path(".")), w.files) << "no temporary file stays";

        // Without the limit the same writer replaces every one of them.
        ASSERT_TRUE(w.write(*records, folder));
        for (const std::string& name : w.files)
            EXPECT_NE(TempFolder::read(folder.path(name)), "old " + name + "\n") << name;
        EXPECT_EQ(namesIn(folder.path(".")), w.files);
    }
}

TEST(FileWriters, APatchSaveThatDiedIsPutBackByTheNextLoadAndSavedByTheNextSave)
{
    TempFolder folder;
    auto records = std::make_unique<Records>();
    const std::string path = folder.path("Groove.kqv");
    records->pattern.length = 9;
    ASSERT_TRUE(savePatch(records->access(), path.c_str()));
    const std::vector<std::string> names = {"Groove.kqv", "Groove.kqvp", "Groove.pcf", "Groove.pcm"};
    std::vector<std::string> old;
    for (const std::string& name : names)
        old.push_back(TempFolder::read(folder.path(name)));

    records->pattern.length = 5;
    std::snprintf(records->kit[0], kKitPathSize, "/samples/new.wav");
    // The save dies at its commit (the rename of its journal): every old
    // file is set aside and no new one is in place yet.
    TempFolder scratch;
    const std::string scratchPath = scratch.path("Groove.kqv");
    ASSERT_TRUE(savePatch(records->access(), scratchPath.c_str()));
    std::istringstream log(kqvtest::stepsOf([&] { savePatch(records->access(), scratchPath.c_str()); }));
    int commit = 0;
    for (std::string line; std::getline(log, line) && (line.rfind("rename ", 0) != 0 || line.back() != 'j');)
        ++commit;
    ASSERT_TRUE(kqvtest::runUntilStep(commit + 1, [&] { savePatch(records->access(), path.c_str()); }));
    EXPECT_FALSE(TempFolder::exists(path)) << "the pattern file is set aside";

    auto loaded = std::make_unique<Records>();
    ASSERT_TRUE(loadPatch(loaded->access(), path.c_str()));
    EXPECT_EQ(loaded->pattern.length, 9);
    EXPECT_STRNE(loaded->kit[0], "/samples/new.wav");
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(TempFolder::read(folder.path(names[i])), old[i]) << names[i];
    EXPECT_EQ(namesIn(folder.path(".")), names) << "nothing left over";

    ASSERT_TRUE(savePatch(records->access(), path.c_str()));
    ASSERT_TRUE(loadPatch(loaded->access(), path.c_str()));
    EXPECT_EQ(loaded->pattern.length, 5);
    EXPECT_STREQ(loaded->kit[0], "/samples/new.wav");
    EXPECT_EQ(namesIn(folder.path(".")), names);
}

} // namespace

namespace {

// The largest file of each kind the program writes, and the limit a load
// reads it with: the limit takes it, and is derived from it (not some
// arbitrary size many times larger).
TEST(FileWriters, TheLargestFileOfEachKindFitsTheLimitItIsReadWith)
{
    Pattern pattern;
    pattern.length = 32;
    pattern.shuffle = 127;
    pattern.scale = 3;
    for (int s = 0; s < 32; ++s)
        for (int row = 0; row < kRowCount; ++row)
            pattern.steps[s].rows[row] = 255;
    char kit[kPartCount][kKitPathSize];
    for (auto& path : kit) {
        std::memset(path, 'p', kKitPathSize - 1);
        path[kKitPathSize - 1] = '\0';
    }
    auto automation = std::make_unique<AutomationTable>();
    automation->reset();
    for (int i = 0; i < AutomationTable::kCapacity; ++i)
        automation->insertPoint(100 + i / 32, 127, i % 32, 1.0f);
    int controllers[kMidiMapSize], keys[kMidiMapSize];
    std::fill(std::begin(controllers), std::end(controllers), kFedHostParameterCount - 1);
    std::fill(std::begin(keys), std::end(keys), kFedHostParameterCount - 1);

    const struct {
        const char* what;
        size_t largest, limit;
    } kinds[] = {
        {"pattern", patternFileText(pattern).size() * 2, kMaxPatternFileBytes}, // CR LF on Windows
        {"kit", kitFileText(kit).size() * 2, kMaxKitFileBytes},
        {"parameters", parameterFileText([](int) { return 1.0f; }).size(), kMaxParameterFileBytes},
        {"automation", automationFileText(*automation, 127).size(), kMaxAutomationFileBytes},
        {"MIDI map", midiMapFileText(controllers, keys).size(), kMaxMidiMapFileBytes},
    };
    for (const auto& k : kinds) {
        EXPECT_LE(k.largest, k.limit) << k.what;
        EXPECT_LE(k.limit, 64 * k.largest) << k.what;
    }
}

} // namespace
