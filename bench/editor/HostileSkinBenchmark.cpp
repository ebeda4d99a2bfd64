// Hostile skin benchmark: how long the editor takes to open on skins made to
// stall it, as a skin shared by someone else may be (skins travel as
// archives, which hold links and small files that unpack to much). Each case
// is a data folder whose Gui.ini names its skin; the time runs from the
// editor's construction to the end of its first repaint (the processor
// exists before). Prints one line per case, with what the status line shows,
// and last the worst skin: every case's pictures in one skin.
//
//   kqv_hostile_skin_bench [--without-stalls] [--unpacked-gib N (31)] [--names N (200)]
//
// Cases (each beside the default skin's pictures, built in):
//   default skin      the built-in default skin alone, for comparison
//   damaged names     a damaged 4096 x 4096 PNG and a damaged 4096 x 4096
//                     JPEG, each under N names through a folder link (a -> .)
//   late damage       8 distinct 4096 x 4096 JPEGs of 256 scans, damaged in
//                     their last one
//   unpacking PNG     a 1 x 1 PNG whose data unpacks to N GiB
//   unpacking copies  16 distinct copies of that file
//   links out         links to /dev/zero and to a picture outside the folder
//   FIFOs             a picture that is a FIFO and one that links to it
//   FIFO skin file    the skin file itself a FIFO
// --without-stalls leaves out the FIFO cases (an editor that opens a FIFO
// never opens its window) and the copies (each costs as much as the single
// file), to measure an editor that reads them all.

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/DataFolder.h"
#include "tests/editor/images/support/TestPictures.h"

#include "util/Trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using testpictures::Bytes;

struct Options {
    bool stalls = true;
    int unpackedGib = 31;
    int names = 200;
};

// The pictures a case puts in its data folder and the skin lines naming them.
struct HostileSkin {
    juce::File folder;
    juce::String lines;
    bool skinIsFifo = false;
};

using CaseMaker = std::function<void(HostileSkin&)>;

void put(const juce::File& file, const Bytes& bytes)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData(bytes.data(), bytes.size());
}

void link(const juce::File& at, const juce::String& target)
{
    at.getParentDirectory().createDirectory();
    ::symlink(target.toRawUTF8(), at.getFullPathName().toRawUTF8());
}

void addLine(HostileSkin& skin, const juce::String& image)
{
    static int n = 0;
    skin.lines << "HOSTILE" << n << " \"" << image << "\", " << (n % 16) * 40 << "," << (n / 16 % 20) * 40
               << ",40,40,0\n";
    ++n;
}

// Names of one file through a folder link: "a/x", "a/a/x", ...
void addNamesThroughLink(HostileSkin& skin, const juce::String& file, int names)
{
    juce::String prefix;
    for (int i = 0; i < names; ++i) {
        prefix << "a/";
        addLine(skin, prefix + file);
    }
}

Bytes cut(Bytes bytes, double kept)
{
    bytes.resize(size_t(double(bytes.size()) * kept));
    return bytes;
}

void damagedNames(HostileSkin& skin, const Options& options)
{
    put(skin.folder.getChildFile("Bad/big.png"), cut(testpictures::png(4096, 4096), 0.9));
    put(skin.folder.getChildFile("Bad/big.jpg"),
        cut(testpictures::jpeg(4096, 4096, testpictures::JpegKind::progressive), 0.9));
    link(skin.folder.getChildFile("a"), ".");
    addNamesThroughLink(skin, "Bad/big.png", options.names);
    addNamesThroughLink(skin, "Bad/big.jpg", options.names);
}

// A progressive 4096 x 4096 JPEG of the most scans the reader takes, its
// last scan damaged half way (a restart marker where none belongs): the
// decoder finds it only after all scans before it. 8 distinct copies: the
// pixel budget takes 4 of them.
void lateDamage(HostileSkin& skin, const Options&)
{
    static const Bytes damaged = [] {
        Bytes bytes = testpictures::jpeg(4096, 4096, testpictures::JpegKind::manyScans);
        int scans = 0;
        while (testpictures::findMarker(bytes, 0xDA, scans) < bytes.size())
            ++scans;
        const size_t last = testpictures::findMarker(bytes, 0xDA, scans - 1);
        const size_t middle = last + (bytes.size() - last) / 2;
        bytes[middle] = 0xFF;
        bytes[middle + 1] = 0xD3;
        return bytes;
    }();
    for (int i = 0; i < 8; ++i) {
        const juce::String name = "Bad/late" + juce::String(i) + ".jpg";
        put(skin.folder.getChildFile(name), damaged);
        addLine(skin, name);
    }
}

const Bytes& unpackingPng(const Options& options)
{
    static const Bytes bytes = testpictures::pngUnpackingTo(uint64_t(options.unpackedGib) << 30);
    return bytes;
}

