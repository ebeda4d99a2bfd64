// Hostile skin benchmark: how long the editor takes to open on skins made to
// stall it, as a skin shared by someone else may be (skins travel as
// archives, which hold links and small files that unpack to much). Each case
// is a data folder whose Gui.ini names its skin; the time runs from the
// editor's construction to the end of its first repaint (the processor
// exists before). Prints one line per case: that time, the processor time
// of decoding the skin's pictures (and the time that passed meanwhile) with
// the work they were charged, the process's peak memory while the editor
// opened, the share of a core the shown window then takes beyond what an
// empty window takes (see windowShare below), stopped and with a pattern
// playing, and what the status line shows; last the worst skin. Run it with
// a display (under xvfb-run): the window is shown.
//
//   kqv_hostile_skin_bench [--without-stalls] [--unpacked-gib N (31)] [--names N (200)]
//                          [--copies N (300)] [--idle-seconds N (4)] [--only TEXT[,TEXT...]]
//                          [--decoding-seconds S]
//
// Cases (each beside the default skin's pictures, built in):
//   default skin      the program's own skin as it is installed (its skin
//                     file and pictures in the data folder), for comparison
//   damaged names     a damaged 4096 x 4096 PNG and a damaged 4096 x 4096
//                     JPEG, each under N names through a folder link (a -> .)
//   late damage       8 distinct 4096 x 4096 JPEGs of 256 scans, damaged in
//                     their last one
//   unpacking PNG     a 1 x 1 PNG whose data unpacks to N GiB
//   unpacking copies  16 distinct copies of that file
//   links out         links to /dev/zero and to a picture outside the folder
//   FIFOs             a picture that is a FIFO and one that links to it
//   FIFO skin file    the skin file itself a FIFO
//   zTXt zeros        the background a PNG of 1000 zTXt chunks, each
//                     unpacking to 20 MB of zeros (19.5 MB)
//   iTXt zeros        the same with iTXt chunks
//   zTXt text         the background a PNG of 250 zTXt chunks, each
//                     unpacking to 7.9 MB of text (1.9 MB)
//   JPEG markers      a JPEG of 200 comment and 200 application segments of
//                     64 KiB
//   control lines     the default skin's text with control lines added up to
//                     1 MiB
//   stretched controls 511 control lines of the default skin's controls,
//                     STEPLED01 first, each stretched over the panel
//   huge panel LED    an 8192 x 8192 background and an 8192 x 8192 STEPLED01
//   huge panel controls the stretched controls on an 8192 x 8192 panel
//   LED over panel    the default skin with its STEPLED01 stretched over the
//                     panel
//   PNG copies        N distinct copies of a 4096 x 4096 PNG
//   JPEG copies       N distinct copies of a 4096 x 4096 progressive JPEG of
//                     pseudo-random pixels (17 MB)
//   50 link names     50 names, each its own link whose target walks into a
//                     folder and back ("d/../") to about 4 KB and ends in a
//                     link that does the same again, looping
//   511 link names    the same with 511 names
//   arithmetic JPEGs  two 4096 x 4096 progressive arithmetic-coded JPEGs of
//                     44 scans, a flat grey picture (1 KB each)
//   zero JPEGs        4 distinct 4096 x 4096 progressive JPEGs of 44 scans,
//                     all their coefficients zero (a flat grey picture)
//   chunk PNGs        2 distinct 800 x 800 PNGs of 2.4 million 1-byte chunks of
//                     picture data (31 MB each)
//   gAMA flood        2 distinct 64 x 64 PNGs of 2,000,000 gAMA chunks before
//                     their picture data (30.5 MiB each: two fill the budget
//                     of file bytes), after a 4096 x 4096 flat grey JPEG
//                     (some 0.25 s of decoding, so that a deadline of 0.3 s
//                     falls within the floods)
//   tall rows         480 distinct 1 x 32768 1-bit interlaced PNGs
//   flat JPEGs        4 distinct 4096 x 4096 flat grey baseline JPEGs, whose
//                     decode is mostly the first touch of their pixels
//   fill bytes        2 distinct 4096 x 4096 arithmetic-coded JPEGs of
//                     pseudo-random pixels, a fill byte early in the scan
//   half budget mix   one of each of those, charged half the skin's budget
// The worst skin holds the pictures of every case but the FIFO skin file
// and the control lines and the drawing cases, each named by a control line, on the default
// background. --without-stalls leaves out the FIFO cases (an editor that opens a FIFO
// never opens its window) and the copies (each costs as much as the single
// file), to measure an editor that reads them all. --only runs the cases
// whose names contain one of the TEXTs (and the default skin).
// --decoding-seconds gives every skin load a deadline of S s of processor
// time and 1.5 S s passed in place of the skin's own (as a machine that
// much slower, or pictures that cost that much more than their charge,
// would meet it).

