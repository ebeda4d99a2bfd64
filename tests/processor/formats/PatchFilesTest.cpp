#include "processor/formats/HostParameterTable.h"
#include "processor/formats/PatchFiles.h"

#include "util/filesafety/FileFault.h"

#include "TempFolder.h"
#include "support/ScriptedSteps.h"
#include "support/WatchedFifo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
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

// The processor's side of a patch: its patterns, kits, automation and host
// parameters, and a log of the calls a load makes.
struct FakeProcessor {
    Pattern patterns[128];
    char kitPaths[128][kPartCount][kKitPathSize] = {};
    AutomationTable automation;
    float host[kFedHostParameterCount] = {};
    int currentPattern = 0;

    struct Call {
        // 'r' reset, 'a' applied from the file, 's' sample set, '(' and ')'
        // the start and end of the commit.
        char kind;
        int index;
        float value;
    };
    std::vector<Call> calls;
    std::vector<std::vector<std::string>> sampleSets;

    PatchAccess access()
    {
        const int c = currentPattern;
        return PatchAccess{
            c,
            patterns[c],
            kitPaths[c],
            automation,
            [this](int i) { return host[i]; },
            [this](int i, float v) {
                host[i] = v;
                calls.push_back({'r', i, v});
            },
            [this](int i, float v) {
                host[i] = v;
                calls.push_back({'a', i, v});
            },
            [this](int pattern, const KitPaths& paths) {
                calls.push_back({'s', pattern, 0.0f});
                sampleSets.emplace_back(std::begin(paths), std::end(paths));
            },
            [this](const std::function<void()>& changes) {
                calls.push_back({'(', 0, 0.0f});
                changes();
                calls.push_back({')', 0, 0.0f});
            },
        };
    }

    int count(char kind) const
    {
        int n = 0;
        for (const Call& call : calls)
            n += call.kind == kind;
        return n;
    }
};

std::unique_ptr<FakeProcessor> makeProcessor()
{
    auto p = std::make_unique<FakeProcessor>();
    for (int i = 0; i < kFedHostParameterCount; ++i)
        p->host[i] = parameterDefault(i);
    return p;
}

// A pattern, kit, parameter set and automation for pattern 5 that differ
// from every default.
void fillPattern5(FakeProcessor& p)
{
    p.currentPattern = 5;
    Pattern& pattern = p.patterns[5];
    pattern.length = 12;
    pattern.shuffle = 40;
    pattern.scale = 1;
    for (int s = 0; s < kMaxPatternSteps; ++s)
        for (int r = 0; r < kRowCount; ++r)
            pattern.steps[s].rows[r] = uint8_t((s + r) % 3 | (s % 5 == 0 ? 4 : 0));
    for (int part = 0; part < kPartCount; ++part)
        std::snprintf(p.kitPaths[5][part], kKitPathSize, "/samples/kit five/part %d.wav", part);
    std::strcpy(p.kitPaths[5][3], "");
    for (int i = 0; i < kFedHostParameterCount; ++i)
        p.host[i] = float((i * 7) % 11) / 10.0f;
    p.automation.insertPoint(34, 5, 0, 0.25f);
    p.automation.insertPoint(34, 7, 0, 0.75f);
    p.automation.insertPoint(35, 5, 15, 1.0f);
    p.automation.insertPoint(6, 5, 31, 0.125f);
}

bool sameSteps(const Pattern& a, const Pattern& b, int steps)
{
    for (int s = 0; s < steps; ++s)
        if (std::memcmp(a.steps[s].rows, b.steps[s].rows, kRowCount) != 0)
            return false;
    return true;
}

} // namespace

