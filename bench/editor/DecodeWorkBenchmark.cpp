// Decode work benchmark: whether the work a picture is charged before it is
// decoded (kqv::DecodeWork, against a skin's budget) stands for the time its
// decode takes, on every path of the checked decoders. For each path, a
// picture made here: its charge in work units, the processor time of its
// decode and the time per unit; then the largest picture of that kind whose
// charge still fits a skin's budget, and the time it takes (with the side
// the picture is made of). The ratio is a path's time per unit to an 8-bit
// RGBA PNG's, whose pixel is a unit (a 1024 x 1024 one, decoded before each
// decode of the path, so that the ratio holds however the machine's load
// changes). Last, the charge of the default skin's own pictures and the
// processor time of decoding them all (each once, as a skin load does, the
// best of the rounds).
//
//   kqv_decode_work_bench [--side N (4096)] [--rounds N (3)] [--only TEXT]
//
// The pictures are the hardest of each path: PNG rows of coded literals,
// Paeth-filtered; JPEG scans of pseudo-random pixels (real coefficients),
// of all-zero coefficients (a flat grey picture: scans of a few bytes that
// still visit every block), and of coefficients written as they are; and
// the files made to cost more than their pixels: PNGs of a million chunks
// of picture data, tall interlaced PNGs of tiny rows, tall JPEGs, JPEGs
// with fill bytes in their scans. Each is decoded as a skin decodes it
// (kqv::decodeCheckedImage into an image of its own, fresh from the system,
// whose pages the decode touches first, then turned into the image's
// premultiplied pixels), and charged as a skin charges it. Times are the
// decoding thread's processor time of the whole decode, the best of a few.

#include "editor/KQV2Display.h"
#include "editor/images/CheckedImage.h"
#include "editor/skin/EmbeddedSkin.h"
#include "editor/skin/SkinLoader.h"
#include "processor/PluginProcessor.h"
#include "tests/editor/images/support/TestPictures.h"

#include "util/Trace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <malloc.h>

namespace {

using testpictures::Bytes;
using testpictures::JpegContent;
using testpictures::JpegLayout;

const kqv::ImageLimits kLimits{4096 * 8, 16LL << 20};
const kqv::DecodeWork kBudget = SkinImageSource::kMaxSkinDecodeWork;

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

struct Charge {
    kqv::DecodeWork work = 0;
    int width = 0, height = 0;
};

// The work a picture is charged, told without decoding it.
Charge chargeOf(const Bytes& bytes)
{
    Charge charge;
    kqv::decodeCheckedImage(bytes.data(), bytes.size(), kLimits, [&](int width, int height, kqv::DecodeWork told) {
        charge = {told, width, height};
        return false;
    });
    return charge;
}

// What first touching the pages of a 4096 x 4096 image takes, a page: the
// best of a few.
double microsecondsAPage(int rounds)
{
    double best = 1e30;
    for (int r = 0; r < rounds; ++r) {
        juce::Image image(juce::Image::ARGB, 4096, 4096, false, juce::SoftwareImageType());
        const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readWrite);
        const size_t bytes = size_t(pixels.lineStride) * size_t(pixels.height);
        const double start = threadSeconds();
        for (size_t at = 0; at < bytes; at += 4096)
            pixels.data[at] = 1;
        best = std::min(best, (threadSeconds() - start) * 1e6 / double(bytes / 4096));
    }
    return best;
}

struct Decode {
    bool decoded = false;
    double seconds = 0.0;
    double referenceSeconds = 0.0; // of the reference picture, decoded between
};

// A 1024 x 1024 8-bit RGBA PNG, decoded before each decode of a path: the
// times of the two, taken together, tell the path's time per unit against
// a PNG's however the machine's load changes meanwhile.
const Bytes& referencePicture()
{
    static const Bytes bytes = testpictures::pngOf(1024, 1024, 8, 6, false, true);
    return bytes;
}

double decodeSeconds(const Bytes& bytes, bool& decoded)
{
    const double start = threadSeconds();
    const kqv::CheckedImage image = kqv::decodeCheckedImage(bytes.data(), bytes.size(), kLimits);
    const double seconds = threadSeconds() - start;
    decoded = image.result == kqv::ImageDecodeResult::decoded;
    return seconds;
}

// The best of `rounds` decodes as a skin decodes, each into an image of
// its own, and of the reference picture's.
Decode timeDecode(const Bytes& bytes, int rounds)
{
    Decode best{false, 1e30, 1e30};
    for (int r = 0; r < rounds; ++r) {
        bool decoded = false;
        best.referenceSeconds = std::min(best.referenceSeconds, decodeSeconds(referencePicture(), decoded));
        best.seconds = std::min(best.seconds, decodeSeconds(bytes, best.decoded));
    }
    return best;
}