#include "XWindowAtoms.h"

#include "editor/PluginEditor.h"
#include "editor/skin/EmbeddedSkin.h"
#include "processor/PluginProcessor.h"
#include "processor/settings/DataFolder.h"
#include "tests/editor/images/support/TestPictures.h"

#include "util/Trace.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace juce {
// The framework's message loop step: dispatches the next message, waiting
// for one (juce_linux_Messaging.cpp).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace {

using Clock = std::chrono::steady_clock;
using testpictures::Bytes;

struct Options {
    bool stalls = true;
    int unpackedGib = 31;
    int names = 200;
    int copies = 300;
    const char* only = "";
};

// The pictures a case puts in its data folder and the skin lines naming
// them, after the skin's first lines (a background line, or a whole skin).
struct HostileSkin {
    juce::File folder;
    juce::String lines;
    bool skinIsFifo = false;
    juce::String start = "BACKGROUND \"Coal-Medium/bg.png\", 0,0,760,897\n";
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

// A background PNG of many compressed text chunks.
void textChunks(HostileSkin& skin, const char* type, int chunks, uint64_t unpackedBytes, uint8_t fill)
{
    const juce::String name = juce::String("Bad/") + type + juce::String(int(fill)) + ".png";
    put(skin.folder.getChildFile(name),
        testpictures::pngWithCompressedChunks(760, 897, type, chunks, unpackedBytes, fill));
    skin.start = "BACKGROUND \"" + name + "\", 0,0,760,897\n";
    addLine(skin, name); // for the worst skin, whose background is the default one
}

void zTxtZeros(HostileSkin& skin, const Options&)
{
    textChunks(skin, "zTXt", 1000, 20000000, 0);
}

void iTxtZeros(HostileSkin& skin, const Options&)
{
    textChunks(skin, "iTXt", 1000, 20000000, 0);
}

void zTxtText(HostileSkin& skin, const Options&)
{
    textChunks(skin, "zTXt", 250, 7900000, 'a');
}

void jpegMarkers(HostileSkin& skin, const Options&)
{
    put(skin.folder.getChildFile("Bad/markers.jpg"), testpictures::jpegWithMarkers(760, 897, {0xFE, 0xE1}, 200));
    addLine(skin, "Bad/markers.jpg");
}

// The default skin, then lines of knobs on its pictures until the file
// holds 1 MiB.
void controlLines(HostileSkin& skin, const Options&)
{
    std::string text;
    SkinLoader::readSkinText({}, kqv::kDefaultSkinFileName, text);
    juce::String lines;
    for (int n = 0; text.size() + size_t(lines.getNumBytesAsUTF8()) < (size_t(1) << 20) - 64; ++n)
        lines << "K" << n << " \"\", " << (n * 7) % 720 << "," << (n * 13) % 860 << ",40,40,0\n";
    skin.start = juce::String(text) + "\n";
    skin.lines << lines;
}

// The default skin's control lines (STATUSDISPLAY aside), each stretched
// over a panel of width x height, STEPLED01 first and 511 in all, on the
// default background drawn at that size.
void stretchedControlLines(HostileSkin& skin, int width, int height)
{
    std::string text;
    SkinLoader::readSkinText({}, kqv::kDefaultSkinFileName, text);
    const kqv::SkinDocument document = kqv::parseSkinText(text, 1.0f);
    std::vector<const kqv::SkinLine*> controls;
    for (const kqv::SkinLine& line : document.lines)
        if (line.kind == kqv::SkinLine::Kind::Control)
            controls.push_back(&line);
    std::stable_partition(controls.begin(), controls.end(),
                          [](const kqv::SkinLine* line) { return line->name == "STEPLED01"; });
    const juce::String size = juce::String(width) + "," + juce::String(height);
    skin.start = "BACKGROUND \"Coal-Medium/background.png\", 0,0," + size + "\n";
    for (size_t n = 0; n < kqv::kMaxSkinLines - 1; ++n) {
        const kqv::SkinLine& line = *controls[n % controls.size()];
        skin.lines << juce::String(line.name) << " \"" << juce::String(line.imageName) << "\", 0,0," << size << ","
                   << line.type << "\n";
    }
}

void stretchedControls(HostileSkin& skin, const Options&)
{
    stretchedControlLines(skin, 760, 897);
}

void hugePanelControls(HostileSkin& skin, const Options&)
{
    stretchedControlLines(skin, 8192, 8192);
}

void hugePanelLed(HostileSkin& skin, const Options&)
{
    skin.start = "BACKGROUND \"Coal-Medium/background.png\", 0,0,8192,8192\n"
                 "STEPLED01 \"Coal-Medium/led.png\", 0,0,8192,8192,7\n";
}

// The default skin, its STEPLED01 in its place in the file but over the
// whole panel.
void ledOverPanel(HostileSkin& skin, const Options&)
{
    std::string text;
    SkinLoader::readSkinText({}, kqv::kDefaultSkinFileName, text);
    skin.start = juce::String(text).replace("\"Coal-Medium/led.png\", 35,734,12,12,7",
                                            "\"Coal-Medium/led.png\", 0,0,760,897,7");
}

// `copies` distinct files of one picture.
void copiesOf(HostileSkin& skin, const Bytes& bytes, const char* extension, int copies)
{
    for (int i = 0; i < copies; ++i) {
        const juce::String name = "Copies/" + juce::String(i) + extension;
        put(skin.folder.getChildFile(name), bytes);
        addLine(skin, name);
    }
}

void pngCopies(HostileSkin& skin, const Options& options)
{
    static const Bytes picture = testpictures::png(4096, 4096);
    copiesOf(skin, picture, ".png", options.copies);
}

void jpegCopies(HostileSkin& skin, const Options& options)
{
    static const Bytes picture = testpictures::jpeg(4096, 4096, testpictures::JpegKind::noise);
    copiesOf(skin, picture, ".jpg", options.copies);
}

// `names` lines, each naming its own link to "d/../d/../ ... /loop" (about
// 4 KB), where "loop" is a link to that same target: each name walks some 800
// folders for every link it follows, until it has followed too many.
void linkNames(HostileSkin& skin, int names)
{
    juce::String walk;
    while (walk.getNumBytesAsUTF8() + 5 + 4 < 4090)
        walk << "d/../";
    walk << "loop";
    skin.folder.getChildFile("Links/d").createDirectory();
    link(skin.folder.getChildFile("Links/loop"), walk);
    for (int i = 0; i < names; ++i) {
        const juce::String name = "Links/" + juce::String(i) + ".png";
        link(skin.folder.getChildFile(name), walk);
        addLine(skin, name);
    }
}

// A 4096 x 4096 flat grey picture in 44 progressive scans: each scan, of a
// few bytes, still visits every block of its components.
Bytes flatDeepJpeg(bool arithmetic)
{
    testpictures::JpegLayout layout;
    layout.width = layout.height = 4096;
    layout.content = testpictures::JpegContent::flat;
    layout.arithmetic = arithmetic;
    layout.scans = testpictures::deepProgression(3);
    return testpictures::jpegOf(layout);
}

void arithmeticJpegs(HostileSkin& skin, const Options&)
{
    static const Bytes picture = flatDeepJpeg(true);
    copiesOf(skin, picture, ".arithmetic.jpg", 2);
}

void zeroJpegs(HostileSkin& skin, const Options&)
{
    static const Bytes picture = flatDeepJpeg(false);
    copiesOf(skin, picture, ".zero.jpg", 4);
}

// An 800 x 800 PNG whose zlib stream starts with 460,000 empty blocks, all
// in chunks of one byte: each chunk is checked and unpacked twice.
const Bytes& chunkPng()
{
    static const Bytes bytes = testpictures::pngOfDataChunks(800, 800, 460000, 1);
    return bytes;
}

const Bytes& tallRowsPng()
{
    static const Bytes bytes = testpictures::pngOf(1, 32768, 1, 0, true, true);
    return bytes;
}

// A side x side JPEG of that content and coding, with fill bytes early in
// its scan, made once.
const Bytes& squareJpeg(int side, testpictures::JpegContent content, bool arithmetic, int fillBytes = 0)
{
    static std::map<std::tuple<int, int, bool, int>, Bytes> made;
    Bytes& bytes = made[{side, int(content), arithmetic, fillBytes}];
    if (bytes.empty()) {
        testpictures::JpegLayout layout;
        layout.width = layout.height = side;
        layout.content = content;
        layout.arithmetic = arithmetic;
        bytes = testpictures::jpegOf(layout);
        if (fillBytes > 0)
            bytes = testpictures::withFillBytes(bytes, fillBytes);
    }
    return bytes;
}

const Bytes& flatJpeg(int side)
{
    return squareJpeg(side, testpictures::JpegContent::flat, false);
}

// Arithmetic-coded, of pseudo-random pixels, a fill byte early in its scan.
const Bytes& fillByteJpeg(int side)
{
    return squareJpeg(side, testpictures::JpegContent::noise, true, 1);
}

void chunkPngs(HostileSkin& skin, const Options&)
{
    copiesOf(skin, chunkPng(), ".chunks.png", 2);
}

// A 64 x 64 PNG whose header chunk is followed by 2,000,000 gAMA chunks
// (gamma 1 / 2.2), each read and checked before the picture data.
const Bytes& gammaFloodPng()
{
    static const Bytes bytes =
        testpictures::withChunkAfterHeader(testpictures::png(64, 64), "gAMA", {0, 0, 0xB1, 0x8F}, 2000000);
    return bytes;
}

void gammaFlood(HostileSkin& skin, const Options&)
{
    copiesOf(skin, flatJpeg(4096), ".before-flood.jpg", 1);
    copiesOf(skin, gammaFloodPng(), ".gama.png", 2);
}

void tallRows(HostileSkin& skin, const Options&)
{
    copiesOf(skin, tallRowsPng(), ".tall.png", 480);
}

void flatJpegs(HostileSkin& skin, const Options&)
{
    copiesOf(skin, flatJpeg(4096), ".flat.jpg", 4);
}

void fillBytes(HostileSkin& skin, const Options&)
{
    copiesOf(skin, fillByteJpeg(4096), ".fill.jpg", 2);
}

// One picture of each kind above, and as many tall ones as bring the
// charge to half the skin's budget.
void halfBudgetMix(HostileSkin& skin, const Options&)
{
    copiesOf(skin, chunkPng(), ".mix-chunks.png", 1);
    copiesOf(skin, flatJpeg(2048), ".mix-flat.jpg", 1);
    copiesOf(skin, fillByteJpeg(1024), ".mix-fill.jpg", 1);
    copiesOf(skin, tallRowsPng(), ".mix-tall.png", 40);
}

// The program's own skin as it is installed: its skin file and pictures
// (the built-in copies) in the data folder.
void ownSkin(HostileSkin& skin, const Options&)
{
    std::string text;
    SkinLoader::readSkinText({}, kqv::kDefaultSkinFileName, text);
    for (const kqv::SkinLine& line : kqv::parseSkinText(text, 1.0f).lines) {
        const kqv::EmbeddedFile file = kqv::findEmbeddedSkinFile(kqv::skinPathParts(line.imageName));
        if (file)
            put(skin.folder.getChildFile(juce::String(line.imageName)),
                Bytes(file.data, file.data + file.size));
    }
    skin.start = juce::String(text);
}

// Whether a case's name holds one of the comma-separated texts.
bool chosen(const char* name, const std::string& texts)
{
    for (size_t at = 0; at <= texts.size();) {
        const size_t comma = std::min(texts.find(',', at), texts.size());
        if (std::strstr(name, texts.substr(at, comma - at).c_str()) != nullptr)
            return true;
        at = comma + 1;
    }
    return false;
}

struct Figures {
    double milliseconds = 0.0;
    // Decoding the skin's pictures: processor time and time passed, and the
    // work they were charged (SkinLoader's trace line).
    double decodingMilliseconds = 0.0;
    double decodingPassedMilliseconds = 0.0;
    double chargedUnits = 0.0;
    long peakMiB = -1;
    // Shares of one core: an empty window's, and the open window's beyond
    // it, stopped and playing.
    double idleFloor = 0.0;
    double idleStopped = 0.0;
    double idlePlaying = 0.0;
    juce::String status;
};

// The process's peak resident memory since the last reset, in MiB; -1 where
// the system does not tell.
long peakMiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6) / 1024;
    return -1;
}