// The base name is the path less a final ".kqv" (patch) or ".pcm" (kit) in
// any case; text like it elsewhere in the name or in a folder is no
// extension.
TEST(PatchFiles, TheFilesOfASetShareTheBaseNameLessTheFinalExtension)
{
    const std::string base250(250, 'b');
    const struct {
        FileSet set;
        std::string path;
        std::vector<std::string> files; // empty: refused
    } cases[] = {
        {FileSet::patch, "/s/Beat.kqv", {"/s/Beat.kqv", "/s/Beat.kqvp", "/s/Beat.pcm", "/s/Beat.pcf"}},
        {FileSet::patch, "/s/Beat.kqv (2)",
         {"/s/Beat.kqv (2).kqv", "/s/Beat.kqv (2).kqvp", "/s/Beat.kqv (2).pcm", "/s/Beat.kqv (2).pcf"}},
        {FileSet::patch, "/s/Groove.KQV", {"/s/Groove.KQV", "/s/Groove.kqvp", "/s/Groove.pcm", "/s/Groove.pcf"}},
        {FileSet::patch, "/s/X.kqv.bak", {"/s/X.kqv.bak.kqv", "/s/X.kqv.bak.kqvp", "/s/X.kqv.bak.pcm", "/s/X.kqv.bak.pcf"}},
        {FileSet::patch, "/s/X.kqvx", {"/s/X.kqvx.kqv", "/s/X.kqvx.kqvp", "/s/X.kqvx.pcm", "/s/X.kqvx.pcf"}},
        {FileSet::patch, "C:\\my.kqv.files\\beat.kqv",
         {"C:\\my.kqv.files\\beat.kqv", "C:\\my.kqv.files\\beat.kqvp", "C:\\my.kqv.files\\beat.pcm",
          "C:\\my.kqv.files\\beat.pcf"}},
        {FileSet::patch, "/my.kqv.files/beat", {"/my.kqv.files/beat.kqv", "/my.kqv.files/beat.kqvp",
                                                 "/my.kqv.files/beat.pcm", "/my.kqv.files/beat.pcf"}},
        {FileSet::kit, "/k/Dry.pcm", {"/k/Dry.pcm", "/k/Dry.kqvp"}},
        {FileSet::kit, "/k/Dry.pcm (2)", {"/k/Dry.pcm (2).pcm", "/k/Dry.pcm (2).kqvp"}},
        {FileSet::kit, "/k/Dry.PCM", {"/k/Dry.PCM", "/k/Dry.kqvp"}},
        {FileSet::kit, "/k/a.pcm.kqv", {"/k/a.pcm.kqv.pcm", "/k/a.pcm.kqv.kqvp"}},
        {FileSet::patch, base250 + "b.kqv", {}}, // its ".kqvp" would be 256 bytes long
        {FileSet::patch, base250 + ".kqv", {base250 + ".kqv", base250 + ".kqvp", base250 + ".pcm", base250 + ".pcf"}},
        {FileSet::patch, "", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(filesOfSet(c.set, c.path.c_str()), c.files) << c.path;
        if (c.files.empty() && !c.path.empty()) {
            EXPECT_EQ(errno, ENAMETOOLONG) << c.path;
        }
    }
    EXPECT_TRUE(filesOfSet(FileSet::kit, nullptr).empty());
}

TEST(PatchFiles, APatchSavedFromPattern5LoadsIntoPattern9)
{
    TempFolder folder;
    auto p = makeProcessor();
    fillPattern5(*p);
    std::vector<float> savedHost(std::begin(p->host), std::end(p->host));
    const std::string path = folder.path("beat.kqv");
    ASSERT_TRUE(savePatch(p->access(), path.c_str()));
    for (const char* name : {"beat.kqv", "beat.kqvp", "beat.pcm", "beat.pcf"})
        EXPECT_TRUE(TempFolder::exists(folder.path(name))) << name;
    EXPECT_EQ(TempFolder::read(folder.path("beat.pcf")), "3\n34 5 0 0.250000\n35 5 15 1.000000\n6 5 31 0.125000\n");

    // Pattern 9 has automation of its own, which the load replaces.
    p->currentPattern = 9;
    p->patterns[9].shuffleOn = 1;
    p->patterns[9].flam = 99;
    p->automation.insertPoint(40, 9, 2, 0.5f);
    for (int i = 0; i < kFedHostParameterCount; ++i)
        p->host[i] = 0.5f;
    ASSERT_TRUE(loadPatch(p->access(), path.c_str()));

    const Pattern& loaded = p->patterns[9];
    EXPECT_EQ(loaded.length, 12);
    EXPECT_EQ(loaded.shuffle, 40);
    EXPECT_EQ(loaded.scale, 1);
    EXPECT_EQ(loaded.shuffleOn, 0); // the file tells it: off, as in pattern 5
    EXPECT_EQ(loaded.flam, 99);
    EXPECT_TRUE(sameSteps(loaded, p->patterns[5], 12));

    for (int part = 0; part < kPartCount; ++part)
        EXPECT_STREQ(p->kitPaths[9][part], p->kitPaths[5][part]) << part;
    ASSERT_EQ(p->sampleSets.size(), 1u);
    EXPECT_EQ(p->sampleSets[0][0], "/samples/kit five/part 0.wav");
    EXPECT_EQ(p->sampleSets[0][3], "");

    // One commit holds the reset to defaults and then the file's lines (no
    // block hears the defaults alone); the samples follow it.
    ASSERT_EQ(p->calls.size(), 1u + 165u + 165u + 1u + 1u);
    EXPECT_EQ(p->calls.front().kind, '(');
    EXPECT_EQ(p->count('r'), 165);
    for (size_t k = 1; k <= 330; ++k) {
        const auto& call = p->calls[k];
        EXPECT_EQ(call.kind, k <= 165 ? 'r' : 'a') << k;
        EXPECT_NE(call.index, kMasterVolumeParameter);
    }
    EXPECT_EQ(p->calls[331].kind, ')');
    EXPECT_EQ(p->calls[332].kind, 's');
    EXPECT_EQ(p->calls[332].index, 9);
    for (int i = 0; i < kFedHostParameterCount; ++i) {
        if (i != kMasterVolumeParameter) {
            EXPECT_NEAR(p->host[i], savedHost[size_t(i)], 6e-8) << i;
        }
    }
    EXPECT_EQ(p->host[kMasterVolumeParameter], 0.5f);

    // The points come back for pattern 9; pattern 5's and 7's stay.
    const AutomationTable& t = p->automation;
    EXPECT_FALSE(t.findAutomationPoint(40, 9));
    EXPECT_EQ(t.lookup(34, 9, 0), 0.25f);
    EXPECT_EQ(t.lookup(35, 9, 15), 1.0f);
    EXPECT_EQ(t.lookup(6, 9, 31), 0.125f);
    EXPECT_EQ(t.lookup(34, 5, 0), 0.25f);
    EXPECT_EQ(t.lookup(34, 7, 0), 0.75f);
    EXPECT_EQ(t.count, 7);
}

// A folder whose name holds the marker ("my.kqv.files"): the patch and its
// companions are written inside it, nothing beside it, and load back.
// The pattern file tells the shuffle switch, on or off: a patch comes back
// with the groove it was saved with, whatever the pattern it loads into
// had. A file of an older program (header 101) leaves the switch alone.
TEST(PatchFiles, APatchComesBackWithItsShuffleSwitch)
{
    TempFolder folder;
    const std::string path = folder.path("swing.kqv");
    for (const int8_t on : {int8_t(1), int8_t(0)}) {
        SCOPED_TRACE(int(on));
        auto p = makeProcessor();
        fillPattern5(*p);
        p->patterns[5].shuffleOn = on;
        ASSERT_TRUE(savePatch(p->access(), path.c_str()));
        p->currentPattern = 9;
        p->patterns[9].shuffleOn = int8_t(1 - on);
        ASSERT_TRUE(loadPatch(p->access(), path.c_str()));
        EXPECT_EQ(p->patterns[9].shuffleOn, on);
        EXPECT_EQ(p->patterns[9].shuffle, 40);

        std::string text = TempFolder::read(path);
        text.replace(0, 3, "101");
        folder.write("swing.kqv", text);
        for (const int8_t before : {int8_t(0), int8_t(1)}) {
            p->patterns[9].shuffleOn = before;
            ASSERT_TRUE(loadPatch(p->access(), path.c_str()));
            EXPECT_EQ(p->patterns[9].shuffleOn, before);
        }
    }
}

// What stands where a file of a patch or kit should be and cannot be read:
// a FIFO (whose open would wait for a writer for good), a folder, a file
// too large to be one of this program's (2 GiB, refused from its size
// before a byte of it is read). A load fails with nothing changed and
// names that file; a save refuses a FIFO or folder before it opens
// anything. Only a missing companion is skipped.
TEST(PatchFiles, FilesThatCannotBeReadFailTheLoadAndAreNamed)
{
    enum class What { fifo, folder, large };
    struct Case {
        const char* name;
        What what;
        int errorNumber;
    };
    const Case cases[] = {
        {"beat.kqvp", What::fifo, kNotRegularFileError}, {"beat.pcm", What::fifo, kNotRegularFileError},
        {"beat.pcf", What::fifo, kNotRegularFileError},  {"beat.kqv", What::fifo, kNotRegularFileError},
        {"beat.kqvp", What::folder, EISDIR},             {"beat.pcm", What::folder, EISDIR},
        {"beat.pcf", What::folder, EISDIR},              {"beat.kqvp", What::large, EFBIG},
        {"beat.pcf", What::large, EFBIG},                {"beat.kqv", What::large, EFBIG},
        {"beat.pcm", What::large, EFBIG},                {"kit.kqvp", What::fifo, kNotRegularFileError},
        {"kit.pcm", What::fifo, kNotRegularFileError},   {"kit.kqvp", What::folder, EISDIR},
        {"kit.pcm", What::large, EFBIG},                 {"kit.kqvp", What::large, EFBIG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(int(c.what)));
        TempFolder folder;
        auto p = makeProcessor();
        fillPattern5(*p);
        const bool kit = std::string(c.name).rfind("kit.", 0) == 0;
        const std::string path = folder.path(kit ? "kit.pcm" : "beat.kqv"), bad = folder.path(c.name);
        ASSERT_TRUE(kit ? saveKit(p->access(), path.c_str()) : savePatch(p->access(), path.c_str()));
        std::filesystem::remove(bad);
        std::unique_ptr<kqvtest::WatchedFifo> fifo;
        if (c.what == What::fifo)
            fifo = std::make_unique<kqvtest::WatchedFifo>(bad);
        else if (c.what == What::folder)
            std::filesystem::create_directory(bad);
        else {
            folder.write(c.name, "\n");
            std::filesystem::resize_file(bad, std::uintmax_t(2) << 30);
        }

        p->currentPattern = 9;
        const auto before = std::make_unique<FakeProcessor>(*p);
        forgetFileAtFault();
        EXPECT_FALSE(kit ? loadKit(p->access(), path.c_str()) : loadPatch(p->access(), path.c_str()));
        EXPECT_EQ(errno, c.errorNumber);
        EXPECT_EQ(fileAtFault(), bad);
        EXPECT_TRUE(p->calls.empty());
        EXPECT_EQ(std::memcmp(p->patterns, before->patterns, sizeof p->patterns), 0);
        EXPECT_EQ(std::memcmp(p->kitPaths, before->kitPaths, sizeof p->kitPaths), 0);
        EXPECT_EQ(std::memcmp(&p->automation, &before->automation, sizeof p->automation), 0);
        if (c.what != What::large) {
            forgetFileAtFault();
            EXPECT_FALSE(kit ? saveKit(p->access(), path.c_str()) : savePatch(p->access(), path.c_str()));
            EXPECT_EQ(errno, c.errorNumber);
            EXPECT_EQ(fileAtFault(), bad);
        }
        if (fifo) {
            EXPECT_FALSE(fifo->openedByAReader());
            EXPECT_FALSE(fifo->writtenTo());
        }
    }
}

TEST(PatchFiles, AFolderNameHoldingTheMarkerKeepsThePatchInsideIt)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.path("my.kqv.files"));
    auto p = makeProcessor();
    fillPattern5(*p);
    const std::string path = folder.path("my.kqv.files/beat.kqv");
    ASSERT_TRUE(savePatch(p->access(), path.c_str()));
    for (const char* name : {"beat.kqv", "beat.kqvp", "beat.pcm", "beat.pcf"})
        EXPECT_TRUE(TempFolder::exists(folder.path(std::string("my.kqv.files/") + name))) << name;
    for (const char* name : {"my.kqv", "my.kqvp", "my.pcm", "my.pcf"})
        EXPECT_FALSE(TempFolder::exists(folder.path(name))) << name;

    p->currentPattern = 9;
    ASSERT_TRUE(loadPatch(p->access(), path.c_str()));
    EXPECT_TRUE(sameSteps(p->patterns[9], p->patterns[5], 12));
    EXPECT_STREQ(p->kitPaths[9][0], "/samples/kit five/part 0.wav");
    EXPECT_EQ(p->automation.lookup(35, 9, 15), 1.0f);
}

