// Decode work benchmark: whether the work a picture is charged before it is
// decoded (kqv::DecodeWork, against a skin's budget) stands for the time its
// decode takes, on every path of the checked decoders. For each path, a
// picture made here: its charge in work units, the processor time of its
// decode and the time per unit; then the largest picture of that kind whose
// charge still fits a skin's budget, and the time it takes. Last, the charge
// of the default skin's own pictures.
//
//   kqv_decode_work_bench [--side N (4096)] [--only TEXT]
//
// The pictures are the hardest of each path: PNG rows of coded literals,
// Paeth-filtered; JPEG scans of pseudo-random pixels (real coefficients),
// of all-zero coefficients (a flat grey picture: scans of a few bytes that
// still visit every block), and of coefficients written as they are. Times
// are the decoding thread's processor time, the best of a few decodes, each
// in memory fresh from the system as a skin load's first decode is.

#include "editor/KQV2Display.h"
#include "editor/images/decoding/CheckedImageDecoder.h"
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

// The work a picture is charged, told without decoding it.
kqv::DecodeWork chargeOf(const Bytes& bytes)
{
    kqv::DecodeWork work = 0;
    kqv::decodeCheckedImage(bytes.data(), bytes.size(), kLimits, [&](int, int, kqv::DecodeWork told) {
        work = told;
        return kqv::PixelTarget{};
    });
    return work;
}

struct Decode {
    bool decoded = false;
    double seconds = 0.0;
};

// The best of `rounds` decodes into pixels that are there before the clock
// starts (the caller's, which the pixel budget charges).
Decode timeDecode(const Bytes& bytes, int rounds)
{
    std::vector<uint8_t> pixels;
    Decode best{false, 1e30};
    for (int r = 0; r < rounds; ++r) {
        const auto targetFor = [&](int width, int height, kqv::DecodeWork) {
            pixels.assign(size_t(width) * size_t(height) * 4, 0);
            return kqv::PixelTarget{pixels.data(), size_t(width) * 4};
        };
        // The target is made when the decoder asks for it: its time is
        // taken out.
        double targetSeconds = 0.0;
        const auto timedTarget = [&](int width, int height, kqv::DecodeWork work) {
            const double start = threadSeconds();
            const kqv::PixelTarget target = targetFor(width, height, work);
            targetSeconds = threadSeconds() - start;
            return target;
        };
        const double start = threadSeconds();
        const auto result = kqv::decodeCheckedImage(bytes.data(), bytes.size(), kLimits, timedTarget);
        const double seconds = threadSeconds() - start - targetSeconds;
        best.decoded = result == kqv::ImageDecodeResult::decoded;
        best.seconds = std::min(best.seconds, seconds);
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

} // namespace

int main(int argc, char** argv)
{
    int side = 4096;
    const char* only = "";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--side") == 0 && i + 1 < argc)
            side = std::max(16, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = argv[++i];
        else {
            std::fprintf(stderr, "usage: kqv_decode_work_bench [--side N] [--only TEXT]\n");
            return 2;
        }
    }
    // Large blocks come fresh from the system for each decode, as a skin
    // load's first decode's do (their pages are then first touched).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024);
    juce::ScopedJuceInitialiser_GUI juce;
    kqv::setTraceSink({});

    std::printf("decode work benchmark: work charged before decoding, and the decode's processor time\n");
    std::printf("(best of 3; the skin's budget is %.1f M units)\n", double(kBudget) / 1e6);
    std::printf("  %-30s %11s %9s %11s %9s %8s | %-11s %11s %9s\n", "path", "picture", "file", "units", "ms", "ns/unit",
                "in budget", "units", "ms");
    for (const Path& path : paths()) {
        if (std::strstr(path.name, only) == nullptr)
            continue;
        const Bytes bytes = path.make(side);
        const kqv::DecodeWork work = chargeOf(bytes);
        const Decode decode = timeDecode(bytes, 3);
        // The largest square picture whose charge fits the budget (the
        // charge grows with the area).
        int fitting = side;
        Bytes largest = bytes;
        kqv::DecodeWork largestWork = work;
        while (largestWork > kBudget && fitting > 16) {
            const double shrink = std::sqrt(double(kBudget) / double(largestWork)) * 0.99;
            fitting = std::max(16, int(fitting * std::min(shrink, 0.97)) / 16 * 16);
            largest = path.make(fitting);
            largestWork = chargeOf(largest);
        }
        const Decode largestDecode = largestWork == work ? decode : timeDecode(largest, 3);
        char picture[32], fits[32];
        std::snprintf(picture, sizeof picture, "%d x %d", side, side);
        std::snprintf(fits, sizeof fits, "%d x %d", fitting, fitting);
        std::printf("  %-30s %11s %7.2f MB %11llu %9.1f %8.1f | %-11s %11llu %9.1f%s\n", path.name, picture,
                    double(bytes.size()) / 1e6, (unsigned long long)work, decode.seconds * 1e3,
                    work > 0 ? decode.seconds * 1e9 / double(work) : 0.0, fits, (unsigned long long)largestWork,
                    largestDecode.seconds * 1e3, decode.decoded && largestDecode.decoded ? "" : "  (not decoded)");
        std::fflush(stdout);
    }
    const kqv::DecodeWork skin = defaultSkinWork();
    std::printf("default skin's pictures: %.2f M units (%.1f %% of the budget)\n", double(skin) / 1e6,
                100.0 * double(skin) / double(kBudget));
    return 0;
}