// Memory freed by earlier cases goes back to the system first, so that the
// peak is this case's.
void resetPeak()
{
    ::malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

double cpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double threadCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A host's audio thread: 256-sample blocks at 44.1 kHz in real time, each
// under the callback lock, keeping its own CPU time.
class AudioHost {
public:
    explicit AudioHost(PluginProcessor& p) : processor(p)
    {
        processor.prepareToPlay(kSampleRate, kBlockSize);
        thread = std::thread([this] { run(); });
    }
    ~AudioHost()
    {
        running = false;
        thread.join();
    }
    double cpuSeconds() const { return cpu.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer(std::max(2, processor.getTotalNumOutputChannels()), kBlockSize);
        juce::MidiBuffer midi;
        auto next = Clock::now();
        while (running) {
            {
                const juce::ScopedLock lock(processor.getCallbackLock());
                processor.processBlock(buffer, midi);
            }
            cpu = threadCpuSeconds();
            next += std::chrono::microseconds(int64_t(kBlockSize * 1e6 / kSampleRate));
            std::this_thread::sleep_until(next);
        }
    }

    static constexpr double kSampleRate = 44100.0;
    static constexpr int kBlockSize = 256;
    PluginProcessor& processor;
    std::atomic<bool> running{true};
    std::atomic<double> cpu{0.0};
    std::thread thread; // last: started once the rest is there
};

// A pattern of hi-hats on every second step and kicks on every fourth
// playing at 120 BPM, started as the start button starts it.
void startPattern(PluginProcessor& p)
{
    p.tempo = 120.0;
    p.editEngine([&p](kqv::Synth808& engine) {
        kqv::Pattern& pattern = engine.getCurrentPattern();
        for (int step = 0; step < 16; step += 2)
            pattern.steps[step].rows[step % 4 == 0 ? kqv::BD : kqv::CH] = 1;
        p.setRunning(true);
        p.startStopLatch = true;
        engine.stepPhase = 0.0;
        engine.currentStep = 0;
        engine.stepSampleCounter = -1;
    });
}

// Runs the message loop for `milliseconds` as a program runs it, waiting
// for each next event (runDispatchLoopUntil would instead wake every
// millisecond and count its own polling), then paints what is left to paint.
void runWindow(juce::Component& window, int milliseconds)
{
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (Clock::now() < end)
        juce::dispatchNextMessageOnSystemQueue(false);
    if (auto* peer = window.getPeer())
        peer->performAnyPendingRepaintsNow();
}

// Runs the message loop until the window's first paints are done (a new
// window is painted whole more than once): until a second passes in four
// quarters of little work each, or ten seconds in all (a window that is
// never idle).
void settle(juce::Component& window)
{
    const auto end = Clock::now() + std::chrono::seconds(10);
    for (int quiet = 0; quiet < 4 && Clock::now() < end;) {
        const double cpu = cpuSeconds();
        runWindow(window, 250);
        quiet = cpuSeconds() - cpu < 0.025 ? quiet + 1 : 0;
    }
}

// The share of a core the process takes, its audio thread aside, while the
// shown window's message loop runs for `seconds`: the timer's ticks, the
// repaints they ask for as the window's peer paints them, and everything
// else the framework does meanwhile; by the time that really passed.
double windowShare(juce::Component& window, const AudioHost& host, double seconds)
{
    const double cpu = cpuSeconds(), audio = host.cpuSeconds();
    const auto start = Clock::now();
    runWindow(window, int(seconds * 1000.0));
    const double passed = std::chrono::duration<double>(Clock::now() - start).count();
    return ((cpuSeconds() - cpu) - (host.cpuSeconds() - audio)) / passed;
}

// What any shown window of that size costs, whatever it shows: an empty one
// shown as long. The framework wakes its timer thread and the message
// thread at the display's refresh rate (100 Hz under Xvfb) for every window.
double emptyWindowShare(juce::Rectangle<int> size, const AudioHost& host, double seconds)
{
    struct Empty : juce::Component {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
    } empty;
    empty.setOpaque(true);
    empty.setBounds(size);
    empty.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    empty.setVisible(true);
    settle(empty);
    const double share = windowShare(empty, host, seconds);
    empty.removeFromDesktop();
    return share;
}

// How long each idle share is measured (--idle-seconds): the longer, the
// less the share varies from run to run.
double idleSeconds = 4.0;

// Opens the editor on the skin and closes it again.
Figures openEditor(const HostileSkin& skin)
{
    const juce::File skinFile = skin.folder.getChildFile("Hostile.skn");
    if (skin.skinIsFifo)
        ::mkfifo(skinFile.getFullPathName().toRawUTF8(), 0644);
    else
        skinFile.replaceWithText(skin.start + skin.lines, false, false, "\n");
    skin.folder.getChildFile("Gui.ini").replaceWithText("Skin = \"Hostile.skn\"\n");
    ::setenv(kqv::kInstallPathVariable, skin.folder.getFullPathName().toRawUTF8(), 1);

    PluginProcessor processor;
    Figures figures;
    kqv::setTraceSink([&figures](const std::string& line) {
        unsigned long long units = 0;
        if (std::sscanf(line.c_str(), "skin pictures: %lf ms decoding, %lf ms passed, %llu", &figures.decodingMilliseconds,
                        &figures.decodingPassedMilliseconds, &units)
            == 3)
            figures.chargedUnits = double(units);
    });
    resetPeak();
    const auto start = Clock::now();
    {
        PluginEditor editor(processor);
        editor.stopTimer();
        editor.createComponentSnapshot(editor.getLocalBounds()); // the first repaint
        figures.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        kqv::setTraceSink({});
        figures.peakMiB = peakMiB();
        figures.status = editor.patchDisplay->getText();
        // The idle window: what the window shown with its timer running
        // takes once its first paint is done, beyond what an empty window
        // takes; idleSeconds stopped, then as long playing.
        const AudioHost host(processor);
        figures.idleFloor = emptyWindowShare(editor.getBounds(), host, idleSeconds);
        editor.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        editor.setVisible(true);
        editor.startTimer(PluginEditor::kTimerIntervalMs);
        settle(editor);
        figures.idleStopped = windowShare(editor, host, idleSeconds) - figures.idleFloor;
        startPattern(processor);
        runWindow(editor, 200);
        figures.idlePlaying = windowShare(editor, host, idleSeconds) - figures.idleFloor;
        editor.removeFromDesktop();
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
        else if (std::strcmp(argv[i], "--copies") == 0 && i + 1 < argc)
            options.copies = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            options.only = argv[++i];
        else if (std::strcmp(argv[i], "--decoding-seconds") == 0 && i + 1 < argc) {
            const double seconds = std::atof(argv[++i]);
            SkinImageSource::setDecodingTimeForTests(
                {std::chrono::nanoseconds(int64_t(seconds * 1e9)), std::chrono::nanoseconds(int64_t(seconds * 1.5e9))});
        } else if (std::strcmp(argv[i], "--idle-seconds") == 0 && i + 1 < argc)
            idleSeconds = std::max(1.0, std::atof(argv[++i]));
        else {
            std::fprintf(stderr, "usage: kqv_hostile_skin_bench [--without-stalls] [--unpacked-gib N] [--names N]"
                                 " [--copies N] [--idle-seconds N] [--only TEXT[,TEXT...]] [--decoding-seconds S]\n");
            return 2;
        }
    }
    if (!kqvbench::makeWindowManagerAtoms()) {
        std::fprintf(stderr, "kqv_hostile_skin_bench: no X display (run it under xvfb-run)\n");
        return 2;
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
        bool inWorst = true; // its pictures go into the worst skin
    };
    const Case cases[] = {
        {"default skin", ownSkin, false, false, false},
        {"damaged names", damagedNames, false, false},
        {"late damage", lateDamage, false, false},
        {"unpacking PNG", unpackingPngCase, false, false},
        {"unpacking copies", unpackingCopies, true, false},
        {"links out", linksOut, false, false},
        {"FIFOs", fifos, true, false},
        {"FIFO skin file", [](HostileSkin&, const Options&) {}, true, true, false},
        {"zTXt zeros", zTxtZeros, false, false},
        {"iTXt zeros", iTxtZeros, false, false},
        {"zTXt text", zTxtText, false, false},
        {"JPEG markers", jpegMarkers, false, false},
        {"control lines", controlLines, false, false, false},
        {"PNG copies", pngCopies, true, false},
        {"JPEG copies", jpegCopies, true, false},
        {"50 link names", [](HostileSkin& skin, const Options&) { linkNames(skin, 50); }, false, false},
        {"511 link names", [](HostileSkin& skin, const Options&) { linkNames(skin, 511); }, false, false},
        {"arithmetic JPEGs", arithmeticJpegs, false, false},
        {"zero JPEGs", zeroJpegs, false, false},
        {"chunk PNGs", chunkPngs, false, false},
        {"gAMA flood", gammaFlood, false, false},
        {"tall rows", tallRows, false, false},
        {"flat JPEGs", flatJpegs, false, false},
        {"fill bytes", fillBytes, false, false},
        {"half budget mix", halfBudgetMix, false, false},
        {"stretched controls", stretchedControls, false, false, false},
        {"huge panel LED", hugePanelLed, false, false, false},
        {"huge panel controls", hugePanelControls, false, false, false},
        {"LED over panel", ledOverPanel, false, false, false},
    };
    const auto print = [](const char* name, const Figures& f) {
        std::printf("  %-19s %9.1f ms %7.1f ms %7.1f ms %6.2f M %7ld MiB %6.1f %% %6.1f %% %6.1f %%   status: %s\n", name,
                    f.milliseconds, f.decodingMilliseconds, f.decodingPassedMilliseconds, f.chargedUnits / 1e6,
                    f.peakMiB, f.idleStopped * 100.0, f.idlePlaying * 100.0, f.idleFloor * 100.0,
                    f.status.toRawUTF8());
        std::fflush(stdout);
    };
    std::printf("hostile skin benchmark: time from the editor's construction to its first repaint\n");
    std::printf("(%d names per damaged picture, PNG unpacking to %d GiB, %d copies%s)\n", options.names,
                options.unpackedGib, options.copies, options.stalls ? "" : ", without FIFOs and copies");
    std::printf("idle: the shown window's share of a core beyond an empty window's (\"empty\")\n");
    std::printf("  %-19s %12s %10s %10s %8s %11s %8s %8s %8s\n", "case", "to window", "decoding", "passed", "charged",
                "peak", "stopped", "playing", "empty");
    HostileSkin worst{root.getChildFile("worst/KQV1x"), {}, false};
    int index = 0;
    for (const Case& c : cases) {
        if ((c.stalls && !options.stalls) || (index > 0 && !chosen(c.name, options.only))) {
            ++index;
            continue;
        }
        HostileSkin skin{root.getChildFile(juce::String(index++) + "/KQV1x"), {}, c.skinIsFifo};
        skin.folder.createDirectory();
        c.make(skin, options);
        print(c.name, openEditor(skin));
        skin.folder.getParentDirectory().deleteRecursively();
        if (c.inWorst) {
            worst.folder.createDirectory();
            c.make(worst, options);
        }
    }
    print("worst skin", openEditor(worst));
    root.deleteRecursively();
    return 0;
}