TEST(PatchFiles, LoadingWithoutAnAutomationFileEmptiesThePatternsAutomation)
{
    TempFolder folder;
    auto p = makeProcessor();
    fillPattern5(*p);
    const std::string path = folder.path("beat.kqv");
    ASSERT_TRUE(savePatch(p->access(), path.c_str()));
    std::filesystem::remove(folder.path("beat.pcf"));
    std::filesystem::remove(folder.path("beat.kqvp"));

    p->host[6] = 0.0f;
    ASSERT_TRUE(loadPatch(p->access(), path.c_str()));
    EXPECT_FALSE(p->automation.findAutomationPoint(34, 5));
    EXPECT_FALSE(p->automation.findAutomationPoint(6, 5));
    EXPECT_TRUE(p->automation.findAutomationPoint(34, 7));
    // Without a parameter file the defaults stay.
    EXPECT_EQ(p->count('a'), 0);
    EXPECT_EQ(p->host[6], parameterDefault(6));
}

TEST(PatchFiles, MissingEmptyOrOverlongPathsLoadNothingAndChangeNothing)
{
    TempFolder folder;
    auto p = makeProcessor();
    fillPattern5(*p);
    const auto snapshot = std::make_unique<FakeProcessor>(*p);
    const std::string longPath = folder.path(std::string(300, 'l') + ".kqv");
    const std::string none = folder.path("none.kqv"), noKit = folder.path("none.pcm");
    // Companions without the patch's pattern file or the kit's kit file: a
    // load reads none of them.
    for (const char* name : {"orphan.kqvp", "orphan.pcm", "orphan.pcf", "lonely.kqvp"})
        folder.write(name, "1\n");
    const std::string orphan = folder.path("orphan.kqv"), lonely = folder.path("lonely.pcm");
    for (const char* path : {static_cast<const char*>(nullptr), "", none.c_str(), noKit.c_str(), longPath.c_str(),
                             orphan.c_str(), lonely.c_str()}) {
        EXPECT_FALSE(loadPatch(p->access(), path));
        EXPECT_FALSE(loadKit(p->access(), path));
    }
    EXPECT_FALSE(loadPatch(p->access(), orphan.c_str()));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(loadKit(p->access(), lonely.c_str()));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(p->calls.empty());
    EXPECT_EQ(std::memcmp(p->patterns, snapshot->patterns, sizeof p->patterns), 0);
    EXPECT_EQ(std::memcmp(p->kitPaths, snapshot->kitPaths, sizeof p->kitPaths), 0);
    EXPECT_EQ(std::memcmp(&p->automation, &snapshot->automation, sizeof p->automation), 0);
    EXPECT_EQ(std::memcmp(p->host, snapshot->host, sizeof p->host), 0);

    EXPECT_FALSE(savePatch(p->access(), ""));
    EXPECT_FALSE(savePatch(p->access(), longPath.c_str()));
    EXPECT_FALSE(saveKit(p->access(), nullptr));
}