void unpackingPngCase(HostileSkin& skin, const Options& options)
{
    put(skin.folder.getChildFile("Bad/unpacking.png"), unpackingPng(options));
    addLine(skin, "Bad/unpacking.png");
}

void unpackingCopies(HostileSkin& skin, const Options& options)
{
    for (int i = 0; i < 16; ++i) {
        const juce::String name = "Bad/unpacking" + juce::String(i) + ".png";
        put(skin.folder.getChildFile(name), unpackingPng(options));
        addLine(skin, name);
    }
}

void linksOut(HostileSkin& skin, const Options&)
{
    link(skin.folder.getChildFile("Bad/zero.png"), "/dev/zero");
    put(skin.folder.getParentDirectory().getChildFile("outside.png"), testpictures::png(64, 64));
    link(skin.folder.getChildFile("Bad/outside.png"), "../../outside.png");
    addLine(skin, "Bad/zero.png");
    addLine(skin, "Bad/outside.png");
}

void fifos(HostileSkin& skin, const Options&)
{
    skin.folder.getChildFile("Bad").createDirectory();
    ::mkfifo(skin.folder.getChildFile("Bad/fifo.png").getFullPathName().toRawUTF8(), 0644);
    link(skin.folder.getChildFile("Bad/to-fifo.png"), "fifo.png");
    addLine(skin, "Bad/fifo.png");
    addLine(skin, "Bad/to-fifo.png");
}

struct Figures {
    double milliseconds = 0.0;
    juce::String status;
};

// Opens the editor on the skin and closes it again.
Figures openEditor(const HostileSkin& skin)
{
    const juce::File skinFile = skin.folder.getChildFile("Hostile.skn");
    if (skin.skinIsFifo)
        ::mkfifo(skinFile.getFullPathName().toRawUTF8(), 0644);
    else
        skinFile.replaceWithText("BACKGROUND \"Coal-Medium/bg.png\", 0,0,760,897\n" + skin.lines);
    skin.folder.getChildFile("Gui.ini").replaceWithText("Skin = \"Hostile.skn\"\n");
    ::setenv(kqv::kInstallPathVariable, skin.folder.getFullPathName().toRawUTF8(), 1);

    PluginProcessor processor;
    Figures figures;
    const auto start = Clock::now();
    {
        PluginEditor editor(processor);
        editor.stopTimer();
        editor.createComponentSnapshot(editor.getLocalBounds()); // the first repaint
        figures.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        figures.status = editor.patchDisplay->getText();
    }
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--without-stalls") == 0)
            options.stalls = false;
        else if (std::strcmp(argv[i], "--unpacked-gib") == 0 && i + 1 < argc)
            options.unpackedGib = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--names") == 0 && i + 1 < argc)
            options.names = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: kqv_hostile_skin_bench [--without-stalls] [--unpacked-gib N] [--names N]\n");
            return 2;
        }
    }
    juce::ScopedJuceInitialiser_GUI juce;
    kqv::setTraceSink({});
    const juce::File root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                .getNonexistentChildFile("kqv-hostile-skin-bench", "");

    struct Case {
        const char* name;
        std::function<void(HostileSkin&, const Options&)> make;
        bool stalls;
        bool skinIsFifo;
    };
    const Case cases[] = {
        {"default skin", [](HostileSkin&, const Options&) {}, false, false},
        {"damaged names", damagedNames, false, false},
        {"late damage", lateDamage, false, false},
        {"unpacking PNG", unpackingPngCase, false, false},
        {"unpacking copies", unpackingCopies, true, false},
        {"links out", linksOut, false, false},
        {"FIFOs", fifos, true, false},
        {"FIFO skin file", [](HostileSkin&, const Options&) {}, true, true},
    };
    std::printf("hostile skin benchmark: time from the editor's construction to its first repaint\n");
    std::printf("(%d names per damaged picture, PNG unpacking to %d GiB%s)\n", options.names, options.unpackedGib,
                options.stalls ? "" : ", without FIFOs and copies");
    HostileSkin worst{root.getChildFile("worst/KQV1x"), {}, false};
    int index = 0;
    for (const Case& c : cases) {
        if (c.stalls && !options.stalls)
            continue;
        HostileSkin skin{root.getChildFile(juce::String(index++) + "/KQV1x"), {}, c.skinIsFifo};
        skin.folder.createDirectory();
        c.make(skin, options);
        const Figures figures = openEditor(skin);
        std::printf("  %-17s %9.1f ms   status: %s\n", c.name, figures.milliseconds, figures.status.toRawUTF8());
        if (!c.skinIsFifo) {
            worst.folder.createDirectory();
            c.make(worst, options);
        }
    }
    const Figures figures = openEditor(worst);
    std::printf("  %-17s %9.1f ms   status: %s\n", "worst skin", figures.milliseconds, figures.status.toRawUTF8());
    root.deleteRecursively();
    return 0;
}