struct Path {
    const char* name;
    std::function<Bytes(int side)> make; // a side x side picture
};

JpegLayout layoutOf(int side, JpegContent content, bool progressive, bool arithmetic, bool deep)
{
    JpegLayout layout;
    layout.width = layout.height = side;
    layout.content = content;
    layout.progressive = progressive && !deep;
    layout.arithmetic = arithmetic;
    if (deep)
        layout.scans = testpictures::deepProgression(3);
    return layout;
}

std::vector<Path> paths()
{
    using testpictures::jpegOf;
    using testpictures::pngOf;
    return {
        {"8-bit PNG (RGBA)", [](int s) { return pngOf(s, s, 8, 6, false, true); }},
        {"8-bit PNG (grey)", [](int s) { return pngOf(s, s, 8, 0, false, true); }},
        {"16-bit PNG (RGBA)", [](int s) { return pngOf(s, s, 16, 6, false, true); }},
        {"interlaced PNG (RGBA)", [](int s) { return pngOf(s, s, 8, 6, true, true); }},
        {"interlaced 16-bit PNG", [](int s) { return pngOf(s, s, 16, 6, true, true); }},
        {"baseline JPEG", [](int s) { return jpegOf(layoutOf(s, JpegContent::noise, false, false, false)); }},
        {"baseline JPEG, flat", [](int s) { return jpegOf(layoutOf(s, JpegContent::flat, false, false, false)); }},
        {"progressive JPEG", [](int s) { return jpegOf(layoutOf(s, JpegContent::noise, true, false, false)); }},
        {"progressive JPEG, 44 scans", [](int s) { return jpegOf(layoutOf(s, JpegContent::noise, true, false, true)); }},
        {"progressive JPEG, zero", [](int s) { return jpegOf(layoutOf(s, JpegContent::flat, true, false, true)); }},
        {"progressive JPEG, DC only",
         [](int s) {
             JpegLayout layout = layoutOf(s, JpegContent::flat, true, false, false);
             layout.scans = {{{0, 1, 2}, 0, 0, 0, 0}};
             return jpegOf(layout);
         }},
        {"arithmetic JPEG", [](int s) { return jpegOf(layoutOf(s, JpegContent::noise, false, true, false)); }},
        {"arithmetic JPEG, coefficients",
         [](int s) { return testpictures::jpegOfCoefficients(layoutOf(s, JpegContent::flat, false, true, false), 0, 1023); }},
        {"progressive arithmetic JPEG",
         [](int s) { return jpegOf(layoutOf(s, JpegContent::noise, true, true, true)); }},
        {"progressive arithmetic, zero", [](int s) { return jpegOf(layoutOf(s, JpegContent::flat, true, true, true)); }},
        // Of s / 8 x s / 8 pixels, s x s / 8 chunks of one byte: empty
        // blocks of the zlib stream, then the rows.
        {"PNG of 1-byte data chunks",
         [](int s) { return testpictures::pngOfDataChunks(s / 8, s / 8, size_t(s) * size_t(s) / 40, 1); }},
        {"tall interlaced 1-bit PNG", [](int s) { return pngOf(1, s * 8, 1, 0, true, true); }},
        {"tall PNG", [](int s) { return pngOf(1, s * 8, 8, 6, false, true); }},
        {"tall JPEG", [](int s) {
             JpegLayout layout = layoutOf(s, JpegContent::flat, false, false, false);
             layout.width = 8;
             layout.height = s * 8;
             return jpegOf(layout);
         }},
        {"arithmetic JPEG, fill bytes",
         [](int s) { return testpictures::withFillBytes(jpegOf(layoutOf(s, JpegContent::noise, false, true, false)), 1000); }},
    };
}

// The work of the default skin's pictures, decoded from its built-in copy.
kqv::DecodeWork defaultSkinWork()
{
    PluginProcessor processor;
    KQV2Display panel(processor);
    SkinImageList images;
    std::string text;
    SkinLoader::readSkinText({}, kqv::kDefaultSkinFileName, text);
    SkinImageSource source{juce::File()};
    SkinLoader::buildSkin(panel, kqv::parseSkinText(text, 1.0f), source, images, nullptr);
    return source.chargedWork();
}