TEST(PatchFiles, ASaveWhoseCompanionCannotBeWrittenFails)
{
    TempFolder folder;
    auto p = makeProcessor();
    fillPattern5(*p);
    for (const char* blocked : {"beat.kqv", "beat.kqvp", "beat.pcm", "beat.pcf"}) {
        TempFolder f;
        std::filesystem::create_directory(f.path(blocked));
        EXPECT_FALSE(savePatch(p->access(), f.path("beat.kqv").c_str())) << blocked;
    }
    for (const char* blocked : {"kit.kqvp", "kit.pcm"}) {
        TempFolder f;
        std::filesystem::create_directory(f.path(blocked));
        EXPECT_FALSE(saveKit(p->access(), f.path("kit.pcm").c_str())) << blocked;
    }
    EXPECT_FALSE(savePatch(p->access(), folder.path("no/folder/beat.kqv").c_str()));
}

TEST(PatchFiles, AKitSavedFromOnePatternLoadsIntoAnother)
{
    TempFolder folder;
    auto p = makeProcessor();
    fillPattern5(*p);
    const std::string path = folder.path("drums.pcm");
    ASSERT_TRUE(saveKit(p->access(), path.c_str()));
    EXPECT_TRUE(TempFolder::exists(folder.path("drums.kqvp")));
    EXPECT_FALSE(TempFolder::exists(folder.path("drums.kqv")));
    EXPECT_FALSE(TempFolder::exists(folder.path("drums.pcf")));

    p->currentPattern = 2;
    p->automation.insertPoint(1, 2, 0, 0.5f);
    ASSERT_TRUE(loadKit(p->access(), path.c_str()));
    EXPECT_STREQ(p->kitPaths[2][10], "/samples/kit five/part 10.wav");
    ASSERT_EQ(p->sampleSets.size(), 1u);
    ASSERT_EQ(p->calls.size(), 1u + 165u + 165u + 1u + 1u);
    EXPECT_EQ(p->calls[331].kind, ')');
    EXPECT_EQ(p->calls.back().kind, 's');
    EXPECT_EQ(p->calls.back().index, 2);
    EXPECT_EQ(p->count('r'), 165);
    EXPECT_EQ(p->count('a'), 165);
    EXPECT_TRUE(p->automation.findAutomationPoint(1, 2)); // a kit leaves automation alone

    // A kit file without its parameter file still loads and resets.
    std::filesystem::remove(folder.path("drums.kqvp"));
    p->calls.clear();
    ASSERT_TRUE(loadKit(p->access(), path.c_str()));
    EXPECT_EQ(p->count('s'), 1);
    EXPECT_EQ(p->count('r'), 165);
    EXPECT_EQ(p->count('a'), 0);
}