// The default skin's pictures, each once, from their built-in copies.
std::vector<Bytes> defaultSkinPictures()
{
    std::string text;
    SkinLoader::readSkinText({}, kqv::kDefaultSkinFileName, text);
    std::set<std::string> names;
    std::vector<Bytes> pictures;
    for (const kqv::SkinLine& line : kqv::parseSkinText(text, 1.0f).lines) {
        const kqv::EmbeddedFile file = kqv::findEmbeddedSkinFile(kqv::skinPathParts(line.imageName));
        if (file && names.insert(line.imageName).second)
            pictures.emplace_back(file.data, file.data + file.size);
    }
    return pictures;
}

} // namespace

int main(int argc, char** argv)
{
    int side = 4096;
    int rounds = 3;
    const char* only = "";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--side") == 0 && i + 1 < argc)
            side = std::max(16, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = argv[++i];
        else {
            std::fprintf(stderr, "usage: kqv_decode_work_bench [--side N] [--rounds N] [--only TEXT]\n");
            return 2;
        }
    }
    // Large blocks come fresh from the system for each decode, as a skin
    // load's first decode's do (their pages are then first touched).
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024);
    juce::ScopedJuceInitialiser_GUI juce;
    kqv::setTraceSink({});

    std::printf("decode work benchmark: work charged before decoding, and the decode's processor time\n");
    std::printf("(best of %d; the skin's budget is %.1f M units; the first touch of an image's pages takes"
                " %.1f us a page)\n",
                rounds, double(kBudget) / 1e6, microsecondsAPage(rounds));
    std::printf("  %-30s %13s %9s %11s %9s %8s %6s | %-11s %11s %9s\n", "path", "picture", "file", "units", "ms",
                "ns/unit", "ratio", "in budget", "units", "ms");
    const kqv::DecodeWork referenceWork = chargeOf(referencePicture()).work;
    for (const Path& path : paths()) {
        if (std::strstr(path.name, only) == nullptr)
            continue;
        const Bytes bytes = path.make(side);
        const Charge charge = chargeOf(bytes);
        const kqv::DecodeWork work = charge.work;
        const Decode decode = timeDecode(bytes, rounds);
        const double nsPerUnit = work > 0 ? decode.seconds * 1e9 / double(work) : 0.0;
        const double unitOfPng = decode.referenceSeconds * 1e9 / double(referenceWork);
        // The largest square picture whose charge fits the budget (the
        // charge grows with the area).
        int fitting = side;
        Bytes largest = bytes;
        kqv::DecodeWork largestWork = work;
        while (largestWork > kBudget && fitting > 16) {
            const double shrink = std::sqrt(double(kBudget) / double(largestWork)) * 0.99;
            fitting = std::max(16, int(fitting * std::min(shrink, 0.97)) / 16 * 16);
            largest = path.make(fitting);
            largestWork = chargeOf(largest).work;
        }
        const Decode largestDecode = largestWork == work ? decode : timeDecode(largest, rounds);
        char picture[32], fits[32];
        std::snprintf(picture, sizeof picture, "%d x %d", charge.width, charge.height);
        std::snprintf(fits, sizeof fits, "side %d", fitting);
        std::printf("  %-30s %13s %7.2f MB %11llu %9.1f %8.1f %6.2f | %-11s %11llu %9.1f%s\n", path.name, picture,
                    double(bytes.size()) / 1e6, (unsigned long long)work, decode.seconds * 1e3, nsPerUnit,
                    nsPerUnit / unitOfPng, fits, (unsigned long long)largestWork, largestDecode.seconds * 1e3,
                    decode.decoded && largestDecode.decoded ? "" : "  (not decoded)");
        std::fflush(stdout);
    }
    const kqv::DecodeWork skin = defaultSkinWork();
    const std::vector<Bytes> skinPictures = defaultSkinPictures();
    double skinSeconds = 1e30;
    bool skinDecoded = true;
    for (int r = 0; r < rounds; ++r) {
        double seconds = 0.0;
        for (const Bytes& picture : skinPictures) {
            bool decoded = false;
            seconds += decodeSeconds(picture, decoded);
            skinDecoded = skinDecoded && decoded;
        }
        skinSeconds = std::min(skinSeconds, seconds);
    }
    std::printf("default skin's pictures: %.2f M units (%.1f %% of the budget); %zu decoded in %.2f ms%s\n",
                double(skin) / 1e6, 100.0 * double(skin) / double(kBudget), skinPictures.size(), skinSeconds * 1e3,
                skinDecoded ? "" : "  (not all decoded)");
    return 0;
}