// The file a load needs (the pattern of a patch, the kit file of a kit) is
// the first a save sets aside and the last it puts in place: leftovers
// copied beside a file of that name never fill the rest of a set around
// it, and a load never finds it new while its companions are old.
TEST(PatchFiles, TheFileALoadNeedsIsSetAsideFirstAndPlacedLast)
{
    auto p = makeProcessor();
    fillPattern5(*p);
    const struct {
        const char* chosen;
        bool (*save)(const PatchAccess&, const char*);
    } sets[] = {{"beat.kqv", savePatch}, {"drums.pcm", saveKit}};
    for (const auto& set : sets) {
        SCOPED_TRACE(set.chosen);
        TempFolder folder;
        const std::string path = folder.path(set.chosen);
        ASSERT_TRUE(set.save(p->access(), path.c_str()));
        std::vector<std::string> asides, placings;
        std::istringstream log(kqvtest::stepsOf([&] { ASSERT_TRUE(set.save(p->access(), path.c_str())); }));
        for (std::string line; std::getline(log, line);) {
            if (line.rfind("rename ", 0) != 0)
                continue;
            const std::string from = line.substr(7, line.find(' ', 7) - 7), to = line.substr(line.find(' ', 7) + 1);
            (from.rfind(".kqv~", 0) == 0 ? placings : asides).push_back(from.rfind(".kqv~", 0) == 0 ? to : from);
        }
        ASSERT_FALSE(asides.empty());
        EXPECT_EQ(asides.front(), set.chosen);
        ASSERT_FALSE(placings.empty());
        EXPECT_EQ(placings.back(), set.chosen);
    }
}

TEST(PatchFiles, HostileCompanionsLoadWhatIsValidQuickly)
{
    TempFolder folder;
    auto p = makeProcessor();
    p->currentPattern = 3;
    folder.write("bad.kqv", "101 99999999999 -5 77\n1 2 3\n" + std::string(1000, '9'));
    folder.write("bad.kqvp", "\"" + std::string(60000, 'n') + "\" = 1\n\"BD level\" = 0.25\n");
    folder.write("bad.pcm", "\"" + std::string(5000, 'p') + "\"\n\"x");
    folder.write("bad.pcf", "4000000000\n34 1 2 0.5\n" + std::string(250000, '-'));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(loadPatch(p->access(), folder.path("bad.kqv").c_str()));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)); // catches a hang, not slowness
    EXPECT_GE(p->patterns[3].length, 1);
    EXPECT_LE(p->patterns[3].length, 32);
    EXPECT_STREQ(p->kitPaths[3][0], "") << "a path too long for its buffer is refused, not cut";
    EXPECT_STREQ(p->kitPaths[3][1], "x");
    EXPECT_EQ(p->automation.count, 1);
    EXPECT_EQ(p->automation.lookup(34, 3, 2), 0.5f);
    EXPECT_EQ(p->host[6], 0.25f);
    EXPECT_EQ(p->count('a'), 1);
}
